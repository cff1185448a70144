// Placeholder until the ico codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeIco(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("ico pictures cannot be read yet");
}

bool EncodeIco(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "ico pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
