// Placeholder until the operation lands.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::IncreaseBpp(int) {
    return Fail("not available yet");
}

}  // namespace pagemoor
