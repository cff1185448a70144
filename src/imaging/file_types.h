#pragma once

// Which files are pictures, decided by the extension alone, and the lists built on that: the
// filters of the picture file dialogs and the picture types Export photos offers.

#include "imaging/image_format.h"

#include <array>
#include <string>
#include <string_view>

namespace pagemoor {

// The text after the last "." anywhere in the path; empty when the path holds no ".".
std::string GetExtension(std::string_view path);

// The format of the path's extension, compared in lower case. An empty extension gives false and
// leaves `format` as it was; an extension that is no picture gives false and Unknown.
bool FormatFromExtension(std::string_view path, ImageFormat& format);

// Loads the picture (format by extension) to learn its size in pixels. Any failure gives false
// and leaves width and height as they were.
bool ProbeImageSize(const std::string& path, int& width, int& height);

// The filter of every dialog that opens a picture, "All Files" first; the formats of today's
// phones and browsers follow the older ones, so that each older entry keeps its place.
extern const char kPictureOpenFilter[];
// The filter of the image editor's Save As, whose default extension is kPictureSaveExtension;
// WebP, the one newer type that can be written, follows the older entries.
extern const char kPictureSaveFilter[];
inline constexpr const char* kPictureSaveExtension = "bmp";

// A row of the Type list of Export photos.
struct ExportType {
    ImageFormat format;
    const char* extension;    // written after the page number, without the dot
    const char* description;  // shown in the list
};
// In the order of the list; the first is the default. WebP follows the six older types, which
// keep their places.
extern const std::array<ExportType, 7> kExportTypes;
// The export type with this extension ("jpg"); null for another.
const ExportType* ExportTypeForExtension(std::string_view extension);

}  // namespace pagemoor
