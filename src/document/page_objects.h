#pragma once

#include "base/geometry.h"

#include <memory>
#include <string>
#include <variant>

namespace pagemoor {

// The three object kinds are plain values: copying one object onto another (what the property
// dialogs keep as their backup for Cancel) is assignment, every field included, Origin too.

// A picture placed on a page. Positions and sizes are page units; the drawn size is Size scaled
// by XFactor and YFactor percent. ClipRgn, ClipType and the reserved byte of TransClr are kept
// for the album file only: nothing draws with them.
struct CImageObject {
    CPoint Origin;
    CSize Size{10, 10};
    int TransParency = 255;  // overall opacity, 255 opaque
    int Rotate = 0;          // degrees; negative draws nothing
    std::string Path;
    bool UseTransParencyColor = false;
    int TransIdx = -1;  // transparent palette index, -1 none
    RgbQuad TransClr;
    int XFactor = 100;
    int YFactor = 100;
    CRect ClipRgn;
    int ClipType = 0;
};

// The font and colours of a text box.
struct CFontInfo {
    std::string Name = "Times New Roman";
    int Size = 120;  // tenths of a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeThru = false;
    ColorRef FrColor = Rgb(0, 0, 0);
    ColorRef BgColor = Rgb(255, 255, 255);
    bool TransParent = true;  // the box is not filled
};

// A text box. The text may hold line breaks.
struct CTextObject {
    CPoint Origin;
    CSize Size{200, 50};
    std::string Text = "Input text here";
    CFontInfo Font;
    bool MultiLine = false;
    int Rotate = 0;
    bool HorizontalText = true;  // stored only
    bool WaterMark = false;
    bool Rilievo = false;  // emboss
    bool ThreeD = false;   // the album file's "3D": a grey drop shadow
};

// A live miniature of another page of the same album, which it names by 1-based page number.
struct CThumbObject {
    int ID = -1;     // page number shown; -1 none
    int Ratio = 20;  // percent of the paper's page pixel size, 1..100
    int Rotate = 0;
    CPoint Origin;
};

// One entry of a page's object list: exactly one picture, text box or thumbnail, which it owns.
// An entry is what a page holds, what the canvas selects and what the clipboard refers to.
class CPageObject {
public:
    enum Kind { Picture = 1, Text = 2, Thumbnail = 3 };

    explicit CPageObject(CImageObject picture)
        : object_(std::move(picture)) {}
    explicit CPageObject(CTextObject text)
        : object_(std::move(text)) {}
    explicit CPageObject(CThumbObject thumbnail)
        : object_(std::move(thumbnail)) {}

    Kind kind() const { return static_cast<Kind>(object_.index() + 1); }

    // The object of the entry's kind, or null for the other two kinds.
    CImageObject* picture() { return std::get_if<CImageObject>(&object_); }
    const CImageObject* picture() const { return std::get_if<CImageObject>(&object_); }
    CTextObject* text() { return std::get_if<CTextObject>(&object_); }
    const CTextObject* text() const { return std::get_if<CTextObject>(&object_); }
    CThumbObject* thumbnail() { return std::get_if<CThumbObject>(&object_); }
    const CThumbObject* thumbnail() const { return std::get_if<CThumbObject>(&object_); }

    // A new entry with a copy of every field of this one's object, moved 10 page units right
    // and down: what Paste puts on the page.
    std::unique_ptr<CPageObject> CloneWithOffset() const;

private:
    std::variant<CImageObject, CTextObject, CThumbObject> object_;
};

// Distance of a pasted copy from its source, on both axes, in page units.
inline constexpr int kPasteOffset = 10;

}  // namespace pagemoor
