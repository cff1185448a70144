#pragma once

// The codec of every format. A decoder fills a fresh (invalid) picture from a whole file held in
// memory, or returns false after image.Fail(reason), leaving it invalid; it checks every size
// against the options' limits before allocating and never reads outside the bytes. An encoder
// appends a whole file to `out`, or returns false with the reason in `error`.

#include "imaging/ximage.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace pagemoor::codecs {

using Bytes = std::span<const std::uint8_t>;

bool DecodeBmp(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);
// A DIB without the file header (a BITMAPINFOHEADER or later, then palette and pixels), as ICO
// entries and metafiles hold them. The AND mask that follows an icon's pixels is left alone.
bool DecodeDib(Bytes bytes, const DecodeOptions& options, CxImage& image, bool iconHeight = false);

bool DecodeJpeg(Bytes bytes, const DecodeOptions& options, CxImage& image);
// The stored size and EXIF orientation (1..8) of a JPEG file, reading only its header.
bool ReadJpegSize(std::FILE* file, int& width, int& height, int& orientation);
bool EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodePng(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodePng(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeGif(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodeGif(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeTiff(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeTga(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodeTga(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodePcx(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodePcx(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

bool DecodeIco(Bytes bytes, const DecodeOptions& options, CxImage& image);
bool EncodeIco(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error);

// Windows metafiles (placeable or not) and enhanced metafiles, drawn at their natural size into
// a 24-bit picture on white. There is no encoder.
bool DecodeMetafile(Bytes bytes, const DecodeOptions& options, CxImage& image);

}  // namespace pagemoor::codecs
