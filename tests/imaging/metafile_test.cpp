// Metafiles built in the test with libUEMF's record builders, drawn at their natural size and
// checked pixel by pixel; hostile files must be refused with a reason or drawn in part.

#include "imaging/codecs/codecs.h"
#include "imaging/ximage.h"
#include "metafile_builder.h"
#include "support/case_name.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pagemoor {
namespace {

using test::EmfBuilder;
using test::Rect16;
using test::RectL;
using test::Rgb;
using test::WmfBuilder;
using Bytes = std::vector<std::uint8_t>;

// The decoded pictures are compared by exact colour, so the drawings use pure colours: Art() has a
// letter for each of these four and turns a blend of them into '?'.
const U_COLORREF kRed = Rgb(255, 0, 0);
const U_COLORREF kGreen = Rgb(0, 255, 0);
const U_COLORREF kBlue = Rgb(0, 0, 255);
const U_COLORREF kBlack = Rgb(0, 0, 0);

// Decodes with the default options unless told otherwise. The check has to be an EXPECT, because
// GoogleTest's ASSERT macros do not compile in a function that returns a value; after a failed
// decode the caller therefore still goes on with whatever the image holds.
CxImage Decode(const Bytes& bytes, const DecodeOptions& options = {}) {
    CxImage image;
    EXPECT_OK(codecs::DecodeMetafile(bytes, options, image));
    return image;
}

// The picture as text rows from the top: '.' white, 'K' black, 'R' red, 'G' green, 'B' blue.
std::vector<std::string> Art(const CxImage& image) {
    std::vector<std::string> rows;
    for (int row = 0; row < image.GetHeight(); ++row) {
        std::string line;
        for (int x = 0; x < image.GetWidth(); ++x) {
            // GetPixelColor counts rows from the bottom, so the row is turned over: in a picture 8
            // high, text row 0 reads y = 7 and text row 7 reads y = 0.
            const RgbQuad c = image.GetPixelColor(x, image.GetHeight() - 1 - row, false);
            // Packed as 0xRRGGBB to let one switch compare the whole colour; pure red becomes
            // 0xFF0000.
            const int rgb = (c.red << 16) | (c.green << 8) | c.blue;
            switch (rgb) {
            case 0xFFFFFF:
                line += '.';
                break;
            case 0x000000:
                line += 'K';
                break;
            case 0xFF0000:
                line += 'R';
                break;
            case 0x00FF00:
                line += 'G';
                break;
            case 0x0000FF:
                line += 'B';
                break;
            default:
                // A colour outside the five still takes one character, so columns stay aligned and
                // the mismatch shows at its own place. PatBltRasterOperations expects this sign
                // for cyan.
                line += '?';
            }
        }
        rows.push_back(line);
    }
    return rows;
}

// The colour at (x, y) counted from the top.
RgbQuad At(const CxImage& image, int x, int y) {
    // The same turn as in Art(), so (x, y) here matches art[y][x].
    return image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
}
bool IsRed(const CxImage& image, int x, int y) {
    // RgbQuad lists blue, green, red and then a fourth byte, so 255 in third place is red. The
    // match is exact: a pixel blended at an edge counts neither as red nor as white.
    return At(image, x, y) == RgbQuad{0, 0, 255, 0};
}
bool IsWhite(const CxImage& image, int x, int y) {
    return At(image, x, y) == RgbQuad{255, 255, 255, 0};
}

// The same drawing as a plain Windows metafile (window extent width x height) and as an
// enhanced metafile of width x height pixels in MM_TEXT.
struct Drawing {
    // Both functions get a builder that already holds the header, and for the WMF the window
    // records too; they add drawing records only, as PlainWmf and PlainEmf finish the file.
    std::function<void(WmfBuilder&)> wmf;
    std::function<void(EmfBuilder&)> emf;
};

// The origin and extent records come before anything draw() adds, which puts the first drawn
// record third in the file. kWmfThirdRecord depends on that order and on nothing else being added
// here.
Bytes PlainWmf(int width, int height, const std::function<void(WmfBuilder&)>& draw) {
    WmfBuilder b(0, 0, 0);
    b.Add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    // A plain header carries no bounding box, so the picture's size has to come from this extent:
    // 12 x 8 units are expected to give 12 x 8 pixels. The record holds 16-bit numbers, hence
    // 32767 is the largest side that fits.
    b.Add(U_WMRSETWINDOWEXT_set(
        point16_set(static_cast<int16_t>(width), static_cast<int16_t>(height))));
    draw(b);
    return b.Finish();
}

// The builder's constructor writes the header with the size in it, so the first record draw() adds
// directly follows the header, where EmfSecondRecord looks for it.
Bytes PlainEmf(int width, int height, const std::function<void(EmfBuilder&)>& draw) {
    EmfBuilder b(width, height);
    draw(b);
    return b.Finish();
}

// Object slots: the WMF table fills in order of creation, EMF records name their slot.
void WmfSolid(WmfBuilder& b, U_COLORREF brush, bool nullPen, U_COLORREF pen = kBlue) {
    // Slot numbers are not written in a WMF; the brush gets 0 and the pen 1 only because the table
    // is still empty. Call this before creating any other object, or the two selections below pick
    // the wrong ones.
    b.Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH{U_BS_SOLID, brush, 0}));
    b.Add(U_WMRSELECTOBJECT_set(0));
    b.Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(nullPen ? U_PS_NULL : U_PS_SOLID, 1, pen)));
    b.Add(U_WMRSELECTOBJECT_set(1));
    // Both objects are deleted while selected, and the shapes that follow must still be drawn with
    // them. It also frees the slots: the hatch test creates its brush afterwards and selects it as
    // slot 0.
    b.Add(U_WMRDELETEOBJECT_set(0));
    b.Add(U_WMRDELETEOBJECT_set(1));
}

// EMF objects are numbered from 1, since index 0 stands for the metafile itself. Slots 1 and 2
// stay taken after the call, and both lie below the 8 handles Finish() writes in the header.
void EmfSolid(EmfBuilder& b, U_COLORREF brush, bool nullPen, U_COLORREF pen = kBlue) {
    b.Add(U_EMRCREATEBRUSHINDIRECT_set(1, logbrush_set(U_BS_SOLID, brush, 0)));
    b.Add(U_EMRSELECTOBJECT_set(1));
    b.Add(U_EMRCREATEPEN_set(2,
                             logpen_set(nullPen ? U_PS_NULL : U_PS_SOLID, point32_set(1, 0), pen)));
    b.Add(U_EMRSELECTOBJECT_set(2));
}

// One drawing in both file kinds with a single expected result. The text needs one string for each
// pixel row and one character for each column, or the comparison fails on size alone.
struct ArtCase {
    std::string name;
    int width;
    int height;
    Drawing drawing;
    std::vector<std::string> expected;
};

// GoogleTest finds this through the type's namespace and prints the case by name; a struct holding
// std::function would otherwise be shown as raw bytes.
void PrintTo(const ArtCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileArt : public ::testing::TestWithParam<ArtCase> {};

// Both kinds are held against the same text, so a rounding or edge rule that differs between the
// WMF and the EMF path fails here; the label tells which one went wrong.
TEST_P(MetafileArt, WmfAndEmfDrawTheSamePixels) {
    const ArtCase& c = GetParam();
    const CxImage wmf = Decode(PlainWmf(c.width, c.height, c.drawing.wmf));
    EXPECT_EQ(Art(wmf), c.expected) << "wmf";
    const CxImage emf = Decode(PlainEmf(c.width, c.height, c.drawing.emf));
    EXPECT_EQ(Art(emf), c.expected) << "emf";
}

// Two squares, 1 to 9 and 3 to 7, listed in the same direction. That matters for the fill: inside
// the inner one the winding number is 2, which winding fill paints, while alternate fill sees an
// even number of crossings and leaves it empty. Reversing one square would open a hole under both
// modes.
const std::vector<U_POINT16> kOuterAndInner16 = {
    point16_set(1, 1), point16_set(9, 1), point16_set(9, 9), point16_set(1, 9),
    point16_set(3, 3), point16_set(7, 3), point16_set(7, 7), point16_set(3, 7)};
// The same eight corners with 32-bit coordinates, for the EMF record; keep both lists equal, as
// one expected picture serves both.
const std::vector<U_POINTL> kOuterAndInner = {pointl_set(1, 1), pointl_set(9, 1), pointl_set(9, 9),
                                              pointl_set(1, 9), pointl_set(3, 3), pointl_set(7, 3),
                                              pointl_set(7, 7), pointl_set(3, 7)};

// The mode is captured by value because the two functions run long after this call has returned.
Drawing Holed(int mode) {
    return {[mode](WmfBuilder& b) {
                WmfSolid(b, kBlack, true);
                b.Add(U_WMRSETPOLYFILLMODE_set(static_cast<uint16_t>(mode)));
                // The counts cut the flat point list into two polygons of four. The outer one
                // covers pixels 1 to 8 each way, and under alternate fill the inner one leaves 3
                // to 6 white.
                const uint16_t counts[] = {4, 4};
                b.Add(U_WMRPOLYPOLYGON_set(2, counts, kOuterAndInner16.data()));
            },
            [mode](EmfBuilder& b) {
                EmfSolid(b, kBlack, true);
                b.Add(U_EMRSETPOLYFILLMODE_set(static_cast<uint32_t>(mode)));
                const uint32_t counts[] = {4, 4};
                // Unlike the WMF record, this one also takes a bounding rectangle and the total
                // number of points, which must equal the sum of the counts: 4 + 4 = 8.
                b.Add(U_EMRPOLYPOLYGON_set(RectL(1, 1, 9, 9), 2, counts, 8, kOuterAndInner.data()));
            }};
}

// Each case runs through both decoding paths, and the expected rows are read from the top of the
// picture down.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MetafileArt,
    ::testing::Values(
        // The pen outlines the rectangle inside its right and bottom edge; the brush fills the
        // rest.
        ArtCase{"RectangleWithPen",
                12,
                8,
                {[](WmfBuilder& b) {
                     WmfSolid(b, kRed, false);
                     // Right and bottom are exclusive: 2 to 8 covers columns 2 to 7 and 1 to 6
                     // covers rows 1 to 5, the blue outline included.
                     b.Add(U_WMRRECTANGLE_set(Rect16(2, 1, 8, 6)));
                 },
                 [](EmfBuilder& b) {
                     EmfSolid(b, kRed, false);
                     b.Add(U_EMRRECTANGLE_set(RectL(2, 1, 8, 6)));
                 }},
                {"............", "..BBBBBB....", "..BRRRRB....", "..BRRRRB....", "..BRRRRB....",
                 "..BBBBBB....", "............", "............"}},
        // Without a pen the filled area is one pixel smaller each way.
        ArtCase{"RectangleWithoutPen",
                12,
                8,
                {[](WmfBuilder& b) {
                     WmfSolid(b, kRed, true);
                     // With the same corners but a null pen the red ends at column 6 and row 4. To
                     // fill a picture of n pixels to its edge, the other tests therefore pass n +
                     // 1.
                     b.Add(U_WMRRECTANGLE_set(Rect16(2, 1, 8, 6)));
                 },
                 [](EmfBuilder& b) {
                     EmfSolid(b, kRed, true);
                     b.Add(U_EMRRECTANGLE_set(RectL(2, 1, 8, 6)));
                 }},
                {"............", "..RRRRR.....", "..RRRRR.....", "..RRRRR.....", "..RRRRR.....",
                 "............", "............", "............"}},
        ArtCase{"HoleUnderAlternateFill",
                10,
                10,
                Holed(U_ALTERNATE),
                {"..........", ".KKKKKKKK.", ".KKKKKKKK.", ".KK....KK.", ".KK....KK.", ".KK....KK.",
                 ".KK....KK.", ".KKKKKKKK.", ".KKKKKKKK.", ".........."}},
        ArtCase{"NoHoleUnderWindingFill",
                10,
                10,
                Holed(U_WINDING),
                {"..........", ".KKKKKKKK.", ".KKKKKKKK.", ".KKKKKKKK.", ".KKKKKKKK.", ".KKKKKKKK.",
                 ".KKKKKKKK.", ".KKKKKKKK.", ".KKKKKKKK.", ".........."}},
        // The clip holds until the saved state comes back.
        ArtCase{"ClipRectangleUntilRestore",
                10,
                10,
                {[](WmfBuilder& b) {
                     WmfSolid(b, kRed, true);
                     // The brush and pen are selected before the save, so they are still in use
                     // after the restore; only the clip set in between is undone.
                     b.Add(U_WMRSAVEDC_set());
                     b.Add(U_WMRINTERSECTCLIPRECT_set(Rect16(4, 0, 8, 10)));
                     // This covers the whole 10 x 10 picture, yet the clip from 4 to 8 lets only
                     // columns 4 to 7 through.
                     b.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 11, 11)));
                     // -1 goes back to the most recently saved state. The rectangle after it
                     // starts at row 8 and reaches the full width, which shows that the clip is
                     // gone.
                     b.Add(U_WMRRESTOREDC_set(-1));
                     b.Add(U_WMRRECTANGLE_set(Rect16(0, 8, 11, 11)));
                 },
                 [](EmfBuilder& b) {
                     EmfSolid(b, kRed, true);
                     b.Add(U_EMRSAVEDC_set());
                     b.Add(U_EMRINTERSECTCLIPRECT_set(RectL(4, 0, 8, 10)));
                     b.Add(U_EMRRECTANGLE_set(RectL(0, 0, 11, 11)));
                     b.Add(U_EMRRESTOREDC_set(-1));
                     b.Add(U_EMRRECTANGLE_set(RectL(0, 8, 11, 11)));
                 }},
                {"....RRRR..", "....RRRR..", "....RRRR..", "....RRRR..", "....RRRR..", "....RRRR..",
                 "....RRRR..", "....RRRR..", "RRRRRRRRRR", "RRRRRRRRRR"}},
        // A thin line covers the pixels it passes, its last point left out.
        ArtCase{"ThinLines",
                8,
                4,
                {[](WmfBuilder& b) {
                     WmfSolid(b, kRed, false, kBlack);
                     b.Add(U_WMRMOVETO_set(point16_set(1, 1)));
                     // Draws columns 1 to 5 and leaves (6, 1) out; the next line starts there and
                     // paints it, so the corner has no gap. That second line ends at (6, 4), one
                     // row below the picture.
                     b.Add(U_WMRLINETO_set(point16_set(6, 1)));
                     b.Add(U_WMRLINETO_set(point16_set(6, 4)));
                 },
                 [](EmfBuilder& b) {
                     EmfSolid(b, kRed, false, kBlack);
                     b.Add(U_EMRMOVETOEX_set(pointl_set(1, 1)));
                     b.Add(U_EMRLINETO_set(pointl_set(6, 1)));
                     b.Add(U_EMRLINETO_set(pointl_set(6, 4)));
                 }},
                {"........", ".KKKKKK.", "......K.", "......K."}}),
    test::CaseName());

// A pen two units wide draws a line two pixels thick.
TEST(Metafile, TwoPixelPenDrawsTwoRows) {
    // The pen is the first object created, so it sits in slot 0. Centred on y = 4, a width of 2
    // reaches from 3 to 5, which is rows 3 and 4.
    const Bytes file = PlainWmf(12, 8, [](WmfBuilder& b) {
        b.Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_SOLID, 2, kBlack)));
        b.Add(U_WMRSELECTOBJECT_set(0));
        b.Add(U_WMRMOVETO_set(point16_set(2, 4)));
        b.Add(U_WMRLINETO_set(point16_set(9, 4)));
    });
    const std::vector<std::string> art = Art(Decode(file));
    // ASSERT rather than EXPECT, since the lines below index rows and would read past the vector
    // if the height were wrong.
    ASSERT_EQ(art.size(), 8u);
    // Columns 2 to 8 are the line's length without its end point. How far its ends may reach
    // beyond that is left open; only the outer columns 0 and 11 are checked for white.
    EXPECT_EQ(art[3].substr(2, 7), "KKKKKKK");
    EXPECT_EQ(art[4].substr(2, 7), "KKKKKKK");
    EXPECT_EQ(art[2], "............");
    EXPECT_EQ(art[5], "............");
    EXPECT_EQ(art[3][0], '.');
    EXPECT_EQ(art[4][11], '.');
}

// Pattern blits: the brush, inverting and black, each over exactly its rectangle.
TEST(Metafile, PatBltRasterOperations) {
    const Bytes file = PlainWmf(8, 4, [](WmfBuilder& b) {
        WmfSolid(b, kRed, true);
        // The records build on each other, so their order counts. This one paints columns 0 to 3
        // of rows 0 and 1 red; unlike a rectangle without a pen, a pattern blit covers its full
        // width and height.
        b.Add(U_WMRPATBLT_set(point16_set(0, 0), point16_set(4, 2), U_PATCOPY));
        // Inverts columns 2 to 5 in all four rows: the red of columns 2 and 3 turns cyan, the
        // white elsewhere turns black.
        b.Add(U_WMRPATBLT_set(point16_set(2, 0), point16_set(4, 4), U_DSTINVERT));
        b.Add(U_WMRPATBLT_set(point16_set(6, 2), point16_set(2, 2), U_BLACKNESS));
        // Spans the whole picture, so it would show if it were carried out. A pattern blit brings
        // no source bitmap, and the expected result is that the record changes nothing and
        // decoding still succeeds.
        b.Add(U_WMRPATBLT_set(point16_set(0, 0), point16_set(8, 4), U_SRCPAINT));  // needs a source
    });
    const CxImage image = Decode(file);
    EXPECT_EQ(Art(image),
              (std::vector<std::string>{"RR??KK..", "RR??KK..", "..KKKKKK", "..KKKKKK"}));
    // Art() can only say '?' here, so the exact colour is checked on its own: blue and green full,
    // red zero.
    EXPECT_EQ(At(image, 2, 0), (RgbQuad{255, 255, 0, 0}));  // red inverted: cyan
}

struct HatchCase {
    std::string name;
    bool opaque;
};

void PrintTo(const HatchCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileHatch : public ::testing::TestWithParam<HatchCase> {};

// A cross hatch over red: black lines every eight pixels, and between them the background
// colour when the background mode is opaque, the red underneath when it is transparent.
TEST_P(MetafileHatch, CrossHatchPixels) {
    const bool opaque = GetParam().opaque;
    const Bytes file = PlainWmf(16, 16, [opaque](WmfBuilder& b) {
        WmfSolid(b, kRed, true);
        // Lays red over all 16 x 16 pixels first; without it, the gaps of the transparent hatch
        // would show white.
        b.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 17, 17)));
        b.Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH{U_BS_HATCHED, kBlack, U_HS_CROSS}));
        // Slot 0 is free again after WmfSolid, so the hatched brush lands there.
        b.Add(U_WMRSELECTOBJECT_set(0));
        // Set in both cases, though only the opaque mode may use it; green in the transparent case
        // would mean the mode was ignored.
        b.Add(U_WMRSETBKCOLOR_set(kGreen));
        b.Add(U_WMRSETBKMODE_set(opaque ? U_OPAQUE : U_TRANSPARENT));
        b.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 17, 17)));
    });
    const std::vector<std::string> art = Art(Decode(file));
    ASSERT_EQ(art.size(), 16u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The pattern starts at the picture's origin, so the lines lie on columns and rows 0
            // and 8: (8, 3) is black, while (3, 3) shows the background or the red beneath.
            const char expected = (x % 8 == 0 || y % 8 == 0) ? 'K' : (opaque ? 'G' : 'R');
            EXPECT_EQ(art[y][x], expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Background, MetafileHatch,
                         ::testing::Values(HatchCase{"Opaque", true},
                                           HatchCase{"Transparent", false}),
                         test::CaseName());

// Curved shapes: points that must be inside and outside each shape in a 20 x 20 picture.
struct CurveCase {
    std::string name;
    // Called after the red brush and the null pen are selected, so a case adds only its shape, and
    // no outline blurs the border between inside and outside.
    std::function<void(WmfBuilder&)> draw;
    // Pairs of x and y counted from the top. They sample the area instead of fixing each pixel,
    // which leaves the exact course of a curved edge open.
    std::vector<std::pair<int, int>> inside;
    std::vector<std::pair<int, int>> outside;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(MetafileCurves, CoverTheirArea) {
    const CurveCase& c = GetParam();
    // Capturing by reference is enough here, because PlainWmf runs the function before it returns.
    const CxImage image = Decode(PlainWmf(20, 20, [&c](WmfBuilder& b) {
        WmfSolid(b, kRed, true);
        c.draw(b);
    }));
    for (auto [x, y] : c.inside) {
        EXPECT_TRUE(IsRed(image, x, y)) << x << "," << y;
    }
    for (auto [x, y] : c.outside) {
        EXPECT_TRUE(IsWhite(image, x, y)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MetafileCurves,
    ::testing::Values(
        CurveCase{"Ellipse",
                  [](WmfBuilder& b) { b.Add(U_WMRELLIPSE_set(Rect16(0, 0, 20, 20))); },
                  {{10, 10}, {10, 1}, {1, 10}, {17, 10}},
                  {{0, 0}, {1, 1}, {18, 18}, {19, 0}}},
        CurveCase{"RoundRect",
                  [](WmfBuilder& b) { b.Add(U_WMRROUNDRECT_set(10, 10, Rect16(0, 0, 20, 20))); },
                  {{10, 0}, {0, 10}, {10, 10}, {4, 4}},
                  {{0, 0}, {18, 0}, {0, 18}}},
        // From the ray to the right round to the ray upwards, counter-clockwise: the top-right
        // quarter.
        CurveCase{"Pie",
                  [](WmfBuilder& b) {
                      // The two points only give directions from the centre (10, 10): one to the
                      // right, one upwards. The outside points lie one in each of the other three
                      // quarters, so taking the rays in the wrong order or direction fails.
                      b.Add(U_WMRPIE_set(point16_set(20, 10), point16_set(10, 0),
                                         Rect16(0, 0, 20, 20)));
                  },
                  {{14, 5}, {11, 8}, {15, 4}},
                  {{5, 5}, {5, 14}, {14, 14}}},
        CurveCase{"Chord",
                  [](WmfBuilder& b) {
                      U_RECT16 box = Rect16(0, 0, 20, 20);
                      char* chord = U_WMRPIE_set(point16_set(20, 10), point16_set(10, 0), box);
                      // The type byte follows the record's 32-bit size, so changing it alone makes
                      // a chord of the same box and rays. It has to happen before Add(), which
                      // copies the record and frees it.
                      chord[4] = static_cast<char>(U_WMR_CHORD);  // same layout as a pie
                      b.Add(chord);
                  },
                  {{16, 4}, {14, 2}},
                  {{11, 8}, {5, 5}, {14, 14}}}),
    test::CaseName());

TEST(Metafile, PlaceableWmfSizeComesFromItsBoxAndUnitsPerInch) {
    // One inch by half an inch at 1440 units per inch: 96 x 48 pixels.
    WmfBuilder b(1440, 720, 1440);
    WmfSolid(b, kRed, true);
    // 1440 units over 96 pixels make 15 units a pixel, so the left edge 720 falls on column 48.
    // Without a pen the fill stops one pixel early, at column 94 and row 46.
    b.Add(U_WMRRECTANGLE_set(Rect16(720, 0, 1440, 720)));
    const CxImage image = Decode(b.Finish());
    ASSERT_EQ(image.GetWidth(), 96);
    ASSERT_EQ(image.GetHeight(), 48);
    EXPECT_TRUE(IsWhite(image, 47, 10));
    EXPECT_TRUE(IsRed(image, 48, 0));
    EXPECT_TRUE(IsRed(image, 94, 46));
    EXPECT_TRUE(IsWhite(image, 95, 47));
}

// The four middle fields go to the EmfBuilder constructor in this order; width and height are the
// pixels expected from them.
struct EmfSizeCase {
    std::string name;
    U_RECTL bounds;
    U_RECTL frame;
    U_SIZEL devicePixels;
    U_SIZEL deviceMm;
    int width;
    int height;
};

void PrintTo(const EmfSizeCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileEmfSize : public ::testing::TestWithParam<EmfSizeCase> {};

TEST_P(MetafileEmfSize, ComesFromTheFrameOrTheBounds) {
    const EmfSizeCase& c = GetParam();
    const CxImage image =
        Decode(EmfBuilder(c.bounds, c.frame, c.devicePixels, c.deviceMm).Finish());
    // For the "Frame" case, 5000 hundredths of a millimetre are 50 mm, and 1000 pixels over 250 mm
    // make 4 a millimetre: 200 pixels. Its bounds would give only 10 x 10, so the result shows
    // which of the two was used.
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_EQ(image.GetBpp(), 24);
}

// Bounds include their last pixel, so where they decide the size one is added: 10 to 49 is 40 wide
// and 20 to 39 is 20 high.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MetafileEmfSize,
    ::testing::Values(
        // 50 x 25 mm on a device of 4 pixels per millimetre.
        EmfSizeCase{"Frame", RectL(0, 0, 9, 9), RectL(0, 0, 5000, 2500), sizel_set(1000, 500),
                    sizel_set(250, 125), 200, 100},
        EmfSizeCase{"EmptyFrameFallsBackToBounds", RectL(10, 20, 49, 39), RectL(0, 0, 0, 0),
                    sizel_set(1000, 500), sizel_set(250, 125), 40, 20},
        EmfSizeCase{"UnknownDeviceFallsBackToBounds", RectL(0, 0, 29, 9), RectL(0, 0, 5000, 2500),
                    sizel_set(0, 0), sizel_set(0, 0), 30, 10}),
    test::CaseName());

// Tenths of a millimetre, counted upwards, on a device of 4 pixels per millimetre.
TEST(Metafile, EmfMetricMapModeCountsUpwards) {
    // The frame of 10 x 5 mm at 4 pixels a millimetre gives a picture of 40 x 20 pixels.
    EmfBuilder b(RectL(0, 0, 39, 19), RectL(0, 0, 1000, 500), sizel_set(400, 400),
                 sizel_set(100, 100));
    b.Add(U_EMRSETMAPMODE_set(U_MM_LOMETRIC));
    EmfSolid(b, kRed, true);
    // With y counted upwards from the top edge, the picture lies at negative y. -25 is 2.5 mm
    // down, row 10; -50 is row 20; 100 across is column 40. Less the pixel lost without a pen, red
    // covers columns 0 to 38 and rows 10 to 18.
    b.Add(U_EMRRECTANGLE_set(RectL(0, -25, 100, -50)));
    const CxImage image = Decode(b.Finish());
    ASSERT_EQ(image.GetWidth(), 40);
    ASSERT_EQ(image.GetHeight(), 20);
    EXPECT_TRUE(IsWhite(image, 0, 5));
    EXPECT_TRUE(IsRed(image, 0, 12));
    EXPECT_TRUE(IsRed(image, 38, 18));
    EXPECT_TRUE(IsWhite(image, 39, 19));
}

TEST(Metafile, EmfPathIsFilled) {
    EmfBuilder b(10, 10);
    EmfSolid(b, kRed, true);
    // From here to the end of the path the lines are only collected; the null pen would draw
    // nothing anyway, so the red comes from the fill record alone.
    b.Add(U_EMRBEGINPATH_set());
    b.Add(U_EMRMOVETOEX_set(pointl_set(2, 2)));
    b.Add(U_EMRLINETO_set(pointl_set(8, 2)));
    b.Add(U_EMRLINETO_set(pointl_set(8, 8)));
    b.Add(U_EMRLINETO_set(pointl_set(2, 8)));
    b.Add(U_EMRCLOSEFIGURE_set());
    b.Add(U_EMRENDPATH_set());
    // A filled path does not lose the extra pixel a rectangle without a pen does: 2 to 8 covers
    // all of columns and rows 2 to 7.
    b.Add(U_EMRFILLPATH_set(RectL(2, 2, 8, 8)));
    const std::vector<std::string> art = Art(Decode(b.Finish()));
    EXPECT_EQ(art, (std::vector<std::string>{"..........", "..........", "..RRRRRR..", "..RRRRRR..",
                                             "..RRRRRR..", "..RRRRRR..", "..RRRRRR..", "..RRRRRR..",
                                             "..........", ".........."}));
}

TEST(Metafile, EmfBezierIsFlattened) {
    EmfBuilder b(12, 8);
    EmfSolid(b, kRed, false, kBlack);
    // One cubic curve: start, two control points, end. With the four on one line it must come out
    // as a plain thin line, columns 1 to 9, its end point (10, 5) left out.
    const U_POINT16 straight[] = {point16_set(1, 5), point16_set(4, 5), point16_set(7, 5),
                                  point16_set(10, 5)};
    const U_POINT16 arch[] = {point16_set(1, 3), point16_set(1, 0), point16_set(10, 0),
                              point16_set(10, 3)};
    b.Add(U_EMRPOLYBEZIER16_set(RectL(1, 5, 10, 5), 4, straight));
    b.Add(U_EMRPOLYBEZIER16_set(RectL(1, 0, 10, 3), 4, arch));
    const std::vector<std::string> art = Art(Decode(b.Finish()));
    EXPECT_EQ(art[5], ".KKKKKKKKK..");
    // The arch rises from (1, 3) to about y 0.75 in the middle and comes back down.
    EXPECT_EQ(art[3][1], 'K');
    // At the curve's middle, x = (1 + 3 + 30 + 10) / 8 = 5.5 and y = (3 + 0 + 0 + 3) / 8 = 0.75,
    // which is expected on row 0.
    EXPECT_EQ(art[0][5], 'K');
    // The pixel under the arch stays white although a red brush is selected: a Bezier record draws
    // its line and fills nothing.
    EXPECT_EQ(art[2][5], '.');
}

// A 2 x 1 DIB stretched over 4 x 2 logical units.
TEST(Metafile, StretchDibDrawsItsPixels) {
    // Two pixels of 3 bytes make 6, and a DIB row is padded to a multiple of 4, hence the image
    // size of 8.
    U_BITMAPINFOHEADER header = bitmapinfoheader_set(2, 1, 1, 24, U_BI_RGB, 8, 0, 0, 0, 0);
    PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
    const char pixels[8] = {0, 0, '\xff', '\xff', 0, 0, 0, 0};  // red, blue (BGR), padding
    const Bytes file = PlainWmf(8, 4, [&](WmfBuilder& b) {
        // Destination corner and size come first, then source corner and size. Each source pixel
        // becomes 2 x 2: red on columns 2 and 3, blue on 4 and 5, in rows 1 and 2.
        b.Add(U_WMRSTRETCHDIB_set(point16_set(2, 1), point16_set(4, 2), point16_set(0, 0),
                                  point16_set(2, 1), U_DIB_RGB_COLORS, U_SRCCOPY, info, 8, pixels));
    });
    // The info block belongs to this test and is read while the record is built, so it may go only
    // after PlainWmf has returned.
    std::free(info);
    EXPECT_EQ(Art(Decode(file)),
              (std::vector<std::string>{"........", "..RRBB..", "..RRBB..", "........"}));
}

// Through the kit's files: both kinds load as the metafile format; it cannot be written.
TEST(Metafile, LoadsThroughTheKitAndRefusesToBeWritten) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pagemoor-metafile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Bytes wmf = PlainWmf(12, 8, [](WmfBuilder& b) {
        WmfSolid(b, kRed, true);
        b.Add(U_WMRRECTANGLE_set(Rect16(0, 0, 13, 9)));
    });
    const Bytes emf = PlainEmf(12, 8, [](EmfBuilder& b) {
        EmfSolid(b, kRed, true);
        b.Add(U_EMRRECTANGLE_set(RectL(0, 0, 13, 9)));
    });
    for (const auto& [name, bytes] : {std::pair{"a.wmf", wmf}, std::pair{"a.emf", emf}}) {
        const std::string path = (folder / name).string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before Load opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        CxImage image;
        // There is one format value for both kinds, so the EMF is also loaded, and reported by
        // GetType(), as Wmf.
        ASSERT_OK(image.Load(path, ImageFormat::Wmf)) << name;
        EXPECT_EQ(image.GetType(), ImageFormat::Wmf) << name;
        EXPECT_EQ(image.GetWidth(), 12) << name;
        EXPECT_EQ(image.GetHeight(), 8) << name;
        // The last pixel of the 12 x 8 picture; the rectangle runs to 13 and 9 to reach it without
        // a pen.
        EXPECT_TRUE(IsRed(image, 11, 7)) << name;

        // Detected from the content when the caller names another format.
        CxImage detected;
        EXPECT_OK(detected.Load(path, ImageFormat::Png)) << name;

        const std::string out = (folder / (std::string(name) + ".out")).string();
        const Status saved = image.Save(out, ImageFormat::Wmf);
        EXPECT_FALSE(saved.ok()) << name;
        EXPECT_FALSE(saved.message().empty()) << name;
        // A refused save must not leave an empty or partial file behind either.
        EXPECT_FALSE(std::filesystem::exists(out)) << name;
        std::vector<std::uint8_t> encoded;
        // Encoding to memory is checked separately from saving, so both ways out have to refuse
        // and give a reason.
        const Status encodedStatus = image.Encode(ImageFormat::Wmf, encoded);
        EXPECT_FALSE(encodedStatus.ok()) << name;
        EXPECT_FALSE(encodedStatus.message().empty()) << name;
    }
    std::filesystem::remove_all(folder);
}

// Hostile files: each must be refused with a reason or drawn (in part) without harm.
struct HostileCase {
    std::string name;
    // Called inside the test, so a file is built only when its own case runs, not when the list of
    // cases is set up.
    std::function<Bytes()> make;
    // True demands an error with a message and no picture. False demands success and a valid
    // picture, even if damaged records had to be skipped; it does not mean that either outcome
    // will do.
    bool refused;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(MetafileHostile, RefusedOrDrawnSafely) {
    const HostileCase& c = GetParam();
    DecodeOptions options;
    // These cases run under the fuzzing limits instead of the defaults the other tests decode
    // with, so a case's outcome also depends on those values.
    options.limits = DecodeLimits::ForFuzzing();
    CxImage image;
    const Status decoded = codecs::DecodeMetafile(c.make(), options, image);
    if (c.refused) {
        EXPECT_FALSE(decoded.ok());
        // An error must not come with a half-drawn picture that a caller could take for the
        // result.
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(decoded.message().empty());
    } else {
        EXPECT_OK(decoded);
        EXPECT_TRUE(image.IsValid());
    }
}

// Takes the file by value and returns the changed copy. It overwrites four bytes at the offset,
// which must lie wholly inside the file; sizes in a WMF count 16-bit words, not bytes.
Bytes WithRecordSize(Bytes file, std::size_t offset, std::uint32_t words) {
    std::memcpy(file.data() + offset, &words, 4);
    return file;
}

// A plain WMF of 10 x 10 whose third record (after the window origin and extent) is patched.
Bytes WmfWithRectangle() {
    return PlainWmf(10, 10, [](WmfBuilder& b) { b.Add(U_WMRRECTANGLE_set(Rect16(1, 1, 5, 5))); });
}
// An 18-byte header, then two records of 10 bytes: size 4, function 2, two 16-bit numbers 4. The
// patched record thus starts at byte 38; a change to the records PlainWmf writes first has to be
// followed here.
constexpr std::size_t kWmfThirdRecord = 18 + 10 + 10;

Bytes EmfWithRectangle() {
    return PlainEmf(10, 10, [](EmfBuilder& b) { b.Add(U_EMRRECTANGLE_set(RectL(1, 1, 5, 5))); });
}
std::size_t EmfSecondRecord(const Bytes& file) {
    std::uint32_t size = 0;
    // An EMF record starts with its type and then its size, 4 bytes each. The header is itself the
    // first record, so its size is the offset of the second one.
    std::memcpy(&size, file.data() + 4, 4);
    return size;
}

// Two kinds of broken size come first: one reaching far past the end of the data, and one of zero,
// with which a reader stepping by size would stay on the same record for good.
INSTANTIATE_TEST_SUITE_P(
    Files, MetafileHostile,
    ::testing::Values(
        HostileCase{"WmfRecordPastEnd",
                    [] { return WithRecordSize(WmfWithRectangle(), kWmfThirdRecord, 0x10000); },
                    true},
        HostileCase{"WmfZeroSizedRecord",
                    [] { return WithRecordSize(WmfWithRectangle(), kWmfThirdRecord, 0); }, true},
        HostileCase{"EmfRecordPastEnd",
                    [] {
                        Bytes f = EmfWithRectangle();
                        const std::uint32_t size = 0x100000;
                        // The + 4 steps over the record's type to its size; 0x100000 bytes is 1
                        // MiB in a file far smaller than that.
                        std::memcpy(f.data() + EmfSecondRecord(f) + 4, &size, 4);
                        return f;
                    },
                    true},
        HostileCase{"EmfZeroSizedRecord",
                    [] {
                        Bytes f = EmfWithRectangle();
                        const std::uint32_t size = 0;
                        std::memcpy(f.data() + EmfSecondRecord(f) + 4, &size, 4);
                        return f;
                    },
                    true},
        // Without an end record, a few stray bytes too short for any record are not a fault
        // as long as the file is as long as its header says.
        HostileCase{"WmfTrailingBytes",
                    [] {
                        Bytes f = WmfWithRectangle();
                        // The end record is just a size and a function number, 6 bytes. The file
                        // shrinks from 58 bytes to 52, and the three stray bytes make it 55.
                        f.resize(f.size() - 6);
                        f.insert(f.end(), {0, 0, 0});
                        constexpr std::size_t kHeaderSizeField = 6;  // in 16-bit words
                        // The header's size must be written anew, as Finish() had put 29 words
                        // there. 55 / 2 rounds down to 27 words, or 54 bytes, so the file is no
                        // shorter than it claims.
                        return WithRecordSize(f, kHeaderSizeField,
                                              static_cast<std::uint32_t>(f.size() / 2));
                    },
                    false},
        // The same file shorter than its header says has lost records: refused.
        HostileCase{"WmfCutBetweenRecords",
                    [] {
                        Bytes f = WmfWithRectangle();
                        // The header still says 29 words, 58 bytes, while 52 are left; that
                        // difference is what sets this case apart from the one above.
                        f.resize(f.size() - 6);
                        return f;
                    },
                    true},
        HostileCase{"EmfCutBetweenRecords",
                    [] {
                        Bytes f = EmfWithRectangle();
                        // The header's byte count still includes these 20 bytes, so it no longer
                        // matches the data.
                        f.resize(f.size() - 20);  // the end-of-file record
                        return f;
                    },
                    true},
        HostileCase{"WmfHugeWindowExtent",
                    [] { return PlainWmf(32767, 32767, [](WmfBuilder&) {}); }, true},
        HostileCase{"EmfHugeFrame",
                    [] {
                        // 2000000000 hundredths of a millimetre at 100 pixels a millimetre ask for
                        // 2000000000 pixels a side. One side still fits a signed 32-bit number;
                        // the area does not.
                        return EmfBuilder(RectL(0, 0, 10, 10), RectL(0, 0, 2000000000, 2000000000),
                                          sizel_set(1000, 1000), sizel_set(10, 10))
                            .Finish();
                    },
                    true},
        HostileCase{"WmfWithoutWindowExtent",
                    [] {
                        // Uses the builder directly because PlainWmf would add the window records.
                        // With neither a bounding box nor an extent, nothing in the file gives the
                        // picture a size.
                        WmfBuilder b(0, 0, 0);
                        b.Add(U_WMRRECTANGLE_set(Rect16(1, 1, 5, 5)));
                        return b.Finish();
                    },
                    true},
        // A polygon claiming 65535 points in a record that holds three.
        HostileCase{
            "WmfAbsurdPointCount",
            [] {
                const U_POINT16 pts[] = {point16_set(1, 1), point16_set(5, 1), point16_set(5, 5)};
                Bytes f = PlainWmf(10, 10, [&](WmfBuilder& b) { b.Add(U_WMRPOLYGON_set(3, pts)); });
                const std::uint16_t count = 65535;
                // The count follows the record's 4-byte size and 2-byte function number. The
                // record's own size stays right, so only comparing the count with it reveals the
                // fault; the picture must still come out.
                std::memcpy(f.data() + kWmfThirdRecord + 6, &count, 2);
                return f;
            },
            false},
        HostileCase{
            "EmfAbsurdPointCount",
            [] {
                const U_POINTL pts[] = {pointl_set(1, 1), pointl_set(5, 1), pointl_set(5, 5)};
                Bytes f = PlainEmf(10, 10, [&](EmfBuilder& b) {
                    b.Add(U_EMRPOLYGON_set(RectL(1, 1, 5, 5), 3, pts));
                });
                const std::uint32_t count = 0x40000000;
                // Type and size take 8 bytes and the bounds 16, so the count is at 24. At 8 bytes
                // a point, 0x40000000 points need 2^33 bytes, which wraps to 0 in 32 bits: a
                // length check multiplied in 32 bits would let it pass.
                std::memcpy(f.data() + EmfSecondRecord(f) + 24, &count, 4);
                return f;
            },
            false},
        HostileCase{"ObjectIndexOutsideTheTable",
                    [] {
                        return PlainWmf(10, 10, [](WmfBuilder& b) {
                            // The header declares 8 objects. Selecting and deleting a slot far
                            // beyond them must leave the table alone, and decoding goes on to the
                            // rectangle.
                            b.Add(U_WMRSELECTOBJECT_set(60000));
                            b.Add(U_WMRDELETEOBJECT_set(60000));
                            b.Add(U_WMRRECTANGLE_set(Rect16(1, 1, 5, 5)));
                        });
                    },
                    false},
        HostileCase{"EmfObjectIndexOutsideTheTable",
                    [] {
                        return PlainEmf(10, 10, [](EmfBuilder& b) {
                            // EMF records name the slot to create, so here it is the creation
                            // itself that points outside the table, with an index that does not
                            // even fit the header's 16-bit handle count.
                            b.Add(U_EMRCREATEPEN_set(
                                70000, logpen_set(U_PS_SOLID, point32_set(1, 0), kRed)));
                            b.Add(U_EMRSELECTOBJECT_set(70000));
                            b.Add(U_EMRRECTANGLE_set(RectL(1, 1, 5, 5)));
                        });
                    },
                    false},
        HostileCase{"ManySavedStates",
                    [] {
                        return PlainWmf(10, 10, [](WmfBuilder& b) {
                            for (int i = 0; i < 20000; ++i) {
                                b.Add(U_WMRSAVEDC_set());
                            }
                            // The two ends of the 16-bit range. A negative number counts back from
                            // the current state and a positive one names a saved state directly;
                            // with 20000 saves in the file, both ask for one that does not exist.
                            b.Add(U_WMRRESTOREDC_set(-32768));
                            b.Add(U_WMRRESTOREDC_set(32767));
                        });
                    },
                    false},
        // Thousands of full-page ellipses with a wide pen: the drawing budget ends it.
        HostileCase{"EndlessDrawing",
                    [] {
                        return PlainWmf(4000, 1000, [](WmfBuilder& b) {
                            b.Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_SOLID, 200, kRed)));
                            b.Add(U_WMRSELECTOBJECT_set(0));
                            for (int i = 0; i < 5000; ++i) {
                                // Each ellipse is 60000 units across and covers the whole 4000 x
                                // 1000 picture. Drawn in full, 5000 of them would mean 20 billion
                                // pixels, yet the case expects success and a valid picture, not an
                                // error.
                                b.Add(U_WMRELLIPSE_set(Rect16(-30000, -30000, 30000, 30000)));
                            }
                        });
                    },
                    false}),
    test::CaseName());

}  // namespace
}  // namespace pagemoor
