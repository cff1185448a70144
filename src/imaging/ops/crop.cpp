// Placeholder until the operation lands.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::Crop(int, int, int, int) {
    return Fail("not available yet");
}

}  // namespace pagemoor
