// Placeholder until the metafile reader lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeMetafile(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("metafiles cannot be read yet");
}

}  // namespace pagemoor::codecs
