#pragma once

// The codec of every format. A decoder fills a fresh (invalid) picture from a whole file held in
// memory, or returns false after image.Fail(reason), leaving it invalid; it checks every size
// against the options' limits before allocating and never reads outside the bytes. An encoder
// appends a whole file to `out`, or returns false with the reason in `error`.
//
// Each decoder first reads and checks the file's header, then allocates the picture and runs
// its pixel loop. Its header reader (ReadXxxInfo) runs the very same header part and stops
// there: it refuses what the decoder refuses before allocating, with the same reason, and
// otherwise gives the size and depth the decoder makes and the declared EXIF orientation, before
// any turning upright. It leaves `info.format` to the caller. A JPEG file decoded reduced by the
// options is checked at the reduced size but answered with its own.

#include "imaging/ximage.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pagemoor::codecs {

using Bytes = std::span<const std::uint8_t>;

// Sets the reason and returns false, so that header checks read `return Refuse(reason, "...")`.
inline bool Refuse(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

bool DecodeBmp(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadBmpInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);
// A DIB without the file header (a BITMAPINFOHEADER or later, then palette and pixels), as ICO
// entries and metafiles hold them. The AND mask that follows an icon's pixels is left alone.
bool DecodeDib(Bytes bytes, const DecodeOptions& options, CxImage& image, bool iconHeight = false);

bool DecodeJpeg(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadJpegInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info,
                  std::string& reason);
bool EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodePng(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadPngInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodePng(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeGif(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadGifInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodeGif(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeTiff(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadTiffInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info,
                  std::string& reason);
bool EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeTga(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadTgaInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodeTga(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodePcx(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadPcxInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodePcx(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeIco(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadIcoInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info, std::string& reason);
bool EncodeIco(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

// Windows metafiles (placeable or not) and enhanced metafiles, drawn at their natural size into
// a 24-bit picture on white. There is no encoder.
bool DecodeMetafile(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool ReadMetafileInfo(Bytes bytes, const DecodeOptions& options, PictureInfo& info,
                      std::string& reason);

}  // namespace pagemoor::codecs
