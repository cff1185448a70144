// Placeholder until the operations land.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::RotateLeft() {
    return Fail("not available yet");
}
bool CxImage::RotateRight() {
    return Fail("not available yet");
}

}  // namespace pagemoor
