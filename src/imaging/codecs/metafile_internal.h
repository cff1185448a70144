#pragma once

// The two metafile readers behind DecodeMetafile.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metafile_player.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pagemoor::codecs::metafile {

// The picture a metafile is drawn on, as its header gives it.
struct PageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

Status DecodeWmf(Bytes bytes, const DecodeOptions& options, CxImage& image);
Status DecodeEmf(Bytes bytes, const DecodeOptions& options, CxImage& image);
// The header readers of the two: the page size, after the checks each decoder makes before it
// allocates the page.
Result<PageSize> ReadWmfPage(Bytes bytes, const DecodeOptions& options);
Result<PageSize> ReadEmfPage(Bytes bytes, const DecodeOptions& options);

// Checks the page of a metafile and the table of `objects` GDI objects its header asks for
// against the limits.
Status CheckPage(std::int64_t width, std::int64_t height, std::uint64_t objects,
                 const DecodeOptions& options);
// Makes the white 24-bit picture a metafile is drawn on; the page was checked.
Status CreatePage(const PageSize& page, const DecodeOptions& options, CxImage& image);

// A file cut off between two records would show a part of its picture as if it were the whole.
// When the walk through the records ran out of bytes before the end record (`ranOut`) and the
// file holds fewer bytes than its header declares, the picture is dropped and the file refused
// (a failure); otherwise it succeeds. `kind` names the metafile in the reason.
Status CheckNotCutShort(bool ranOut, std::uint64_t declaredBytes, std::uint64_t heldBytes,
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
