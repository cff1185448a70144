/*
 * Turns file extensions into picture formats, measures pictures by decoding them, and holds the
 * fixed lists that dialogs and exports offer. FormatFromExtension cuts the extension off the path,
 * lower-cases it and looks it up in the format table. ProbeImageSize begins with that lookup and
 * goes on to decode only when the extension is known. Export types have a table and a lookup of
 * their own.
 */
#include "imaging/file_types.h"

#include "imaging/ximage.h"

#include <cctype>

namespace pagemoor {

namespace {

struct ExtensionRow {
    const char* extension;
    ImageFormat format;
};

// Extensions must be in lower case here, since only the path's side of the comparison is
// lower-cased. Several may share a format: "emf" and "wmf" both give Wmf.
constexpr ExtensionRow kFormatTable[] = {
    {"bmp", ImageFormat::Bmp},   {"dib", ImageFormat::Bmp},   {"jpg", ImageFormat::Jpg},
    {"jpeg", ImageFormat::Jpg},  {"gif", ImageFormat::Gif},   {"png", ImageFormat::Png},
    {"ico", ImageFormat::Ico},   {"tiff", ImageFormat::Tif},  {"tif", ImageFormat::Tif},
    {"tga", ImageFormat::Tga},   {"pcx", ImageFormat::Pcx},   {"emf", ImageFormat::Wmf},
    {"wmf", ImageFormat::Wmf},   {"heic", ImageFormat::Heif}, {"heif", ImageFormat::Heif},
    {"avif", ImageFormat::Avif}, {"webp", ImageFormat::Webp}, {"jxl", ImageFormat::Jxl},
};

// Lower-cases ASCII letters only: bytes of multi-byte UTF-8 characters are all 0x80 or more
// and pass unchanged, so a name is never broken in the middle of a character.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

// Labels and patterns alternate between bars; the lone bar at the end makes the double bar that
// closes the list.
const char kPictureOpenFilter[] = "All Files (*.*)|*.*|"
                                  "BITMAP Files (*.bmp)|*.bmp|"
                                  "DIB Files (*.dib)|*.dib|"
                                  "EMF Files (*.emf)|*.emf|"
                                  "GIF Files (*.gif)|*.gif|"
                                  "ICON Files (*.ico)|*.ico|"
                                  "JPEG Files (*.jpg)|*.jpg|"
                                  "PCX Files (*.pcx)|*.pcx|"
                                  "PNG Files (*.png)|*.png|"
                                  "TGA Files (*.tga)|*.tga|"
                                  "TIF Files (*.tif)|*.tif|"
                                  "TIFF Files (*.tiff)|*.tiff|"
                                  "WMF Files (*.wmf)|*.wmf|"
                                  "AVIF Files (*.avif)|*.avif|"
                                  "HEIC Files (*.heic)|*.heic|"
                                  "HEIF Files (*.heif)|*.heif|"
                                  "JPEG XL Files (*.jxl)|*.jxl|"
                                  "WebP Files (*.webp)|*.webp|"
                                  "|";

// A Windows file dialog reports the choice as a one-based position: All Files is 7 and WebP 8, and
// a row inserted earlier would renumber those after it.
const char kPictureSaveFilter[] = "Windows Bitmap(*.bmp)|*.bmp|"
                                  "JPEG(*.jpg)|*.jpg|"
                                  "Targa(*.tga)|*.tga|"
                                  "PCX(*.pcx)|*.pcx|"
                                  "Portable Network Graphics(*.png)|*.png|"
                                  "Tag Image File Format(*.tif)|*.tif|"
                                  "All Files (*.*)|*.*|"
                                  "WebP(*.webp)|*.webp||";

// The header's declaration repeats the 7. Raising it without adding a row would leave a null
// extension for ExportTypeForExtension to compare with.
const std::array<ExportType, 7> kExportTypes = {{
    {ImageFormat::Bmp, "bmp", "BMP Windows Bitmap"},
    {ImageFormat::Jpg, "jpg", "JPG JPEG"},
    {ImageFormat::Png, "png", "PNG Portable Network Graphics"},
    {ImageFormat::Tga, "tga", "TGA Targa"},
    {ImageFormat::Pcx, "pcx", "PCX PCX"},
    {ImageFormat::Tif, "tif", "TIFF Tag Image File Format"},
    {ImageFormat::Webp, "webp", "WEBP WebP"},
}};

std::string GetExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

bool FormatFromExtension(std::string_view path, ImageFormat& format) {
    const std::string extension = LowerAscii(GetExtension(path));
    // Reached for a path without a dot and for one ending in a dot, such as "scan."; format is not
    // touched yet.
    if (extension.empty()) {
        return false;
    }
    for (const ExtensionRow& row : kFormatTable) {
        if (extension == row.extension) {
            format = row.format;
            return true;
        }
    }
    format = ImageFormat::Unknown;
    return false;
}

bool ProbeImageSize(const std::string& path, int& width, int& height) {
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(path, format)) {
        return false;
    }
    // A JPEG file's size is in its header. Its picture is still decoded, so that a file whose
    // data is broken is refused as drawing it would fail, but at an eighth of its size, which
    // costs a fraction of the whole.
    DecodeOptions eighth;
    eighth.scaleDenominator = 8;
    PictureInfo header;
    if (format == ImageFormat::Jpg) {
        if (Result<PictureInfo> read = ReadPictureInfo(path, format, eighth); read) {
            header = *read;
        }
    }
    // Goes by what the header read reported, not by the extension: a .jpg file reported as another
    // format is loaded with default options.
    const bool jpeg = header.format == ImageFormat::Jpg;
    CxImage image;
    if (!image.Load(path, format, jpeg ? eighth : DecodeOptions{}).ok()) {
        return false;
    }
    // The decoded JPEG is reduced, so its own size would be too small: a 4000 x 3000 photo decodes
    // to 500 x 375, and the header's figures are returned instead.
    const bool decodedAsJpeg = jpeg && image.GetType() == ImageFormat::Jpg;
    width = decodedAsJpeg ? header.width : image.GetWidth();
    height = decodedAsJpeg ? header.height : image.GetHeight();
    return true;
}

// Ignores ASCII case but knows no aliases: "JPG" finds a row, "jpeg" and ".jpg" do not. The
// pointer leads into kExportTypes, so the caller must not free it.
const ExportType* ExportTypeForExtension(std::string_view extension) {
    const std::string lower = LowerAscii(extension);
    for (const ExportType& type : kExportTypes) {
        if (lower == type.extension) {
            return &type;
        }
    }
    return nullptr;
}

}  // namespace pagemoor
