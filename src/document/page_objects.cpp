#include "document/page_objects.h"

#include <climits>

namespace pagemoor {
namespace {

// Origins come from album files, which may hold any int; a paste must not overflow.
int Offset(int coordinate) {
    return coordinate > INT_MAX - kPasteOffset ? INT_MAX : coordinate + kPasteOffset;
}

}  // namespace

std::unique_ptr<CPageObject> CPageObject::CloneWithOffset() const {
    return std::visit(
        [](const auto& source) {
            auto copy = source;
            copy.Origin.x = Offset(copy.Origin.x);
            copy.Origin.y = Offset(copy.Origin.y);
            return std::make_unique<CPageObject>(std::move(copy));
        },
        object_);
}

}  // namespace pagemoor
