// Placeholder until the tga codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeTga(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("tga pictures cannot be read yet");
}

bool EncodeTga(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "tga pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
