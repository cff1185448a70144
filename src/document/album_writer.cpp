#include "base/safe_file.h"
#include "document/album_fields.h"
#include "document/album_file.h"

#include <string>
#include <type_traits>

namespace pagemoor {
namespace {

using namespace album_fields;

// Builds lines as key=value with a bare LF; the whole text is turned into CR LF lines at the
// end, LFs inside values included, which is what album files hold.
class LineWriter {
public:
    void Section(std::string_view kind) { Line("Object", kind); }

    void operator()(std::string_view key, const std::string& value) { Line(key, value); }
    void operator()(std::string_view key, bool value) { Line(key, value ? "1" : "0"); }
    void operator()(std::string_view key, int value) { Line(key, std::to_string(value)); }
    // Colour references are written as the signed decimal of their 32 bits, so that any value a
    // file held reads back as the same bits.
    void operator()(std::string_view key, ColorRef value) {
        Line(key, std::to_string(static_cast<std::int32_t>(value)));
    }
    void operator()(std::string_view key, TransColor<const RgbQuad> c) {
        Line(key, std::to_string(c.quad.blue * 65536 + c.quad.green * 256 + c.quad.red));
    }
    void operator()(std::string_view key, TransReserved<const RgbQuad> c) {
        Line(key, std::to_string(c.quad.reserved));
    }
    void operator()(std::string_view key, MultiLineText<const std::string> t) { Line(key, t.text); }

    std::string TakeCrLfText() {
        std::string out;
        out.reserve(text_.size() + text_.size() / 16);
        for (char c : text_) {
            if (c == '\n') {
                out += '\r';
            }
            out += c;
        }
        return out;
    }

private:
    void Line(std::string_view key, std::string_view value) {
        text_.append(key);
        text_ += '=';
        text_.append(value);
        text_ += '\n';
    }

    std::string text_;
};

}  // namespace

std::string AlbumText(const CAlbum& album) {
    LineWriter out;
    out.Section("Album");
    VisitAlbum(album, out);
    out.Section("Paper");
    VisitPaper(album.paper, out);
    for (int p = 0; p < album.PageCount(); ++p) {
        const CAlbumPage& page = *album.PageAt(p);
        out.Section("Page");
        VisitPage(page, out);
        for (int i = 0; i < page.ObjectCount(); ++i) {
            const CPageObject& entry = *page.ObjectAt(i);
            if (const CImageObject* picture = entry.picture()) {
                out.Section("Image");
                VisitImage(*picture, out);
            } else if (const CTextObject* text = entry.text()) {
                out.Section("Text");
                VisitText(*text, out);
            } else if (const CThumbObject* thumb = entry.thumbnail();
                       thumb && thumb->ID <= album.PageCount()) {
                out.Section("Thumb");
                VisitThumb(*thumb, out);
            }
        }
    }
    return out.TakeCrLfText();
}

Status AlbumWriter(const CAlbum& album, const std::filesystem::path& path) {
    return ReplaceFileContents(path, AlbumText(album));
}

}  // namespace pagemoor
