#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace pagemoor {

// The outcome of reading or writing a file: success, or a message fit to show the user.
class FileResult {
public:
    FileResult() = default;
    static FileResult Failure(std::string message) { return FileResult(std::move(message)); }
    // "cannot <action> <path>: <the system's words for the error number>".
    static FileResult SystemFailure(std::string_view action, const std::string& path, int error) {
        return Failure("cannot " + std::string(action) + " " + path + ": " + std::strerror(error));
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& message() const { return message_; }

private:
    explicit FileResult(std::string message)
        : ok_(false)
        , message_(std::move(message)) {}

    bool ok_ = true;
    std::string message_;
};

}  // namespace pagemoor
