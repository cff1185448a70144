// Placeholder until the tiff codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeTiff(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("tiff pictures cannot be read yet");
}

bool EncodeTiff(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "tiff pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
