/*
 * Collects pictures that could not be drawn under one lock; the path set drops repeats while the
 * vector keeps order.
 */
#include "render/undrawn_pictures.h"

namespace pagemoor {

void UndrawnPictures::Add(const std::string& path, const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (paths_.insert(path).second) {
        entries_.push_back({path, reason});
    }
}

std::vector<UndrawnPictures::Entry> UndrawnPictures::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

}  // namespace pagemoor
