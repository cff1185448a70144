// Placeholder until the operation lands.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::Rotate(float) {
    return Fail("not available yet");
}

}  // namespace pagemoor
