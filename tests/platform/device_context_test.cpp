/*
 * Draws into small memory bitmaps through DeviceContext, reads the pixels back and compares them
 * with a model worked out in the test. Fills, lines and blits are checked exactly; text is checked
 * through the bounding box of its ink, because antialiasing leaves the exact pixels open. The
 * helpers below supply white pages, repeatable noise and those boxes. Contexts over a recording, a
 * PDF writer or a caller's image cover the cases without a bitmap of their own. The remaining
 * tests cover device capabilities, font choice and MulDiv.
 */
#include "platform/device_context.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
// What GetPixel gives when there is no pixel to read, as on an empty context or one over a
// recording.
constexpr ColorRef kInvalid = 0xFFFFFFFFu;

// A memory context painted white, the way a page starts.
std::unique_ptr<DeviceContext> WhiteContext(int w, int h) {
    // A new memory bitmap starts black, so the white has to be painted before black lines or text
    // can show.
    auto dc = std::make_unique<DeviceContext>(w, h);
    dc->FillRect({0, 0, w, h}, Brush::White());
    return dc;
}

// Deterministic noise: every pixel a different-looking opaque colour.
QImage Noise(int w, int h, std::uint32_t seed) {
    QImage image(w, h, QImage::Format_RGB32);
    std::uint32_t state = seed;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The unsigned product wraps modulo 2^32 by definition, so one seed gives the same
            // picture on every machine. The shift takes the upper 24 bits, which vary better than
            // the low ones of such a generator, and the top byte is set to make the pixel opaque.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    return image;
}

// The bounding box of the pixels that differ from `background`.
QRect InkBounds(const DeviceContext& dc, ColorRef background) {
    // A null QRect united with another gives the other, so the first differing pixel starts the
    // box. Without one the result stays QRect(), which several tests compare against.
    QRect bounds;
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            if (dc.GetPixel(x, y) != background) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The bounding box of the clearly dark pixels: the body of black text on white, without the
// faint edge pixels that antialiasing may put a pixel beyond the cell.
QRect DarkBounds(const DeviceContext& dc, QRect area = QRect(0, 0, INT_MAX, INT_MAX)) {
    // The default area is larger than any bitmap; cutting it down keeps GetPixel inside. If
    // nothing is left, right lies before left and the loops do not run.
    area &= QRect(0, 0, dc.Width(), dc.Height());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Green alone stands for brightness, which is enough for black text on a white page,
            // where the three channels fall together.
            if (GreenOf(dc.GetPixel(x, y)) < 128) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

bool HasInk(const DeviceContext& dc, const QRect& area, ColorRef background) {
    // Compares the box around all the ink with the area. A false answer therefore proves the area
    // empty, while a true one says that the box reaches into it.
    return InkBounds(dc, background).intersects(area);
}

// --- FillRect --------------------------------------------------------------------------------

struct FillCase {
    const char* name;
    // Given as left, top, right, bottom, with right and bottom excluded, while QRect takes x, y,
    // width and height: {2, 3, 7, 9} covers QRect(2, 3, 5, 6).
    CRect rect;
    QRect covered;  // the pixels the fill must cover on a 20 x 20 bitmap
};

// GoogleTest finds this overload by its argument type and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceContextFillRect : public testing::TestWithParam<FillCase> {};

TEST_P(DeviceContextFillRect, CoversLeftTopUpToButExcludingRightBottom) {
    const FillCase& c = GetParam();
    DeviceContext dc(20, 20);
    dc.FillRect(c.rect, Brush::Solid(kRed));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Every pixel is checked, so a fill that is one row short and one that spills over
            // both fail. Pixels outside must keep the black of a new bitmap.
            ASSERT_EQ(dc.GetPixel(x, y), c.covered.contains(x, y) ? kRed : kBlack)
                << "at " << x << "," << y;
        }
    }
}

// The extreme rectangle is 2^32 - 1 wide, more than an int can hold, so the clipping has to work
// on the edges and not on an int width. Zero width and swapped edges must leave the bitmap
// untouched.
INSTANTIATE_TEST_SUITE_P(
    DeviceContext, DeviceContextFillRect,
    testing::Values(
        FillCase{"Inside", {2, 3, 7, 9}, QRect(2, 3, 5, 6)},
        FillCase{"OnePixel", {4, 4, 5, 5}, QRect(4, 4, 1, 1)},
        FillCase{"OverTopLeftEdge", {-5, -5, 3, 2}, QRect(0, 0, 3, 2)},
        FillCase{"OverBottomRightEdge", {18, 17, 40, 40}, QRect(18, 17, 2, 3)},
        FillCase{"ExtremeCoordinates", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, QRect(0, 0, 20, 20)},
        FillCase{"ZeroWidth", {4, 4, 4, 9}, QRect()}, FillCase{"Inverted", {7, 3, 2, 9}, QRect()}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- Hatch brush -----------------------------------------------------------------------------

TEST(DeviceContextHatch, CellDiagonalsStartAtTheBrushOrigin) {
    struct Probe {
        CPoint origin;
        int x, y;
        bool line;
    };
    // The pattern repeats every 8 pixels from the origin, with a line where the cell coordinates
    // are equal or add up to 7. Origin (3, 5) puts pixel (10, 5) at cell (7, 0), on a line. Origin
    // (11, 13) means the same as (3, 5), since both differ by 8, so (4, 6) is cell (1, 1), also on
    // a line.
    const Probe probes[] = {
        {{0, 0}, 0, 0, true},   {{0, 0}, 5, 5, true},    {{0, 0}, 7, 0, true},
        {{0, 0}, 3, 4, true},   {{0, 0}, 9, 9, true},    {{0, 0}, 15, 8, true},
        {{0, 0}, 1, 0, false},  {{0, 0}, 2, 3, false},   {{0, 0}, 8, 9, false},
        {{3, 5}, 3, 5, true},   {{3, 5}, 10, 5, true},   {{3, 5}, 4, 6, true},
        {{3, 5}, 0, 0, false},  {{3, 5}, 4, 5, false},   {{11, 13}, 4, 6, true},
        {{11, 13}, 3, 5, true}, {{11, 13}, 4, 5, false},
    };
    for (const Probe& p : probes) {
        DeviceContext dc(24, 24);
        // The origin has to be set before the fill, because the pattern is placed while it is
        // painted.
        dc.SetBrushOrg(p.origin);
        dc.FillRect({0, 0, 24, 24}, Brush::DiagonalCross(kBlue));
        // The bitmap was black, so white gaps show that a fresh context paints the background
        // between hatch lines, and that this background is white.
        EXPECT_EQ(dc.GetPixel(p.x, p.y), p.line ? kBlue : kWhite)
            << "origin " << p.origin.x << "," << p.origin.y << " pixel " << p.x << "," << p.y;
    }
}

TEST(DeviceContextHatch, NeighbouringFillsJoinSeamlessly) {
    for (const CPoint origin : {CPoint{0, 0}, CPoint{3, 5}, CPoint{-2, 7}}) {
        DeviceContext whole(40, 40);
        whole.SetBrushOrg(origin);
        whole.FillRect({0, 0, 40, 40}, Brush::DiagonalCross(kBlue));

        DeviceContext pieces(40, 40);
        pieces.SetBrushOrg(origin);
        // The three pieces cover the square once: a left strip, then the upper and lower parts of
        // the rest. Their seams at 13 and 17 are not multiples of 8, so a pattern that started at
        // each rectangle's own corner would break there.
        pieces.FillRect({0, 0, 13, 40}, Brush::DiagonalCross(kBlue));
        pieces.FillRect({13, 0, 40, 17}, Brush::DiagonalCross(kBlue));
        pieces.FillRect({13, 17, 40, 40}, Brush::DiagonalCross(kBlue));
        EXPECT_EQ(*pieces.Bitmap(), *whole.Bitmap()) << "origin " << origin.x << "," << origin.y;
    }
}

TEST(DeviceContextHatch, OriginShiftsThePatternByItsOffset) {
    DeviceContext plain(40, 40);
    plain.FillRect({0, 0, 40, 40}, Brush::DiagonalCross(kBlue));
    DeviceContext shifted(40, 40);
    shifted.SetBrushOrg({3, 5});
    shifted.FillRect({0, 0, 40, 40}, Brush::DiagonalCross(kBlue));
    // Without this check an ignored origin would show up merely as pixel differences further down.
    // The loops then start at 5 and 3, which keeps x - 3 and y - 5 inside the plain bitmap.
    EXPECT_NE(*shifted.Bitmap(), *plain.Bitmap());
    for (int y = 5; y < 40; ++y) {
        for (int x = 3; x < 40; ++x) {
            ASSERT_EQ(shifted.GetPixel(x, y), plain.GetPixel(x - 3, y - 5)) << x << "," << y;
        }
    }
}

class DeviceContextHatchGaps : public testing::TestWithParam<BackgroundMode> {};

TEST_P(DeviceContextHatchGaps, TakeTheBackgroundOnlyInOpaqueMode) {
    const bool opaque = GetParam() == BackgroundMode::Opaque;
    DeviceContext dc(16, 16);
    // Red lies underneath so that the three outcomes can be told apart: blue lines, green gaps
    // painted in opaque mode, and red gaps left alone in transparent mode.
    dc.FillRect({0, 0, 16, 16}, Brush::Solid(kRed));
    dc.SetBkColor(kGreen);
    dc.SetBkMode(GetParam());
    dc.FillRect({0, 0, 16, 16}, Brush::DiagonalCross(kBlue));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool line = x % 8 == y % 8 || x % 8 + y % 8 == 7;
            ASSERT_EQ(dc.GetPixel(x, y), line ? kBlue : opaque ? kGreen : kRed) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceContext, DeviceContextHatchGaps,
                         testing::Values(BackgroundMode::Opaque, BackgroundMode::Transparent),
                         [](const auto& tp) {
                             return tp.param == BackgroundMode::Opaque ? "Opaque" : "Transparent";
                         });

// --- Rectangle -------------------------------------------------------------------------------

struct RectangleCase {
    const char* name;
    std::optional<Pen> pen;  // nullopt: the fresh context's own
    std::optional<Brush> brush;
    CRect rect;
    ColorRef outline;   // colour of the outline pixels (with a pen)
    ColorRef interior;  // colour of the inside, or of the filled area without a pen
};

void PrintTo(const RectangleCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceContextRectangle : public testing::TestWithParam<RectangleCase> {};

TEST_P(DeviceContextRectangle, OutlineOnTheEdgeColumnsAndRowsBrushInside) {
    const RectangleCase& c = GetParam();
    DeviceContext dc(20, 20);
    dc.FillRect({0, 0, 20, 20}, Brush::Solid(kGreen));
    // A case without a pen or brush selects nothing, so it tests what a fresh context brings
    // along: a black pen and a white brush.
    if (c.pen) {
        dc.SelectPen(*c.pen);
    }
    if (c.brush) {
        dc.SelectBrush(*c.brush);
    }
    dc.Rectangle(c.rect);
    const CRect r = c.rect;
    // A missing pen counts as having one, because the fresh context's own pen draws an outline.
    const bool hasPen = !c.pen || c.pen->style != PenStyle::Null;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ColorRef expected = kGreen;
            if (!r.IsEmpty() && hasPen) {
                const bool inOuter = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // For {3, 4, 12, 10} the outline lies on columns 3 and 11 and rows 4 and 9, and
                // the brush fills columns 4 to 10 of rows 5 to 8. A rectangle two pixels wide has
                // no column between its edges and is all outline.
                const bool inInner = x > r.left && x < r.right - 1 && y > r.top && y < r.bottom - 1;
                expected = inInner ? c.interior : inOuter ? c.outline : kGreen;
            } else if (!r.IsEmpty()) {
                // With a null pen the fill stops one pixel earlier on the right and at the bottom:
                // {3, 4, 12, 10} covers columns 3 to 10 and rows 4 to 8. This differs from
                // FillRect, which would reach column 11 and row 9.
                const bool filled =
                    x >= r.left && x < r.right - 1 && y >= r.top && y < r.bottom - 1;
                expected = filled ? c.interior : kGreen;
            }
            ASSERT_EQ(dc.GetPixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

// The hollow brush expects green inside because that is the colour painted before the rectangle.
// In the empty case left is 12 and right is 3, so neither outline nor fill may appear.
INSTANTIATE_TEST_SUITE_P(
    DeviceContext, DeviceContextRectangle,
    testing::Values(
        RectangleCase{"FreshContextBlackPenWhiteBrush", {}, {}, {3, 4, 12, 10}, kBlack, kWhite},
        RectangleCase{"RedPenBlueBrush",
                      Pen{PenStyle::Solid, 1, kRed},
                      Brush::Solid(kBlue),
                      {0, 0, 20, 20},
                      kRed,
                      kBlue},
        RectangleCase{"HollowBrushKeepsInside",
                      Pen{PenStyle::Solid, 1, kRed},
                      Brush::Hollow(),
                      {5, 5, 15, 8},
                      kRed,
                      kGreen},
        RectangleCase{"TwoPixelsIsAllOutline",
                      Pen{PenStyle::Solid, 1, kRed},
                      Brush::Solid(kBlue),
                      {5, 5, 7, 7},
                      kRed,
                      kBlue},
        RectangleCase{"NullPenFillsOneLessRightAndBottom",
                      Pen::Null(),
                      Brush::Solid(kBlue),
                      {3, 4, 12, 10},
                      kBlack,
                      kBlue},
        RectangleCase{"EmptyDrawsNothing",
                      Pen{PenStyle::Solid, 1, kRed},
                      Brush::Solid(kBlue),
                      {12, 4, 3, 10},
                      kRed,
                      kBlue}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- Polyline --------------------------------------------------------------------------------

TEST(DeviceContextPolyline, DottedMarginGuideLiesOnTheRectangleInRunsOfThree) {
    const int left = 5, top = 4, right = 30, bottom = 20;
    auto dc = WhiteContext(40, 30);
    dc->SelectPen(Pen::Dotted(kBlack));
    dc->Polyline({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});

    // The outline pixels in drawing order, each segment without its end point.
    std::vector<QPoint> path;
    // Each loop leaves out its segment's end point, which the next segment starts with, so every
    // corner is counted once: 25 + 16 + 25 + 16 = 82 pixels.
    for (int x = left; x < right; ++x) {
        path.emplace_back(x, top);
    }
    for (int y = top; y < bottom; ++y) {
        path.emplace_back(right, y);
    }
    for (int x = right; x > left; --x) {
        path.emplace_back(x, bottom);
    }
    for (int y = bottom; y > top; --y) {
        path.emplace_back(left, y);
    }
    QImage onPath(40, 30, QImage::Format_Mono);
    onPath.fill(0);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Three pixels on and three off, counted along the whole outline. The count runs on round
        // the corners: the second segment starts with pixel 25, and 25 % 6 = 1, so that corner is
        // black. A pattern restarted at each segment would drift from this.
        const bool dot = i % 6 < 3;
        EXPECT_EQ(dc->GetPixel(path[i].x(), path[i].y()), dot ? kBlack : kWhite)
            << "outline pixel " << i << " at " << path[i].x() << "," << path[i].y();
        onPath.setPixel(path[i], 1);
    }
    // Whatever is not marked as outline must still be white, which catches dots beside the path.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (onPath.pixelIndex(x, y) == 0) {
                ASSERT_EQ(dc->GetPixel(x, y), kWhite) << "off the outline at " << x << "," << y;
            }
        }
    }
}

struct LineCase {
    const char* name;
    CPoint from, to;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceContextStraightLine : public testing::TestWithParam<LineCase> {};

// Axis-parallel and diagonal lines: exactly the pixels from the start up to the end, which is
// not drawn, and nothing else.
TEST_P(DeviceContextStraightLine, CoversItsPixelsButNotTheEndPoint) {
    const LineCase& c = GetParam();
    auto dc = WhiteContext(20, 20);
    dc->SelectPen(Pen{PenStyle::Solid, 1, kRed});
    dc->Polyline({c.from, c.to});
    const int dx = c.to.x - c.from.x;
    const int dy = c.to.y - c.from.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    QImage expected(20, 20, QImage::Format_RGB32);
    expected.fill(Qt::white);
    // For level, upright and 45-degree lines the longer side is the number of pixels. From (18, 3)
    // to (5, 16) that is 13, from (18, 3) to (6, 15). The two comparisons give each coordinate its
    // sign, and equal points give no steps and an empty picture.
    for (int i = 0; i < steps; ++i) {
        expected.setPixel(c.from.x + i * (dx > 0) - i * (dx < 0),
                          c.from.y + i * (dy > 0) - i * (dy < 0), qRgb(255, 0, 0));
    }
    EXPECT_EQ(*dc->Bitmap(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceContext, DeviceContextStraightLine,
    testing::Values(LineCase{"Right", {2, 5}, {15, 5}}, LineCase{"Left", {15, 5}, {2, 5}},
                    LineCase{"Down", {7, 1}, {7, 18}}, LineCase{"Up", {7, 18}, {7, 1}},
                    LineCase{"DownRight", {1, 2}, {16, 17}}, LineCase{"UpLeft", {16, 17}, {1, 2}},
                    LineCase{"DownLeft", {18, 3}, {5, 16}},
                    LineCase{"SinglePointDrawsNothing", {5, 5}, {5, 5}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(DeviceContextPolyline, ShallowLineHasOnePixelPerColumnNearTheTrueLine) {
    auto dc = WhiteContext(20, 20);
    dc->Polyline({{1, 2}, {14, 7}});
    for (int x = 0; x < 20; ++x) {
        int hits = 0;
        for (int y = 0; y < 20; ++y) {
            if (dc->GetPixel(x, y) == kBlack) {
                ++hits;
                // Both sides are multiplied by 13 to avoid a division, so the limit is half a
                // pixel from the line with slope 5/13. In column 5, y = 4 gives |26 - 20| = 6 and
                // passes, while y = 3 gives |13 - 20| = 7 and fails.
                EXPECT_LE(std::abs((y - 2) * 13.0 - (x - 1) * 5.0), 13.0 / 2) << x << "," << y;
            }
        }
        // Columns 1 to 13 hold one pixel each; column 14 is the end point and stays empty.
        EXPECT_EQ(hits, x >= 1 && x < 14 ? 1 : 0) << "column " << x;
    }
}

TEST(DeviceContextPolyline, HugeCoordinatesAreClippedToTheBitmap) {
    auto dc = WhiteContext(20, 20);
    // The differences here, 4000000000 and below 2^32 - 1, do not fit in an int. Clipping must
    // also keep the line in place: the visible part still has to run exactly through x == y.
    dc->Polyline({{-2000000000, -2000000000}, {2000000000, 2000000000}});
    dc->Polyline({{INT_MIN, 3}, {INT_MAX, 3}});
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(dc->GetPixel(x, y), x == y || y == 3 ? kBlack : kWhite) << x << "," << y;
        }
    }
}

// --- Clipping --------------------------------------------------------------------------------

struct ClipCase {
    const char* name;
    std::function<void(DeviceContext&)> clip;
    // Sample points: those in drawn must turn red under each kind of drawing, those in kept must
    // stay black. The useful ones sit on both sides of a region's edge.
    std::vector<QPoint> drawn, kept;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

enum class Drawing { Fill, Blit, Lines, Image };

const char* DrawingName(Drawing drawing) {
    switch (drawing) {
    case Drawing::Fill:
        return "Fill";
    case Drawing::Blit:
        return "Blit";
    case Drawing::Lines:
        return "Lines";
    case Drawing::Image:
        return "Image";
    }
    // Reached by no enumerator; it gives the function a return value on the path after the switch.
    return "";
}

class DeviceContextClip : public testing::TestWithParam<std::tuple<ClipCase, Drawing>> {};

// Each drawing covers the whole 20 x 20 bitmap in red when nothing clips it.
TEST_P(DeviceContextClip, DrawingReachesOnlyTheClipRegion) {
    const auto& [c, drawing] = GetParam();
    DeviceContext dc(20, 20);
    // The region is set on the target before drawing. In the blit case the source is a separate
    // context without a region, so just the target's clipping counts.
    c.clip(dc);
    switch (drawing) {
    case Drawing::Fill:
        dc.FillRect({0, 0, 20, 20}, Brush::Solid(kRed));
        break;
    case Drawing::Blit: {
        DeviceContext red(20, 20);
        red.FillRect({0, 0, 20, 20}, Brush::Solid(kRed));
        EXPECT_TRUE(dc.BitBlt(0, 0, 20, 20, red, 0, 0));
        break;
    }
    case Drawing::Lines:
        dc.SelectPen(Pen{PenStyle::Solid, 1, kRed});
        for (int y = 0; y < 20; ++y) {
            // A line leaves out its end point, so it has to run to 20 to colour column 19.
            dc.Polyline({{0, y}, {20, y}});
        }
        break;
    case Drawing::Image: {
        // Four pixels are stretched over twenty; one solid colour stays exactly red however the
        // scaling samples it.
        QImage red(4, 4, QImage::Format_ARGB32);
        red.fill(qRgb(255, 0, 0));
        dc.DrawImage({0, 0, 20, 20}, red);
        break;
    }
    }
    for (const QPoint& p : c.drawn) {
        EXPECT_EQ(dc.GetPixel(p.x(), p.y()), kRed) << "drawn at " << p.x() << "," << p.y();
    }
    for (const QPoint& p : c.kept) {
        EXPECT_EQ(dc.GetPixel(p.x(), p.y()), kBlack) << "kept at " << p.x() << "," << p.y();
    }
}

const ClipCase kClipCases[] = {
    {"SelectRect",
     [](DeviceContext& dc) {
         dc.SelectClipRect(CRect{5, 5, 15, 15});
     },
     {{5, 5}, {14, 14}, {10, 5}},
     {{4, 10}, {15, 15}, {14, 15}, {0, 0}}},
    {"IntersectWithoutRegionIsTheRect",
     [](DeviceContext& dc) {
         // With no region set, intersecting makes the rectangle itself the region, as if the
         // previous region were the whole bitmap.
         dc.IntersectClipRect({0, 0, 10, 10});
     },
     {{0, 0}, {9, 9}},
     {{10, 9}, {9, 10}, {19, 19}}},
    {"IntersectNarrows",
     [](DeviceContext& dc) {
         dc.SelectClipRect(CRect{0, 0, 10, 10});
         dc.IntersectClipRect({5, 5, 20, 20});
     },
     {{5, 5}, {9, 9}},
     {{4, 4}, {10, 10}, {15, 15}}},
    {"ExcludeWithoutRegionLeavesTheRest",
     [](DeviceContext& dc) {
         dc.ExcludeClipRect({5, 5, 15, 15});
     },
     {{0, 0}, {4, 10}, {15, 15}, {19, 19}},
     {{5, 5}, {14, 14}}},
    {"ExcludeFromRegion",
     [](DeviceContext& dc) {
         dc.SelectClipRect(CRect{0, 0, 10, 10});
         dc.ExcludeClipRect({5, 0, 10, 10});
     },
     {{0, 0}, {4, 9}},
     {{5, 0}, {9, 9}, {12, 12}}},
    {"SelectNothingRemovesTheRegion",
     [](DeviceContext& dc) {
         dc.SelectClipRect(CRect{0, 0, 2, 2});
         // No rectangle removes the region and drawing reaches the whole bitmap again. An empty
         // rectangle, as in the last case, is the opposite: it stays a region and lets nothing
         // through.
         dc.SelectClipRect(std::nullopt);
     },
     {{0, 0}, {19, 19}, {10, 3}},
     {}},
    {"EmptyRectClipsEverything",
     [](DeviceContext& dc) {
         dc.SelectClipRect(CRect{5, 5, 5, 9});
     },
     {},
     {{0, 0}, {5, 5}, {19, 19}}},
};

// Seven regions with four kinds of drawing make 28 tests, named by joining both parts, as in
// SelectRectFill. The joined names must stay unique, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(DeviceContext, DeviceContextClip,
                         testing::Combine(testing::ValuesIn(kClipCases),
                                          testing::Values(Drawing::Fill, Drawing::Blit,
                                                          Drawing::Lines, Drawing::Image)),
                         [](const auto& tp) {
                             return std::string(std::get<0>(tp.param).name) +
                                    DrawingName(std::get<1>(tp.param));
                         });

TEST(DeviceContextClip, TextStaysOutOfExcludedArea) {
    auto dc = WhiteContext(200, 60);
    dc->ExcludeClipRect({0, 0, 40, 60});
    // The text starts inside the excluded strip, and NoClip switches off the clipping to its own
    // rectangle, so the excluded region alone keeps the ink out.
    dc->DrawText(QStringLiteral("WWWWWWWWWW"), {0, 0, 200, 60}, dt::SingleLine | dt::NoClip);
    EXPECT_FALSE(HasInk(*dc, QRect(0, 0, 40, 60), kWhite));
    EXPECT_TRUE(HasInk(*dc, QRect(40, 0, 160, 60), kWhite));
}

// --- Blits -----------------------------------------------------------------------------------

// A rotated picture is put onto a page through a mask: T ^= C; T &= B; T ^= C, where B is black
// inside the turned shape and white outside, and C is the page with the picture drawn in.
TEST(DeviceContextBlit, XorAndXorPutsThePictureInsideTheMaskOnly) {
    const int w = 64, h = 48;
    const int ox = 10, oy = 7;  // where the composed area lies on the page
    // The page is 20 pixels larger than the composed area, which lies at unequal offsets, so
    // swapped or missing offsets show and the border proves that nothing spills over.
    DeviceContext page(w + 20, h + 20);
    page.SelectBitmap(Noise(w + 20, h + 20, 7));
    const QImage before = page.Bitmap()->copy();

    QImage maskImage(w, h, QImage::Format_RGB32);
    maskImage.fill(Qt::white);
    {
        // QPainter draws without antialiasing unless asked, so the mask holds pure black and pure
        // white. A grey edge pixel would pass some bits and block others in the SrcAnd step.
        QPainter p(&maskImage);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(30, 2), QPoint(61, 20), QPoint(35, 45), QPoint(3, 27)}));
    }
    auto mask = page.CreateCompatible(w, h);
    mask->SelectBitmap(maskImage);

    auto picture = page.CreateCompatible(w, h);
    // The composed picture has to start as a copy of the page under it, since outside the shape
    // both must cancel out.
    ASSERT_TRUE(picture->BitBlt(0, 0, w, h, page, ox, oy));
    const QImage art = Noise(w, h, 99);
    QImage composed = picture->Bitmap()->copy();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (maskImage.pixel(x, y) == qRgb(0, 0, 0)) {
                composed.setPixel(x, y, art.pixel(x, y));
            }
        }
    }
    picture->SelectBitmap(composed);

    // The first step leaves page ^ picture. The mask turns this to 0 inside and keeps it outside,
    // and the last step gives the picture inside and the page again outside. With page 0x0F and
    // picture 0x3C the first step gives 0x33; inside, 0 ^ 0x3C is 0x3C, and outside, 0x33 ^ 0x3C
    // is back to 0x0F. The order of the three calls matters.
    ASSERT_TRUE(page.BitBlt(ox, oy, w, h, *picture, 0, 0, RasterOp::SrcInvert));
    ASSERT_TRUE(page.BitBlt(ox, oy, w, h, *mask, 0, 0, RasterOp::SrcAnd));
    ASSERT_TRUE(page.BitBlt(ox, oy, w, h, *picture, 0, 0, RasterOp::SrcInvert));

    const QImage& after = *page.Bitmap();
    for (int y = 0; y < h + 20; ++y) {
        for (int x = 0; x < w + 20; ++x) {
            const bool inArea = x >= ox && x < ox + w && y >= oy && y < oy + h;
            const bool inside = inArea && maskImage.pixel(x - ox, y - oy) == qRgb(0, 0, 0);
            const QRgb want = inside ? composed.pixel(x - ox, y - oy) : before.pixel(x, y);
            ASSERT_EQ(after.pixel(x, y), want)
                << (inside ? "inside" : "outside") << " at " << x << "," << y;
        }
    }
}

struct RopCase {
    const char* name;
    RasterOp op;
    // Worked out byte by byte: for SrcInvert 0x56 ^ 0x0F is 0x59, for SrcAnd 0x56 & 0x0F is 0x06,
    // and NotSrcCopy ignores the destination, so 0x56 becomes 0xA9.
    ColorRef expected;  // for source 0x563412 onto destination 0x0FF0F0
};

void PrintTo(const RopCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceContextRasterOp : public testing::TestWithParam<RopCase> {};

TEST_P(DeviceContextRasterOp, CombinesTheColourBitsAndStaysOpaque) {
    DeviceContext src(4, 4);
    src.FillRect({0, 0, 4, 4}, Brush::Solid(0x563412));
    DeviceContext dst(4, 4);
    dst.FillRect({0, 0, 4, 4}, Brush::Solid(0x0FF0F0));
    // Writes just the middle four pixels, so the corners show whether the operation stayed inside
    // its rectangle.
    ASSERT_TRUE(dst.BitBlt(1, 1, 2, 2, src, 0, 0, GetParam().op));
    EXPECT_EQ(dst.GetPixel(1, 1), GetParam().expected);
    EXPECT_EQ(dst.GetPixel(2, 2), GetParam().expected);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x0FF0F0u);
    EXPECT_EQ(dst.GetPixel(3, 3), 0x0FF0F0u);
    // Applied to the alpha bytes too, the exclusive or of two opaque pixels and the inversion of
    // one would both give 0, so the alpha has to be kept at 255 apart from the colours.
    EXPECT_EQ(qAlpha(dst.Bitmap()->pixel(1, 1)), 255);
}

INSTANTIATE_TEST_SUITE_P(DeviceContext, DeviceContextRasterOp,
                         testing::Values(RopCase{"SrcCopy", RasterOp::SrcCopy, 0x563412},
                                         RopCase{"SrcInvert", RasterOp::SrcInvert, 0x59C4E2},
                                         RopCase{"SrcAnd", RasterOp::SrcAnd, 0x063010},
                                         RopCase{"NotSrcCopy", RasterOp::NotSrcCopy, 0xA9CBED}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST(DeviceContextBlit, SourcePartlyOutsideCopiesOnlyWhatExists) {
    DeviceContext src(10, 10);
    src.FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    DeviceContext dst(20, 20);
    // Starting at (5, 5) leaves 5 x 5 source pixels for a 20 x 20 target. The call still succeeds,
    // and the target beyond them keeps its black and is not filled.
    ASSERT_TRUE(dst.BitBlt(0, 0, 20, 20, src, 5, 5));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(dst.GetPixel(x, y), x < 5 && y < 5 ? kRed : kBlack) << x << "," << y;
        }
    }
    // Source column -4 lands on 12: the source begins at 16.
    ASSERT_TRUE(dst.BitBlt(12, 12, 10, 10, src, -4, -4));
    EXPECT_EQ(dst.GetPixel(16, 16), kRed);
    EXPECT_EQ(dst.GetPixel(19, 19), kRed);
    EXPECT_EQ(dst.GetPixel(15, 15), kBlack);
    EXPECT_EQ(dst.GetPixel(16, 15), kBlack);
}

TEST(DeviceContextBlit, NonPositiveSizesDrawNothingAndFail) {
    DeviceContext src(10, 10);
    src.FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    DeviceContext dst(10, 10);
    EXPECT_FALSE(dst.BitBlt(0, 0, 0, 5, src, 0, 0));
    EXPECT_FALSE(dst.BitBlt(0, 0, 5, -5, src, 0, 0));
    EXPECT_FALSE(dst.StretchBlt(0, 0, 5, 5, src, 0, 0, -5, 5));
    EXPECT_FALSE(dst.StretchBlt(0, 0, 5, 5, src, 0, 0, 5, 0));
    // An empty source makes the copy fail, whereas an empty target succeeds with nothing to draw.
    DeviceContext empty(0, 0);
    EXPECT_FALSE(dst.BitBlt(0, 0, 5, 5, empty, 0, 0));
    EXPECT_TRUE(empty.BitBlt(0, 0, 5, 5, src, 0, 0));
    EXPECT_EQ(InkBounds(dst, kBlack), QRect());
}

TEST(DeviceContextBlit, OverlappingBlitWithinOneBitmapReadsTheOldPixels) {
    DeviceContext dc(16, 4);
    dc.SelectBitmap(Noise(16, 4, 3));
    const QImage before = dc.Bitmap()->copy();
    // Source and target share columns 2 to 11. Copying from the left in place would put column 0
    // into column 2 and then read it again for column 4, so the old pixels have to be kept aside
    // or read in a suitable order.
    ASSERT_TRUE(dc.BitBlt(2, 0, 12, 4, dc, 0, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 2; x < 14; ++x) {
            ASSERT_EQ(dc.Bitmap()->pixel(x, y), before.pixel(x - 2, y)) << x << "," << y;
        }
    }
}

class DeviceContextStretch : public testing::TestWithParam<QSize> {};

TEST_P(DeviceContextStretch, CheckerboardKeepsExactlyItsTwoColours) {
    QImage board(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            board.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        }
    }
    DeviceContext src(8, 8);
    src.SelectBitmap(board);
    const QSize size = GetParam();
    // Two extra pixels each way leave a green frame one pixel wide round the target, which reveals
    // a stretch that writes too far.
    DeviceContext dst(size.width() + 2, size.height() + 2);
    dst.FillRect({0, 0, dst.Width(), dst.Height()}, Brush::Solid(kGreen));
    ASSERT_TRUE(dst.StretchBlt(1, 1, size.width(), size.height(), src, 0, 0, 8, 8));
    bool sawRed = false;
    bool sawBlue = false;
    for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) {
            const bool inTarget = x >= 1 && x <= size.width() && y >= 1 && y <= size.height();
            const ColorRef c = dst.GetPixel(x, y);
            if (!inTarget) {
                ASSERT_EQ(c, kGreen) << x << "," << y;
                continue;
            }
            // Blended pixels would be some purple, so this demands that each target pixel takes
            // one source pixel as it is.
            ASSERT_TRUE(c == kRed || c == kBlue) << std::hex << c << " at " << x << "," << y;
            sawRed |= c == kRed;
            sawBlue |= c == kBlue;
        }
    }
    EXPECT_TRUE(sawRed);
    // A single pixel can show one colour only, so blue is not asked of the 1 x 1 case. Red still
    // is, which means that the pixel must come from a square where x + y is even.
    EXPECT_TRUE(sawBlue || size.width() * size.height() == 1);
}

INSTANTIATE_TEST_SUITE_P(DeviceContext, DeviceContextStretch,
                         testing::Values(QSize(13, 11), QSize(5, 3), QSize(37, 9), QSize(1, 1),
                                         QSize(64, 64)),
                         [](const auto& tp) {
                             return std::to_string(tp.param.width()) + "x" +
                                    std::to_string(tp.param.height());
                         });

TEST(DeviceContextStretch, DoublingRepeatsEachPixelIntoATwoByTwoBlock) {
    DeviceContext src(7, 5);
    src.SelectBitmap(Noise(7, 5, 11));
    DeviceContext dst(14, 10);
    ASSERT_TRUE(dst.StretchBlt(0, 0, 14, 10, src, 0, 0, 7, 5));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 14; ++x) {
            // Target pixel (5, 3) has to come from source pixel (2, 1), and noise makes a shift by
            // one pixel visible.
            ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(x / 2, y / 2)) << x << "," << y;
        }
    }
}

// A printer or PDF writer has no bitmap: copies are drawn, bit combinations cannot be done.
TEST(DeviceContextBlit, DeviceWithoutBitmapTakesCopiesOnly) {
    DeviceContext src(10, 10);
    src.FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    QPicture recording;
    {
        // The inner block ends the context, and with it its painting, before the recording is
        // replayed below.
        DeviceContext dc(recording);
        EXPECT_EQ(dc.Bitmap(), nullptr);
        EXPECT_EQ(dc.GetPixel(0, 0), kInvalid);
        dc.FillRect({0, 0, 30, 30}, Brush::Solid(kBlue));
        dc.SelectClipRect(CRect{0, 0, 25, 25});
        EXPECT_TRUE(dc.StretchBlt(5, 5, 20, 20, src, 0, 0, 10, 10));
        // Combining bits needs the pixels already there, which a recording cannot give back, so
        // these calls must report failure and leave no trace in the replay.
        EXPECT_FALSE(dc.BitBlt(0, 0, 10, 10, src, 0, 0, RasterOp::SrcInvert));
        EXPECT_FALSE(dc.BitBlt(0, 0, 10, 10, src, 0, 0, RasterOp::SrcAnd));
    }
    QImage replay(40, 40, QImage::Format_RGB32);
    replay.fill(Qt::black);
    {
        QPainter p(&replay);
        p.drawPicture(0, 0, recording);
    }
    DeviceContext out(replay);
    // The blue fill covers 0 to 29 and the red copy 5 to 24. Pixel 30 keeps the black of the
    // replay image, so the recorded calls kept their own edges.
    EXPECT_EQ(out.GetPixel(0, 0), kBlue);
    EXPECT_EQ(out.GetPixel(4, 4), kBlue);
    EXPECT_EQ(out.GetPixel(5, 5), kRed);
    EXPECT_EQ(out.GetPixel(24, 24), kRed);
    EXPECT_EQ(out.GetPixel(25, 24), kBlue);
    EXPECT_EQ(out.GetPixel(29, 29), kBlue);
    EXPECT_EQ(out.GetPixel(30, 30), kBlack);
}

// --- Images ----------------------------------------------------------------------------------

TEST(DeviceContextDrawImage, BlendsAlphaScalesSmoothlyAndHonoursItsClip) {
    DeviceContext dc(100, 20);
    dc.FillRect({0, 0, 100, 20}, Brush::Solid(kBlue));
    QImage translucent(2, 2, QImage::Format_ARGB32);
    // Half-transparent red over blue: red becomes 255 * 128 / 255 = 128 and blue the remaining
    // 127. The checks allow 2 for rounding.
    translucent.fill(qRgba(255, 0, 0, 128));
    dc.DrawImage({0, 0, 10, 10}, translucent);
    const ColorRef blended = dc.GetPixel(5, 5);
    EXPECT_NEAR(RedOf(blended), 128, 2);
    EXPECT_EQ(GreenOf(blended), 0);
    EXPECT_NEAR(BlueOf(blended), 127, 2);

    QImage ramp(2, 1, QImage::Format_RGB32);
    ramp.setPixel(0, 0, qRgb(0, 0, 0));
    ramp.setPixel(1, 0, qRgb(255, 255, 255));
    dc.DrawImage({0, 10, 100, 20}, ramp, CRect{0, 10, 60, 20});
    // Column 50 is the middle of the ramp. Taking the nearest of its two pixels would give 0 or
    // 255, so a value between the limits shows that the scaling blends them.
    const int middle = RedOf(dc.GetPixel(50, 15));
    EXPECT_GT(middle, 40);
    EXPECT_LT(middle, 215);
    // Column 70 belongs to the target rectangle but lies beyond the clip's edge at 60, so the blue
    // from the start must remain.
    EXPECT_EQ(dc.GetPixel(70, 15), kBlue);
}

// A copy of the bitmap taken between drawing calls is a snapshot: later drawing never shows in
// it, whichever way it is done.
TEST(DeviceContextBitmap, CopiesTakenBetweenCallsStayAsTheyWere) {
    auto dc = WhiteContext(60, 30);
    // Copying a QImage shares its pixels until one side changes them. The four kinds of drawing
    // that follow must therefore separate the context's bitmap from this copy before writing, or
    // the snapshot would change too.
    QImage snapshot = *dc->Bitmap();
    dc->FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    dc->Polyline({{0, 20}, {60, 20}});
    dc->DrawText(QStringLiteral("Kp"), {20, 0, 60, 30}, dt::SingleLine);
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    dc->DrawImage({40, 20, 60, 30}, red);
    EXPECT_EQ(InkBounds(DeviceContext(snapshot), kWhite), QRect());
    EXPECT_EQ(dc->GetPixel(0, 0), kRed);
    EXPECT_EQ(dc->GetPixel(5, 20), kBlack);
    EXPECT_EQ(dc->GetPixel(50, 25), kRed);
}

TEST(DeviceContextBitmap, DrawingItsOwnBitmapReadsThePixelsBeforeTheCall) {
    DeviceContext dc(40, 10);
    dc.FillRect({0, 0, 20, 10}, Brush::Solid(kRed));
    dc.DrawImage({20, 0, 40, 10}, *dc.Bitmap());  // the whole 40 x 10 squeezed into 20 x 10
    // Squeezed to half its width, the red half of the old bitmap lands on columns 20 to 29 and the
    // black half on 30 to 39, so 22 is red and 38 black.
    EXPECT_EQ(dc.GetPixel(22, 5), kRed);
    EXPECT_EQ(dc.GetPixel(38, 5), kBlack);
}

TEST(DeviceContextBitmap, SelectBitmapSwapsAndReturnsThePrevious) {
    DeviceContext dc(4, 4);
    dc.FillRect({0, 0, 4, 4}, Brush::Solid(kRed));
    QImage other(6, 3, QImage::Format_RGB32);
    other.fill(qRgb(0, 0, 255));
    // The old bitmap is handed back with its drawing, and the context takes on the size of the new
    // one.
    const QImage previous = dc.SelectBitmap(other);
    EXPECT_EQ(previous.size(), QSize(4, 4));
    EXPECT_EQ(previous.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(dc.Width(), 6);
    EXPECT_EQ(dc.GetPixel(5, 2), kBlue);
    dc.FillRect({0, 0, 1, 1}, Brush::Solid(kGreen));
    EXPECT_EQ(dc.GetPixel(0, 0), kGreen);
    // The context draws on its own copy, so the image passed to SelectBitmap stays blue.
    EXPECT_EQ(other.pixel(0, 0), qRgb(0, 0, 255));

    QImage callers(5, 5, QImage::Format_RGB32);
    callers.fill(qRgb(0, 255, 0));
    // Built over a caller's image, the context writes straight into it. This ends with
    // SelectBitmap: later drawing goes to the new bitmap, while the caller's image and the one
    // handed back keep what they had.
    DeviceContext over(callers);
    over.FillRect({0, 0, 1, 1}, Brush::Solid(kRed));
    EXPECT_EQ(callers.pixel(0, 0), qRgb(255, 0, 0));
    const QImage handedBack = over.SelectBitmap(QImage(2, 2, QImage::Format_RGB32));
    over.FillRect({0, 0, 2, 2}, Brush::Solid(kBlue));
    EXPECT_EQ(handedBack.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(callers.pixel(1, 1), qRgb(0, 255, 0));
}

TEST(DeviceContextBitmap, OtherImageFormatsKeepTheirColours) {
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    indexed.fill(1);
    DeviceContext dc(indexed);
    EXPECT_EQ(dc.GetPixel(2, 2), Rgb(200, 100, 50));
    dc.FillRect({0, 0, 1, 1}, Brush::Solid(kRed));
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    // Red is not among the two colours of the table, so the caller's image cannot stay as it was
    // made; it has to take a form that can hold the new colour.
    EXPECT_EQ(indexed.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(DeviceContextBitmap, EmptyContextsIgnoreDrawing) {
    // A negative width is treated as 0, and the calls below must then do nothing instead of
    // failing.
    DeviceContext none(-3, 5);
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.GetPixel(0, 0), kInvalid);
    none.FillRect({0, 0, 10, 10}, Brush::Solid(kRed));
    none.Rectangle({0, 0, 10, 10});
    none.Polyline({{0, 0}, {10, 10}});
    none.ExcludeClipRect({1, 1, 2, 2});
    none.DrawImage({0, 0, 5, 5}, QImage(2, 2, QImage::Format_RGB32));
    // Drawing text still returns the line height, because layout depends on the font and not on
    // having a bitmap.
    EXPECT_EQ(none.DrawText(QStringLiteral("x"), {0, 0, 10, 10}, 0), none.GetTextMetrics().height);
    EXPECT_EQ(none.CreateCompatible(INT_MIN, 4)->Height(), 0);
    EXPECT_EQ(none.GetPixel(0, 0), kInvalid);
}

// --- Device capabilities ---------------------------------------------------------------------

TEST(DeviceContextCaps, MemoryContextsReportTheScreenNotTheirBitmap) {
    const ScreenMetrics& screen = ScreenMetrics::Current();
    // The sizes include one pixel, one side far larger than the other, and an empty bitmap, so a
    // value derived from the bitmap would show up.
    for (const QSize size : {QSize(1, 1), QSize(3000, 10), QSize(0, 0)}) {
        DeviceContext dc(size.width(), size.height());
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzRes), screen.horzRes);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::VertRes), screen.vertRes);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::HorzSize), screen.horzSize);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::VertSize), screen.vertSize);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsY), screen.logPixelsY);
        EXPECT_EQ(dc.Kind(), DeviceKind::Display);
    }
    QImage image(123, 45, QImage::Format_RGB32);
    DeviceContext overImage(image);
    EXPECT_EQ(overImage.Caps(), DeviceCaps(screen));
}

TEST(DeviceContextCaps, CompatibleContextsCopyCapsAndAreDisplayType) {
    // In the order of DeviceCaps these are pixels across and down, millimetres across and down,
    // and dots per inch: 210 mm at 600 dpi is about 4960 pixels.
    const DeviceCaps printer{4960, 7016, 210, 297, 600};
    DeviceContext page(10, 10, printer);
    page.SetKind(DeviceKind::Print);
    const auto child = page.CreateCompatible(30, 20);
    EXPECT_EQ(child->Caps(), printer);
    // The capabilities are copied from the page but its kind is not: a compatible context is a
    // display one even when made from a printing one.
    EXPECT_EQ(child->Kind(), DeviceKind::Display);
    EXPECT_EQ(child->Width(), 30);
    EXPECT_EQ(child->GetPixel(29, 19), kBlack);
}

TEST(DeviceContextCaps, PaintDevicesReportTheirOwnMetrics) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfWriter writer(dir.filePath(QStringLiteral("caps.pdf")));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the drawable area is the whole sheet, so the pixel counts below follow from
    // the paper alone: 297 mm at 300 dpi is 297 / 25.4 * 300, about 3508.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    {
        DeviceContext dc(writer);
        EXPECT_EQ(dc.Kind(), DeviceKind::Print);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsY), 300);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::HorzRes), 2480, 2);  // 210 mm at 300 dpi
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::VertRes), 3508, 2);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::HorzSize), 210, 1);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::VertSize), 297, 1);
        EXPECT_EQ(dc.Width(), writer.width());
    }
    QImage image(123, 45, QImage::Format_RGB32);
    image.setDotsPerMeterX(3937);  // 100 dpi
    image.setDotsPerMeterY(3937);
    // QImage is a QPaintDevice too, so the cast picks the constructor for devices. Through the one
    // for images the context would report the screen, as the test of memory contexts shows.
    DeviceContext overDevice(static_cast<QPaintDevice&>(image), DeviceKind::Display);
    EXPECT_EQ(overDevice.GetDeviceCaps(DeviceCap::HorzRes), 123);
    EXPECT_EQ(overDevice.GetDeviceCaps(DeviceCap::VertRes), 45);
    EXPECT_EQ(overDevice.GetDeviceCaps(DeviceCap::LogPixelsY), 100);
    overDevice.FillRect({0, 0, 1, 1}, Brush::Solid(kRed));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
}

// --- Fonts -----------------------------------------------------------------------------------

TEST(DeviceContextFont, TimesNewRomanResolvesToAMetricCompatibleFace) {
    DeviceContext dc(10, 10);
    LogicalFont logical;
    // A negative height is the size of the characters, here 16 pixels, whereas a positive one is
    // the height of the whole line cell.
    logical.height = -16;
    logical.faceName = QStringLiteral("Times New Roman");
    const QFont font = dc.FontFor(logical);
    // Holds on a system where Liberation Serif is installed and the Times New Roman name leads to
    // it.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 16);
}

TEST(DeviceContextFont, PositiveHeightIsTheCellHeight) {
    DeviceContext dc(10, 10);
    for (const int height : {12, 20, 33, 75}) {
        LogicalFont logical;
        logical.height = height;
        logical.faceName = QStringLiteral("Times New Roman");
        dc.SelectFont(logical);
        const TextMetrics metrics = dc.GetTextMetrics();
        // The font has to be picked so that ascent and descent together come to the asked height,
        // give or take a pixel of rounding. The character size is then smaller than the cell.
        EXPECT_NEAR(metrics.height, height, 1) << "height " << height;
        EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
        EXPECT_LT(dc.FontFor(logical).pixelSize(), height) << "height " << height;
    }
}

TEST(DeviceContextFont, FaceNameCountsOnlyItsFirst31Characters) {
    DeviceContext dc(10, 10);
    LogicalFont logical;
    // Forty characters, of which 26 capitals and the letters a to e make up the 31 that count.
    logical.faceName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_EQ(dc.FontFor(logical).family(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"));
    logical.faceName = QStringLiteral("Times New Roman");
    EXPECT_EQ(dc.FontFor(logical).family(), QStringLiteral("Times New Roman"));
}

TEST(DeviceContextFont, StyleAndOutOfRangeValues) {
    DeviceContext dc(10, 10);
    LogicalFont logical;
    const QFont plain = dc.FontFor(logical);
    EXPECT_EQ(plain.pixelSize(), 16);  // twelve points on a 96 dpi screen
    EXPECT_FALSE(plain.bold());
    logical.weight = 700;
    logical.italic = true;
    logical.underline = true;
    logical.strikeOut = true;
    const QFont styled = dc.FontFor(logical);
    EXPECT_TRUE(QFontInfo(styled).bold());
    EXPECT_TRUE(styled.italic());
    EXPECT_TRUE(styled.underline());
    EXPECT_TRUE(styled.strikeOut());
    // INT_MIN has no positive counterpart in an int, so turning it round needs care. Whatever the
    // height, the size must end between 1 and 8192 pixels.
    for (const int height : {INT_MIN, INT_MAX, -1}) {
        logical.height = height;
        const int px = dc.FontFor(logical).pixelSize();
        EXPECT_GE(px, 1) << height;
        EXPECT_LE(px, 8192) << height;
    }
}

TEST(DeviceContextFont, WidthNarrowsTheCharacters) {
    DeviceContext dc(10, 10);
    LogicalFont logical;
    logical.height = -20;
    logical.faceName = QStringLiteral("Liberation Sans");
    dc.SelectFont(logical);
    const int natural = dc.GetTextExtent(QStringLiteral("abcdefghij")).cx;
    // Asks for half the natural average width. The checks accept a quarter to three quarters of
    // the natural length, since fonts do not narrow in exact proportion.
    logical.width = dc.AverageCharWidth() / 2;
    dc.SelectFont(logical);
    const int narrow = dc.GetTextExtent(QStringLiteral("abcdefghij")).cx;
    EXPECT_LT(narrow, natural * 3 / 4);
    EXPECT_GT(narrow, natural / 4);
}

TEST(DeviceContextText, LineBreaksMeasureAsSpaces) {
    DeviceContext dc(10, 10);
    const CSize broken = dc.GetTextExtent(QStringLiteral("A\r\nB"));
    // The carriage return and the line feed count as one space each, so the pair equals two spaces
    // and not one.
    EXPECT_EQ(broken, dc.GetTextExtent(QStringLiteral("A  B")));
    EXPECT_GT(broken.cx, dc.GetTextExtent(QStringLiteral("AB")).cx);
    const TextMetrics metrics = dc.GetTextMetrics();
    EXPECT_EQ(broken.cy, metrics.ascent + metrics.descent);
    EXPECT_EQ(metrics.height, broken.cy);
    EXPECT_GT(metrics.aveCharWidth, 0);
}

// --- DrawText --------------------------------------------------------------------------------

// A context ready for text: white, 20-pixel Liberation Serif, transparent background.
std::unique_ptr<DeviceContext> TextContext(int w, int h) {
    auto dc = WhiteContext(w, h);
    LogicalFont font;
    font.height = -20;
    font.faceName = QStringLiteral("Times New Roman");
    dc->SelectFont(font);
    dc->SetBkMode(BackgroundMode::Transparent);
    return dc;
}

TEST(DeviceContextText, SingleLineStartsAtTheTopLeftAndNeverWraps) {
    auto dc = TextContext(400, 120);
    const int lineHeight = dc->GetTextMetrics().height;
    const CRect rect{10, 20, 60, 110};
    // The line break measures as a space and must not start a second line, and the rectangle is 50
    // pixels wide so that the text has to run past it.
    const QString text = QStringLiteral("Hello world\nagain");
    EXPECT_EQ(dc->DrawText(text, rect, dt::SingleLine | dt::NoClip), lineHeight);
    const QRect ink = DarkBounds(*dc);
    EXPECT_GE(ink.top(), rect.top);
    EXPECT_LE(ink.top(), rect.top + lineHeight / 2);
    EXPECT_LE(ink.bottom(), rect.top + lineHeight);  // a descender may round a pixel down
    EXPECT_GE(ink.left(), rect.left);
    EXPECT_LE(ink.left(), rect.left + 3);
    EXPECT_GT(ink.right(), rect.left + dc->GetTextExtent(text).cx * 3 / 4);
    EXPECT_LE(ink.right(), rect.left + dc->GetTextExtent(text).cx + 1);
}

struct WrapCase {
    const char* name;
    const char* text;
    const char* widest;  // the rectangle is one pixel wider than this string
    std::vector<const char*> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceContextWordBreak : public testing::TestWithParam<WrapCase> {};

TEST_P(DeviceContextWordBreak, BreaksAtSpacesThatFitAndAtLineBreaks) {
    const WrapCase& c = GetParam();
    auto dc = TextContext(600, 300);
    const int lineHeight = dc->GetTextMetrics().height;
    // One pixel of room beyond the widest line keeps rounding from deciding where the break falls.
    const int width = dc->GetTextExtent(QString::fromUtf8(c.widest)).cx + 1;
    const CRect rect{10, 10, 10 + width, 290};
    const int lines = static_cast<int>(c.lines.size());
    EXPECT_EQ(dc->DrawText(QString::fromUtf8(c.text), rect, dt::WordBreak | dt::NoClip),
              lines * lineHeight);
    // Runs one band past the expected lines, so that a line too many is noticed as ink where none
    // belongs.
    for (int i = 0; i <= lines; ++i) {
        // A descender may reach a pixel into the next line's cell: look a pixel inside.
        const QRect band(0, rect.top + i * lineHeight + 1, 600, lineHeight - 2);
        const QRect ink = DarkBounds(*dc, band);
        if (i == lines) {
            EXPECT_TRUE(ink.isEmpty()) << "ink below the last line";
            continue;
        }
        ASSERT_FALSE(ink.isEmpty()) << "line " << i;
        const int extent = dc->GetTextExtent(QString::fromUtf8(c.lines[i])).cx;
        // The ink of a line must reach between two thirds of its expected width and that width
        // plus a pixel. A word put on the wrong line makes one line too long and another too
        // short.
        EXPECT_GT(ink.right(), rect.left + extent * 2 / 3) << "line " << i;
        EXPECT_LE(ink.right(), rect.left + extent + 1) << "line " << i;
    }
}

// A word wider than the rectangle stays in one piece and runs over the edge. A carriage return
// followed by a line feed is one break, not two. In the last case the line feed ends "alpha beta",
// and "gamma delta" is then split because it is wider than the rectangle.
INSTANTIATE_TEST_SUITE_P(
    DeviceContext, DeviceContextWordBreak,
    testing::Values(
        WrapCase{
            "AtTheLastSpaceThatFits", "alpha beta gamma", "alpha beta", {"alpha beta", "gamma"}},
        WrapCase{"EveryWordWhenNarrow", "alpha beta gamma", "alpha", {"alpha", "beta", "gamma"}},
        WrapCase{
            "LongWordStaysWhole", "incomprehensibilities ok", "i", {"incomprehensibilities", "ok"}},
        WrapCase{"NewLine", "one\ntwo", "one two three", {"one", "two"}},
        WrapCase{"AllLineBreakKinds",
                 "one\r\ntwo\rthree\nfour",
                 "one two three four",
                 {"one", "two", "three", "four"}},
        WrapCase{"BreaksAndWidthTogether",
                 "alpha beta\ngamma delta",
                 "alpha beta",
                 {"alpha beta", "gamma", "delta"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

class DeviceContextTextClip : public testing::TestWithParam<bool> {};

TEST_P(DeviceContextTextClip, TextStaysInsideTheRectUnlessNoClip) {
    const bool noClip = GetParam();
    auto dc = TextContext(300, 100);
    const CRect rect{20, 20, 60, 50};
    dc->DrawText(QStringLiteral("Wonderful weather"), rect,
                 dt::SingleLine | (noClip ? dt::NoClip : 0u));
    // Counts faint edge pixels as well, so in the clipped case not even antialiasing may cross the
    // rectangle.
    const QRect ink = InkBounds(*dc, kWhite);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(QRect(20, 20, 40, 30).contains(ink), !noClip);
    EXPECT_EQ(ink.right() >= 60, noClip);
}

INSTANTIATE_TEST_SUITE_P(DeviceContext, DeviceContextTextClip, testing::Bool(),
                         [](const auto& tp) { return tp.param ? "NoClip" : "Clipped"; });

TEST(DeviceContextText, OpaqueModeFillsTheTextCellsWithTheBackground) {
    for (const BackgroundMode mode : {BackgroundMode::Opaque, BackgroundMode::Transparent}) {
        auto dc = TextContext(200, 60);
        dc->SetBkMode(mode);
        dc->SetBkColor(kGreen);
        dc->SetTextColor(kRed);
        const CSize extent = dc->GetTextExtent(QStringLiteral("ace"));
        dc->DrawText(QStringLiteral("ace"), {10, 10, 190, 50}, dt::SingleLine);
        const ColorRef cell = mode == BackgroundMode::Opaque ? kGreen : kWhite;
        EXPECT_EQ(dc->GetPixel(10, 10), cell);
        EXPECT_EQ(dc->GetPixel(10 + extent.cx - 1, 10 + extent.cy - 1), cell);
        // The rectangle is 180 pixels wide but the background must end with the text's own cell,
        // so a pixel just past the measured width stays white, as does the one below it.
        EXPECT_EQ(dc->GetPixel(10 + extent.cx + 1, 10), kWhite);
        EXPECT_EQ(dc->GetPixel(10, 10 + extent.cy), kWhite);
        bool red = false;
        for (int x = 10; x < 10 + extent.cx && !red; ++x) {
            for (int y = 10; y < 10 + extent.cy && !red; ++y) {
                // Looks for one pixel in the pure text colour, as the edges of letters are blends;
                // the loops stop at the first.
                red = dc->GetPixel(x, y) == kRed;
            }
        }
        EXPECT_TRUE(red) << "the text colour shows";
    }
}

TEST(DeviceContextText, EscapementTurnsTheTextUpwardFromTheTopLeft) {
    auto dc = TextContext(200, 300);
    LogicalFont font = dc->CurrentFont();
    // Counted in tenths of a degree against the clock, so 900 turns the line a quarter and makes
    // it run upward.
    font.escapement = 900;
    dc->SelectFont(font);
    const int lineHeight = dc->GetTextMetrics().height;
    const int length = dc->GetTextExtent(QStringLiteral("Upward text")).cx;
    const CRect rect{100, 250, 190, 290};
    // The line height is returned as for level text. NoClip is needed because the turned text lies
    // above the rectangle's top.
    EXPECT_EQ(dc->DrawText(QStringLiteral("Upward text"), rect, dt::SingleLine | dt::NoClip),
              lineHeight);
    const QRect ink = DarkBounds(*dc);
    ASSERT_FALSE(ink.isEmpty());
    // From row 250 the ink climbs by about the measured length and stays within one line height to
    // the right of column 100.
    EXPECT_LT(ink.top(), rect.top - length * 3 / 4);
    EXPECT_GE(ink.top(), rect.top - length - 1);
    EXPECT_LE(ink.bottom(), rect.top);
    EXPECT_GE(ink.left(), rect.left);
    EXPECT_LE(ink.right(), rect.left + lineHeight);
}

TEST(DeviceContextText, EmptyTextDrawsNothing) {
    auto dc = TextContext(50, 50);
    dc->SetBkMode(BackgroundMode::Opaque);
    dc->SetBkColor(kRed);
    // Returns 0 and not a line height, and the red background must not appear either.
    EXPECT_EQ(dc->DrawText(QString(), {0, 0, 50, 50}, dt::WordBreak), 0);
    EXPECT_EQ(InkBounds(*dc, kWhite), QRect());
}

// --- MulDiv ----------------------------------------------------------------------------------

TEST(DeviceContextMulDiv, RoundsHalfAwayFromZeroAndFailsAsMinusOne) {
    struct Case {
        int a, b, c, expected;
    };
    // Rounding: 125 * 96 / 720 is 16.67 and gives 17, and -5 / 2 is -2.5 and gives -3. INT_MAX
    // squared over INT_MAX fits again, so the product needs more than 32 bits. INT_MIN * -1 is
    // 2^31, one more than an int holds, and fails with -1, as does division by zero.
    const Case cases[] = {
        {120, 96, 720, 16},
        {125, 96, 720, 17},
        {-5, 1, 2, -3},
        {5, 1, 2, 3},
        {5, -1, 2, -3},
        {-5, -1, -2, -3},
        {7, 1, 3, 2},
        {-7, 1, 3, -2},
        {12, 96, 72, 16},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
        {1, 1, 0, -1},
        {INT_MAX, INT_MAX, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

}  // namespace
}  // namespace pagemoor
