// Placeholder until the pcx codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodePcx(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("pcx pictures cannot be read yet");
}

bool EncodePcx(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "pcx pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
