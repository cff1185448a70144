// Placeholder until the operations land.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::Mirror() {
    return Fail("not available yet");
}
bool CxImage::Flip() {
    return Fail("not available yet");
}

}  // namespace pagemoor
