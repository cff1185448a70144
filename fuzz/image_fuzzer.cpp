// Feeds arbitrary bytes to one decoder (PAGEMOOR_FUZZ_DECODER, with lowered limits). Besides not
// crashing: a picture that decodes must be whole, its header reader (PAGEMOOR_FUZZ_HEADER_READER)
// must tell its size and depth, a file the header reader refuses must be refused by the decoder
// for the same reason, and when the format can be written, what the encoder makes of it must
// decode again to a picture of the same size.

#include "imaging/codecs/codecs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#if !defined(PAGEMOOR_FUZZ_DECODER) || !defined(PAGEMOOR_FUZZ_HEADER_READER)
#error "PAGEMOOR_FUZZ_DECODER and PAGEMOOR_FUZZ_HEADER_READER name the decoder under test"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pagemoor;
    DecodeOptions options;
    options.limits = DecodeLimits::ForFuzzing();
    CxImage image;
    const Status decoded = codecs::PAGEMOOR_FUZZ_DECODER({data, size}, options, image);
    const Result<PictureInfo> info = codecs::PAGEMOOR_FUZZ_HEADER_READER({data, size}, options);
    if (!info && (decoded || info.message() != decoded.message())) {
        std::abort();
    }
    if (!decoded) {
        if (image.IsValid() || decoded.message().empty()) {
            std::abort();  // a refusal leaves an empty picture and says why
        }
        return 0;
    }
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0 ||
        info->width != image.GetWidth() || info->height != image.GetHeight() ||
        info->bpp != image.GetBpp()) {
        std::abort();
    }
#ifdef PAGEMOOR_FUZZ_FORMAT
    std::vector<std::uint8_t> bytes;
    if (image.Encode(PAGEMOOR_FUZZ_FORMAT, bytes)) {
        CxImage again;
        if (!again.Decode(bytes, PAGEMOOR_FUZZ_FORMAT, options) ||
            again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight()) {
            std::abort();
        }
    }
#endif
    return 0;
}
