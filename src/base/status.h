#pragma once

// How the core says that work failed: one status type for work that gives nothing back, one
// result type for work that gives a value. The message is a sentence for the user (it names the
// file or the picture it is about) and is what the programs show; the core never shows or prints
// anything itself.
//
// Allocation failure: the core turns std::bad_alloc into a Status only where the amount asked
// for comes from outside input or from the size of the work (a picture's planes, a decoder's
// buffers, a page or sheet bitmap, an export's page); there the message says that memory ran
// out. Anywhere else an allocation failure is not expected to be survivable and ends the
// program. No other exception leaves a core library. The task pool is not a place of handling:
// it carries an exception thrown by a piece of work to the caller that waits for the work, where
// this rule applies as if the piece had run there.

#include <cassert>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace pagemoor {

class [[nodiscard]] Status {
public:
    // Success.
    Status() = default;
    static Status Failure(std::string message) { return Status(std::move(message)); }
    // "cannot <action> <path>: <the system's words for the error number>".
    static Status SystemFailure(std::string_view action, std::string_view path, int error) {
        return Failure("cannot " + std::string(action) + " " + std::string(path) + ": " +
                       std::strerror(error));
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty on success.
    const std::string& message() const { return message_; }

private:
    explicit Status(std::string message)
        : ok_(false)
        , message_(std::move(message)) {}

    bool ok_ = true;
    std::string message_;
};

// A value, or the Status that says why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : state_(std::in_place_index<0>, std::move(value)) {}
    // A failure; a successful Status has no value to give and is not accepted.
    Result(Status failure)
        : state_(std::in_place_index<1>, std::move(failure)) {
        assert(!std::get<1>(state_).ok());
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Success, or the failure.
    Status status() const { return ok() ? Status() : std::get<1>(state_); }
    // Empty on success.
    const std::string& message() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).message();
    }

private:
    std::variant<T, Status> state_;
};

}  // namespace pagemoor
