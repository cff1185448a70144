// Placeholder until the gif codec lands: refuses every file.

#include "imaging/codecs/codecs.h"

namespace pagemoor::codecs {

bool DecodeGif(Bytes, const DecodeOptions&, CxImage& image) {
    return image.Fail("gif pictures cannot be read yet");
}

bool EncodeGif(const CxImage&, std::vector<std::uint8_t>&, std::string& error) {
    error = "gif pictures cannot be written yet";
    return false;
}

}  // namespace pagemoor::codecs
