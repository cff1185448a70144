// Placeholder until the operation lands.

#include "imaging/ximage.h"

namespace pagemoor {

bool CxImage::Resample(int, int, int) {
    return Fail("not available yet");
}

}  // namespace pagemoor
