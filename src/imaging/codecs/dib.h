#pragma once

// What the icon codec needs of the DIB reader beyond DecodeDib: where the pixels of an icon's
// picture end, because its AND mask follows them, and the header reader of a DIB.

#include "imaging/codecs/codecs.h"

#include <cstddef>

namespace pagemoor::codecs {

// Decodes a header-less DIB as DecodeDib does. On success `pixelEnd` is the offset just past
// the pixels, where an icon's AND mask starts, and `topDown` says whether the rows (and so the
// mask's rows) run from the top.
Status DecodeDibPixels(Bytes bytes, const DecodeOptions& options, CxImage& image, bool iconHeight,
                       std::size_t& pixelEnd, bool& topDown);

// The header reader of DecodeDib (see codecs.h).
Result<PictureInfo> ReadDibInfo(Bytes bytes, const DecodeOptions& options, bool iconHeight);

}  // namespace pagemoor::codecs
