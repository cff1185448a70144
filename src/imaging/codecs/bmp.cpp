// Placeholder until the bmp codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeBmp(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("bmp pictures cannot be read yet");
}

bool EncodeBmp(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "bmp pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs

namespace pagemoor::codecs {
bool DecodeDib(Bytes, const DecodeOptions&, CxImage& image, bool) {
    return image.Fail("DIB pictures cannot be read yet");
}
}  // namespace pagemoor::codecs
