#pragma once

// The two metafile readers behind DecodeMetafile.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metafile_player.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pagemoor::codecs::metafile {

bool DecodeWmf(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool DecodeEmf(Bytes bytes, const DecodeOptions& options, CxImage& image);

// Makes the white 24-bit picture a metafile is drawn on, after checking its size.
bool CreatePage(std::int64_t width, std::int64_t height, const DecodeOptions& options,
                CxImage& image);

// A file cut off between two records would show a part of its picture as if it were the whole.
// When the walk through the records ran out of bytes before the end record (`ranOut`) and the
// file holds fewer bytes than its header declares, the picture is dropped and the file refused
// (false); otherwise true. `kind` names the metafile in the reason.
bool CheckNotCutShort(bool ranOut, std::uint64_t declaredBytes, std::uint64_t heldBytes,
                      const char* kind, CxImage& image);

// Draws a DIB held in a record (header, colours and pixels together); a DIB that does not
// decode draws nothing.
void DrawDib(Player& player, Bytes dib, const DecodeOptions& options, double sx, double sy,
             double sw, double sh, double left, double top, double width, double height);

// One record copied into aligned memory with zeros after it, so that the parsing library's
// fixed-size reads of a short record see zeros instead of what follows it in the file.
class RecordCopy {
public:
    const char* Take(const std::uint8_t* data, std::size_t size) {
        constexpr std::size_t kSlack = 512;
        words_.assign((size + kSlack) / 4 + 1, 0);
        std::memcpy(words_.data(), data, size);
        return reinterpret_cast<const char*>(words_.data());
    }

private:
    std::vector<std::uint32_t> words_;
};

}  // namespace pagemoor::codecs::metafile
