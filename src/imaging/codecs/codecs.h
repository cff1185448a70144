#pragma once

// The codec of every format. A decoder fills a fresh (invalid) picture from a whole file held in
// memory, or fails with the reason, leaving it invalid; it checks every size against the
// options' limits before allocating and never reads outside the bytes. An encoder appends a
// whole file to `out`, or fails with the reason.
//
// Each decoder first reads and checks the file's header, then allocates the picture and runs
// its pixel loop. Its header reader (ReadXxxInfo) runs the very same header part and stops
// there: it refuses what the decoder refuses before allocating, with the same reason, and
// otherwise gives the size and depth the decoder makes and the declared EXIF orientation, before
// any turning upright. It leaves `format` to the caller. A JPEG file decoded reduced by the
// options is checked at the reduced size but answered with its own.

#include "imaging/ximage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pagemoor::codecs {

using Bytes = std::span<const std::uint8_t>;

Status DecodeBmp(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadBmpInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& out);
// A DIB without the file header (a BITMAPINFOHEADER or later, then palette and pixels), as ICO
// entries and metafiles hold them. The AND mask that follows an icon's pixels is left alone.
Status DecodeDib(Bytes bytes, const DecodeOptions& options, CxImage& image,
                 bool iconHeight = false);

Status DecodeJpeg(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadJpegInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodePng(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadPngInfo(Bytes bytes, const DecodeOptions& options);
Status EncodePng(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodeGif(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadGifInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeGif(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodeTiff(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadTiffInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodeTga(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadTgaInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeTga(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodePcx(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadPcxInfo(Bytes bytes, const DecodeOptions& options);
Status EncodePcx(const CxImage& image, std::vector<std::uint8_t>& out);

Status DecodeIco(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadIcoInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeIco(const CxImage& image, std::vector<std::uint8_t>& out);

// HEIF pictures (HEIC) and AVIF, through libheif: the primary image, turned upright by the file's
// own rotation and mirror properties; an EXIF orientation inside is never reported.
Status DecodeHeif(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadHeifInfo(Bytes bytes, const DecodeOptions& options);
Status DecodeAvif(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadAvifInfo(Bytes bytes, const DecodeOptions& options);

// WebP: still pictures and the first frame of animations, reporting the EXIF orientation. The
// encoder writes lossy pictures at the options' quality, or lossless ones.
Status DecodeWebp(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadWebpInfo(Bytes bytes, const DecodeOptions& options);
Status EncodeWebp(const CxImage& image, const EncodeOptions& options,
                  std::vector<std::uint8_t>& out);

// JPEG XL: the first frame, turned upright by its codestream orientation.
Status DecodeJxl(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadJxlInfo(Bytes bytes, const DecodeOptions& options);

// Windows metafiles (placeable or not) and enhanced metafiles, drawn at their natural size into
// a 24-bit picture on white. There is no encoder.
Status DecodeMetafile(Bytes bytes, const DecodeOptions& options, CxImage& image);
Result<PictureInfo> ReadMetafileInfo(Bytes bytes, const DecodeOptions& options);

}  // namespace pagemoor::codecs
