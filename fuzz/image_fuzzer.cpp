// Feeds arbitrary bytes to one decoder (PAGEMOOR_FUZZ_DECODER, with lowered limits). Besides not
// crashing: a picture that decodes must be whole, and when the format can be written, what the
// encoder makes of it must decode again to a picture of the same size.

#include "imaging/codecs/codecs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifndef PAGEMOOR_FUZZ_DECODER
#error "PAGEMOOR_FUZZ_DECODER names the decoder under test"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pagemoor;
    DecodeOptions options;
    options.limits = DecodeLimits::ForFuzzing();
    CxImage image;
    if (!codecs::PAGEMOOR_FUZZ_DECODER({data, size}, options, image)) {
        if (image.IsValid() || image.GetLastError().empty()) {
            std::abort();  // a refusal leaves an empty picture and says why
        }
        return 0;
    }
    if (!image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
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
