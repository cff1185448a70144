#pragma once

// Example album files, as lines without their line ends.

#include <string>
#include <vector>

namespace pagemoor::test {

// Joins lines with the given line end after each one.
inline std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

// A new album with one empty page.
inline const std::vector<std::string> kBlankAlbumLines{
    "Object=Album",       "BinderImg=",        "CornerImg=",
    "HBoderImg=",         "VBoderImg=",        "bgimg=",
    "Object=Paper",       "Size.cx=21000",     "Size.cy=29700",
    "Margin.left=3170",   "Margin.right=3170", "Margin.top=2540",
    "Margin.bottom=2540", "Object=Page",       "BgImg=",
};

// Two pages: page 1 holds a picture and a text of two lines, page 2 a thumbnail of page 1.
inline const std::vector<std::string> kTwoPageAlbumLines{
    "Object=Album",
    "BinderImg=",
    "CornerImg=",
    "HBoderImg=",
    "VBoderImg=",
    "bgimg=",
    "Object=Paper",
    "Size.cx=21000",
    "Size.cy=29700",
    "Margin.left=3170",
    "Margin.right=3170",
    "Margin.top=2540",
    "Margin.bottom=2540",
    "Object=Page",
    "BgImg=C:\\Albums\\paper.jpg",
    "Object=Image",
    "UseTransParencyColor=0",
    "TransIdx=-1",
    "TransClr=0",
    "TransClrReserved=0",
    "ClipType=0",
    "ClipRgn.left=0",
    "ClipRgn.top=0",
    "ClipRgn.right=0",
    "ClipRgn.bottom=0",
    "Rotate=0",
    "TransParency=255",
    "XFactor=50",
    "YFactor=50",
    "Size.cx=640",
    "Size.cy=480",
    "Origin.x=130",
    "Origin.y=100",
    "Path=C:\\Photos\\beach.jpg",
    "Object=Text",
    "3D=0",
    "MultiLine=1",
    "HorizontalText=1",
    "Rilievo=0",
    "WaterMark=0",
    "Rotate=0",
    "Size.cx=180",
    "Size.cy=40",
    "Text=Summer",
    "At the beach",
    "Font.Bold=1",
    "Font.Italic=0",
    "Font.StrikeThru=0",
    "Font.Underline=0",
    "Font.TransParent=1",
    "Font.BgColor=16777215",
    "Font.FrColor=255",
    "Font.Size=120",
    "Font.Name=Times New Roman",
    "Origin.x=130",
    "Origin.y=360",
    "Object=Page",
    "BgImg=",
    "Object=Thumb",
    "ID=1",
    "Ratio=20",
    "Rotate=0",
    "Origin.x=100",
    "Origin.y=100",
};

}  // namespace pagemoor::test
