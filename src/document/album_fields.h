#pragma once

// The keys of each album file section, in the order the writer emits them, shared by the writer
// and the reader so that the two cannot drift apart. Each Visit function calls
// visit(key, field) once per key; the field is a reference to the model's member, or one of the
// small wrappers below where the file's value is not the member itself.

#include "document/album.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace pagemoor::album_fields {

// TransClr is written as blue * 65536 + green * 256 + red, its reserved byte under a key of its
// own.
template <typename Quad>
struct TransColor {
    Quad& quad;
};
template <typename Quad>
struct TransReserved {
    Quad& quad;
};
// The text of a text box: may span several lines of the file.
template <typename String>
struct MultiLineText {
    String& text;
};

// Keeps const-ness of the visited object in the wrapper's reference.
template <typename Object, typename Member>
using Like = std::conditional_t<std::is_const_v<Object>, const Member, Member>;

template <typename Album, typename Visit>
void VisitAlbum(Album& a, Visit&& visit) {
    visit("BinderImg", a.BinderImg);
    visit("CornerImg", a.CornerImg);
    visit("HBoderImg", a.HBoderImg);
    visit("VBoderImg", a.VBoderImg);
    visit("bgimg", a.bgimg);
}

template <typename Paper, typename Visit>
void VisitPaper(Paper& p, Visit&& visit) {
    visit("Size.cx", p.Size.cx);
    visit("Size.cy", p.Size.cy);
    visit("Margin.left", p.Margin.left);
    visit("Margin.right", p.Margin.right);
    visit("Margin.top", p.Margin.top);
    visit("Margin.bottom", p.Margin.bottom);
}

template <typename Page, typename Visit>
void VisitPage(Page& p, Visit&& visit) {
    visit("BgImg", p.BgImg);
}

template <typename Image, typename Visit>
void VisitImage(Image& o, Visit&& visit) {
    using Quad = Like<Image, RgbQuad>;
    visit("UseTransParencyColor", o.UseTransParencyColor);
    visit("TransIdx", o.TransIdx);
    visit("TransClr", TransColor<Quad>{o.TransClr});
    visit("TransClrReserved", TransReserved<Quad>{o.TransClr});
    visit("ClipType", o.ClipType);
    visit("ClipRgn.left", o.ClipRgn.left);
    visit("ClipRgn.top", o.ClipRgn.top);
    visit("ClipRgn.right", o.ClipRgn.right);
    visit("ClipRgn.bottom", o.ClipRgn.bottom);
    visit("Rotate", o.Rotate);
    visit("TransParency", o.TransParency);
    visit("XFactor", o.XFactor);
    visit("YFactor", o.YFactor);
    visit("Size.cx", o.Size.cx);
    visit("Size.cy", o.Size.cy);
    visit("Origin.x", o.Origin.x);
    visit("Origin.y", o.Origin.y);
    visit("Path", o.Path);
}

template <typename Text, typename Visit>
void VisitText(Text& o, Visit&& visit) {
    visit("3D", o.ThreeD);
    visit("MultiLine", o.MultiLine);
    visit("HorizontalText", o.HorizontalText);
    visit("Rilievo", o.Rilievo);
    visit("WaterMark", o.WaterMark);
    visit("Rotate", o.Rotate);
    visit("Size.cx", o.Size.cx);
    visit("Size.cy", o.Size.cy);
    visit("Text", MultiLineText<Like<Text, std::string>>{o.Text});
    visit("Font.Bold", o.Font.Bold);
    visit("Font.Italic", o.Font.Italic);
    visit("Font.StrikeThru", o.Font.StrikeThru);
    visit("Font.Underline", o.Font.Underline);
    visit("Font.TransParent", o.Font.TransParent);
    visit("Font.BgColor", o.Font.BgColor);
    visit("Font.FrColor", o.Font.FrColor);
    visit("Font.Size", o.Font.Size);
    visit("Font.Name", o.Font.Name);
    visit("Origin.x", o.Origin.x);
    visit("Origin.y", o.Origin.y);
}

template <typename Thumb, typename Visit>
void VisitThumb(Thumb& o, Visit&& visit) {
    visit("ID", o.ID);
    visit("Ratio", o.Ratio);
    visit("Rotate", o.Rotate);
    visit("Origin.x", o.Origin.x);
    visit("Origin.y", o.Origin.y);
}

}  // namespace pagemoor::album_fields
