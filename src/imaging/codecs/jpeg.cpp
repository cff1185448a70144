// Placeholder until the jpeg codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeJpeg(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("jpeg pictures cannot be read yet");
}

bool EncodeJpeg(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "jpeg pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
