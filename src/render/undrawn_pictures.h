#pragma once

// The pictures a job could not draw. A page draws nothing where such a picture stands, and the
// job goes on; the user hears of every one of them, once, at the end.

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace pagemoor {

class UndrawnPictures {
public:
    struct Entry {
        std::string path;    // as the album names it
        std::string reason;  // a sentence for the user that names the file
    };

    // Notes the picture with the reason it could not be drawn, unless it was noted before. Safe
    // to call from several threads at once.
    void Add(const std::string& path, const std::string& reason);
    // The pictures noted, in the order they were first met.
    std::vector<Entry> Entries() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::unordered_set<std::string> paths_;
};

}  // namespace pagemoor
