// Placeholder until the png codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodePng(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("png pictures cannot be read yet");
}

bool EncodePng(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "png pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
