/*
 * Checks text objects stage by stage: the logical font built from a font description, the measured
 * extent, the placement of a turned box, the list of effect passes, and at last the pixels drawn.
 * The calculations are compared with tables whose rows hold inputs and expected results. The
 * drawing tests paint on a memory context flooded with blue and read it back, so blue means
 * untouched canvas, while the helper box uses red text and a green background to tell ink from
 * fill. Drawing takes two contexts: one supplies the resolution for measuring, the other receives
 * the pixels.
 */
#include "render/text_object.h"
#include "support/case_name.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace pagemoor {

// Readable failures for the font table; internal, so no other test's printer can clash.
[[maybe_unused]] static void PrintTo(const LogicalFont& f, std::ostream* os) {
    *os << "{height " << f.height << ", width " << f.width << ", escapement " << f.escapement
        << ", orientation " << f.orientation << ", weight " << f.weight << ", italic " << f.italic
        << ", underline " << f.underline << ", strike " << f.strikeOut << ", charset "
        << int{f.charSet} << ", out " << int{f.outPrecision} << ", clip " << int{f.clipPrecision}
        << ", quality " << int{f.quality} << ", pitch " << int{f.pitchAndFamily} << ", face \""
        << f.faceName.toStdString() << "\"}";
}

// The box is printed as left, top, right, bottom. The hex setting stays on a stream until it is
// changed, so it is put back to decimal before whatever is printed next.
[[maybe_unused]] static void PrintTo(const TextPass& p, std::ostream* os) {
    *os << "{" << p.box.left << "," << p.box.top << "," << p.box.right << "," << p.box.bottom
        << " colour " << std::hex << p.color << std::dec << "}";
}

namespace {

// Blue is the default canvas, red the text and green the box background in TextBox. Yellow serves
// as a context background that must not appear. The greys are the results expected for watermark,
// shadow and emboss.
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kYellow = Rgb(255, 255, 0);
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kWatermarkGrey = Rgb(224, 224, 224);
constexpr ColorRef kShadowGrey = Rgb(128, 128, 128);
constexpr ColorRef kEmbossFace = Rgb(209, 209, 209);

const QString kTimes = QStringLiteral("Times New Roman");

// A memory context compatible with the screen, painted in one colour.
std::unique_ptr<DeviceContext> Canvas(int width, int height, ColorRef color = kBlue) {
    auto context = std::make_unique<DeviceContext>(width, height);
    context->FillRect({0, 0, width, height}, Brush::Solid(color));
    return context;
}

// The bounds of the pixels that are (or, with `equal` false, are not) of the colour.
QRect Bounds(const DeviceContext& dc, ColorRef color, bool equal = true) {
    // Starts as a null rectangle, which leaves the other operand unchanged in a union, so the
    // first match sets the bounds exactly. With no match it stays empty, and callers test for that
    // with isEmpty.
    QRect bounds;
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            if ((dc.GetPixel(x, y) == color) == equal) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

bool Shows(const DeviceContext& dc, ColorRef color) {
    return !Bounds(dc, color).isEmpty();
}

// True when some pixel of the area is not of the colour: text was drawn over a fill.
bool Inked(const DeviceContext& dc, const QRect& area, ColorRef fill) {
    // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
    // The area must lie within the context, or pixels outside it would be compared with the fill
    // as well.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (dc.GetPixel(x, y) != fill) {
                return true;
            }
        }
    }
    return false;
}

// The font size is in tenths of a point: 120 is 12 points, or 120 x 96 / 720 = 16 pixels at 96
// dpi. TransParent keeps its default, which the effect tests need to be on because their reference
// pictures have no fill; tests that want the green background switch it off.
CTextObject TextBox(const std::string& text, CPoint origin, CSize size, int fontSize = 120) {
    CTextObject box;
    box.Text = text;
    box.Origin = origin;
    box.Size = size;
    box.Font.Size = fontSize;
    box.Font.FrColor = kRed;
    box.Font.BgColor = kGreen;
    return box;
}

// True when `moved` shows exactly what `still` shows, shifted by (dx, dy); pixels shifted in
// from outside must be the background.
::testing::AssertionResult SameShifted(const DeviceContext& moved, const DeviceContext& still,
                                       int dx, int dy, ColorRef background) {
    for (int y = 0; y < moved.Height(); ++y) {
        for (int x = 0; x < moved.Width(); ++x) {
            // Each pixel is looked up where it was before the shift, so x - dx may fall outside
            // the still picture. The value 0xFFFFFFFF marks such a position; colours made by Rgb
            // leave the top byte zero and cannot be mistaken for it.
            const ColorRef source = still.GetPixel(x - dx, y - dy);
            const ColorRef expected = source == 0xFFFFFFFFu ? background : source;
            if (moved.GetPixel(x, y) != expected) {
                return ::testing::AssertionFailure()
                       << "differs at " << x << "," << y << " for a shift of " << dx << "," << dy;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// --- Logical fonts ---------------------------------------------------------------------------

struct FontCase {
    // One row of the font table. The fields sy and rotate reach the tested function only when
    // drawing is set.
    const char* name;
    CFontInfo font;
    int logPixelsY;
    bool drawing;  // DrawingFont with sy and rotate; otherwise MeasuringFont
    float sy;
    int rotate;
    LogicalFont expected;
};

// Without a printer of its own, GoogleTest would show a row as raw bytes; the name says which case
// failed. The other case types do the same.
void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}

CFontInfo Styled(int size, bool bold, bool italic, bool underline, bool strike,
                 const char* name = "Times New Roman") {
    CFontInfo font;
    font.Name = name;
    font.Size = size;
    font.Bold = bold;
    font.Italic = italic;
    font.Underline = underline;
    font.StrikeThru = strike;
    return font;
}

// Fields that are not parameters keep their defaults, so the comparison also catches a font that
// sets one of them unasked. Heights are negative because a logical font then takes the number as
// character height instead of cell height. DrawingFont rows expect a clip value of 16,
// MeasuringFont rows 0.
LogicalFont Expected(int height, int escapement, std::uint8_t clip, int weight = 400,
                     bool italic = false, bool underline = false, bool strike = false,
                     const QString& face = kTimes) {
    LogicalFont f;
    f.height = height;
    f.escapement = escapement;
    f.clipPrecision = clip;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strike;
    f.faceName = face;
    return f;
}

class LogicalFontTable : public testing::TestWithParam<FontCase> {};

TEST_P(LogicalFontTable, GivesTheDescribedFont) {
    const FontCase& c = GetParam();
    const LogicalFont font = c.drawing ? DrawingFont(c.font, c.logPixelsY, c.sy, c.rotate)
                                       : MeasuringFont(c.font, c.logPixelsY);
    EXPECT_EQ(font, c.expected);
}

// The table relies on the defaults of CFontInfo: Times New Roman at size 120 with no styles.
// Changing a default breaks these rows.
const CFontInfo kDefaultFont;

// At 96 dpi, size 120 gives 120 x 96 / 720 = 16, so -16. Scaled by 0.05 that is -0.8, which
// truncates to 0; a height of 0 would ask for the default size, so -1 takes its place. Size 3
// gives 0.4 and ends the same way. Escapement is in tenths of a degree, so 45 becomes 450. A face
// name holds 32 characters with its terminator, which leaves 31.
INSTANTIATE_TEST_SUITE_P(
    TextObject, LogicalFontTable,
    testing::Values(
        FontCase{"Size120AtZoom1", kDefaultFont, 96, true, 1.0f, 0, Expected(-16, 0, 16)},
        FontCase{"Size120AtZoomHalf", kDefaultFont, 96, true, 0.5f, 0, Expected(-8, 0, 16)},
        FontCase{"ScaledToZeroIsMinusOne", kDefaultFont, 96, true, 0.05f, 0, Expected(-1, 0, 16)},
        FontCase{"MeasuredZeroIsMinusOne", Styled(3, false, false, false, false), 96, false, 1.0f,
                 0, Expected(-1, 0, 0)},
        // 125 x 96 / 720 = 16.67: the platform's multiply-divide rounds to 17.
        FontCase{"MultiplyDivideRounds", Styled(125, false, false, false, false), 96, false, 1.0f,
                 0, Expected(-17, 0, 0)},
        // -17 x 0.7 = -11.9: the scaled height truncates toward zero.
        FontCase{"ScaledHeightTruncates", Styled(125, false, false, false, false), 96, true, 0.7f,
                 0, Expected(-11, 0, 16)},
        FontCase{"PrinterResolution", kDefaultFont, 600, false, 1.0f, 0, Expected(-100, 0, 0)},
        FontCase{"StylesAndEscapement", Styled(120, true, true, true, true), 96, true, 1.0f, 45,
                 Expected(-16, 450, 16, 700, true, true, true)},
        FontCase{"MeasuringIgnoresTheTurn", Styled(120, true, false, true, false), 96, false, 1.0f,
                 45, Expected(-16, 0, 0, 700, false, true, false)},
        FontCase{"NegativeAndFullTurns", kDefaultFont, 96, true, 1.0f, -10,
                 Expected(-16, -100, 16)},
        FontCase{"TurnsPastAFullCircleKeepTheirTenths", kDefaultFont, 96, true, 1.0f, 400,
                 Expected(-16, 4000, 16)},
        FontCase{
            "FaceNameCutAt31",
            Styled(120, false, false, false, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"), 96,
            true, 1.0f, 0,
            Expected(-16, 0, 16, 400, false, false, false,
                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"))}),
    test::CaseName());

// Converting NaN or a float beyond the int range to int is undefined in C++, so the height has to
// be limited before the cast. The test asks for no exact height, only that it is not 0, which
// would select a default size.
TEST(TextObjectFont, HostileValuesStayInRange) {
    CFontInfo font;
    for (const int size : {INT_MIN, INT_MAX, -120}) {
        font.Size = size;
        for (const float sy : {1.0f, 1e30f, -1e30f, NAN}) {
            const LogicalFont drawn = DrawingFont(font, 96, sy, INT_MAX);
            EXPECT_NE(drawn.height, 0) << size << " " << sy;
            // INT_MAX x 10 does not fit an int, so the expected value is worked out in 64 bits:
            // 21474836470 leaves 1270 after whole turns of 3600. The font may drop full turns but
            // must keep that remainder and its sign.
            EXPECT_EQ(drawn.escapement % 3600, (static_cast<long long>(INT_MAX) * 10) % 3600);
        }
        EXPECT_NE(MeasuringFont(font, INT_MAX).height, 0);
    }
}

// In wrapping 32-bit sums, INT_MAX - 5 plus an offset of INT_MAX is -7, and INT_MIN + 5 plus
// INT_MIN is 5. A box that overflowed like that would land on the canvas, so these values expose
// missing saturation.
TEST(TextObjectDraw, HostileBoxesStayOffTheCanvas) {
    auto target = Canvas(50, 50);
    CTextObject text = TextBox("Hi", {INT_MAX - 5, INT_MIN + 5}, {INT_MAX, INT_MAX}, 2000);
    // An opaque box makes a wrong position visible even where no glyph happens to fall.
    text.Font.TransParent = false;
    // The angles 135 and 225 move the box along both axes, and the two extremes lie outside the
    // range of moving angles. The emboss runs for the positive angles, so its pass offsets meet
    // the huge coordinates too.
    for (const int rotate : {INT_MIN, 135, 225, INT_MAX}) {
        text.Rotate = rotate;
        text.Rilievo = rotate > 0;
        DrawTextObject(text, ScreenContext(), *target, 1.0f, 1.0f, INT_MAX, INT_MIN);
        DrawTextObject(text, ScreenContext(), *target, 1e30f, -1e30f, 0, 0);
        DrawTextObject(text, ScreenContext(), *target, NAN, NAN, INT_MIN, INT_MAX);
    }
    EXPECT_TRUE(Bounds(*target, kBlue, false).isEmpty());
}

// --- Measuring -------------------------------------------------------------------------------

// The extent Qt itself gives a line of Liberation Serif at a pixel height: the oracle.
CSize QtExtent(const QString& line, int pixels) {
    // The tests expect Times New Roman to be drawn with this face. setPixelSize sets the character
    // height, which matches a negative logical height, and the height returned is ascent plus
    // descent without line spacing.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(line), metrics.ascent() + metrics.descent()};
}

TEST(TextObjectMeasure, OneLineAtTheUnscaledHeightOfTheContext) {
    CFontInfo font;  // Times New Roman, 12 pt
    EXPECT_EQ(MeasureText(ScreenContext(), font, "Hello world"),
              QtExtent(QStringLiteral("Hello world"), 16));
    // Line breaks are characters of the one line, not a second line.
    const CSize broken = MeasureText(ScreenContext(), font, "one\r\ntwo");
    // The carriage return and the line feed each measure as one space, hence two spaces in the
    // reference text. The next check rules out that the breaks are simply dropped.
    EXPECT_EQ(broken, QtExtent(QStringLiteral("one  two"), 16));
    EXPECT_GT(broken.cx, MeasureText(ScreenContext(), font, "onetwo").cx);

    DeviceCaps fine = DeviceCaps::Screen();
    // Twice the resolution gives twice the height: 120 x 192 / 720 = 32 pixels. A single pixel of
    // surface is enough, since measuring paints nothing.
    fine.logPixelsY = 192;
    DeviceContext printer(1, 1, fine);
    EXPECT_EQ(MeasureText(printer, font, "Hello world"),
              QtExtent(QStringLiteral("Hello world"), 32));

    // Only the width is pinned to 0 here; the height of an empty line is left open.
    EXPECT_EQ(MeasureText(ScreenContext(), font, "").cx, 0);
}

// Measuring has to select its own font to get an extent. The marker differs from it in face and
// height, so a font left selected afterwards would show up in the comparison.
TEST(TextObjectMeasure, LeavesTheContextsFontAlone) {
    DeviceContext context(1, 1);
    LogicalFont marker;
    marker.height = -40;
    marker.faceName = QStringLiteral("Liberation Mono");
    context.SelectFont(marker);
    CFontInfo font;
    font.Bold = true;
    MeasureText(context, font, "Pagemoor");
    EXPECT_EQ(context.CurrentFont(), marker);
}

TEST(TextObjectMeasure, ScreenContextIsATinyScreenContextPerThread) {
    DeviceContext& screen = ScreenContext();
    EXPECT_EQ(&screen, &ScreenContext());
    EXPECT_EQ(screen.Width(), 1);
    EXPECT_EQ(screen.Height(), 1);
    EXPECT_EQ(screen.Kind(), DeviceKind::Display);
    EXPECT_EQ(screen.Caps(), DeviceCaps::Screen());
    EXPECT_EQ(screen.GetDeviceCaps(DeviceCap::LogPixelsY), 96);
    EXPECT_EQ(screen.GetDeviceCaps(DeviceCap::HorzRes), 1024);

    DeviceContext* other = nullptr;
    CSize measured;
    // The worker measures on its own context while its thread is still alive. After the join the
    // pointer is compared but not dereferenced, because that context may end with its thread. The
    // join also makes both results visible here.
    std::thread worker([&] {
        other = &ScreenContext();
        measured = MeasureText(*other, CFontInfo{}, "Hello world");
    });
    worker.join();
    EXPECT_NE(other, &screen);
    EXPECT_EQ(measured, MeasureText(screen, CFontInfo{}, "Hello world"));
}

// --- Placement of turned boxes ---------------------------------------------------------------

struct PlaceCase {
    const char* name;
    CRect box;
    int rotate;
    // Width and height of the text before turning, the extent from which the moves are computed.
    int w, h;
    CRect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class TextBoxPlacement : public testing::TestWithParam<PlaceCase> {};

// Text turns counterclockwise about its start, so part of it would leave the box above or to the
// left. Up to 90 degrees the box moves down by W sin a; up to 180 it moves right by W |cos a| and
// down by the shares of both W and H; up to 270 it moves right by both shares and down by H; after
// that only right by H |sin a|.
TEST_P(TextBoxPlacement, MovesAndWidensTheBox) {
    const PlaceCase& c = GetParam();
    const CRect placed = PlaceTextBox(c.box, c.rotate, c.w, c.h);
    EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top << "," << placed.right << ","
                                  << placed.bottom;
}

// With W 100 and H 20, turning it by 135 degrees moves the left edge to 10 + 70 = 80 and the top
// to 20 + 70 + 14 = 104. The size stays 100 by 50, since a turn shifts both edges alike.
constexpr CRect kBox{10, 20, 110, 70};

// With W 100 and H 20: sin 45 and |cos 135| give 70.71; |sin 225| x 1000 truncates to 707, so
// d = 707 x 20 / 1000 = 14.
INSTANTIATE_TEST_SUITE_P(
    TextObject, TextBoxPlacement,
    testing::Values(
        PlaceCase{"Unturned", kBox, 0, 100, 20, kBox},
        PlaceCase{"Up45MovesDown", kBox, 45, 100, 20, {10, 90, 110, 140}},
        PlaceCase{"Up90MovesDownByTheWidth", kBox, 90, 100, 20, {10, 120, 110, 170}},
        PlaceCase{"Up90ByAMillionIsExact", kBox, 90, 1000000, 20, {10, 1000020, 110, 1000070}},
        PlaceCase{"At135", kBox, 135, 100, 20, {80, 104, 180, 154}},
        PlaceCase{"UpsideDown180", kBox, 180, 100, 20, {110, 40, 210, 90}},
        PlaceCase{"At225", kBox, 225, 100, 20, {94, 40, 194, 90}},
        PlaceCase{"Down270MovesRightByTheHeight", kBox, 270, 100, 20, {30, 20, 130, 70}},
        PlaceCase{"Down270ByAThousandIsExact", kBox, 270, 100, 1000, {1010, 20, 1110, 70}},
        PlaceCase{"At315", kBox, 315, 100, 20, {24, 20, 124, 70}},
        PlaceCase{"FullCircle", kBox, 360, 100, 20, kBox},
        PlaceCase{"Over360DoesNotMove", kBox, 400, 100, 20, kBox},
        PlaceCase{"NegativeDoesNotMove", kBox, -10, 100, 20, kBox},
        // -100 + 7.07 = -92.93 truncates to -92, not -93.
        PlaceCase{"TruncatesTowardZero", {-100, -100, 0, 0}, 45, 10, 20, {-100, -92, 0, 7}},
        PlaceCase{"NarrowWidenedTo3", {10, 20, 11, 70}, 0, 100, 20, {10, 20, 13, 70}},
        PlaceCase{"FlatWidenedTo3", {10, 20, 110, 20}, 0, 100, 20, {10, 20, 110, 23}},
        PlaceCase{"InvertedWidenedTo3", {10, 20, 5, 10}, 0, 100, 20, {10, 20, 13, 23}},
        PlaceCase{"NearTheLimitSaturates",
                  {INT_MAX - 1, 0, INT_MAX, 10},
                  270,
                  5,
                  20,
                  {INT_MAX, 0, INT_MAX, 10}}),
    test::CaseName());

// --- Effect passes ---------------------------------------------------------------------------

struct PassCase {
    const char* name;
    bool rilievo, threeD, watermark;
    CRect box;
    // A fifth of the average character width: 7 gives 1.4. It stays a float, and truncation
    // happens when it is applied to an edge.
    float offset;
    std::vector<TextPass> expected;
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class TextEffectPasses : public testing::TestWithParam<PassCase> {};

// The passes are compared as an ordered list because each one is painted over those before it: a
// swapped order would hide the text under its own shadow. Emboss is chosen before the shadow
// effect, and both before the watermark.
TEST_P(TextEffectPasses, DrawsThePassesInOrder) {
    const PassCase& c = GetParam();
    CTextObject text;
    text.Font.FrColor = kRed;
    text.Rilievo = c.rilievo;
    text.ThreeD = c.threeD;
    text.WaterMark = c.watermark;
    EXPECT_EQ(TextPasses(text, c.box, c.offset), c.expected);
}

// Black lies to the right, white to the left and the grey face on top; only the horizontal edges
// move. Each move starts from the truncated result of the one before, so the right edge goes 300 +
// 2.8 -> 302, 302 - 2.8 -> 299, 299 + 1.4 -> 300.
const std::vector<TextPass> kEmboss = {
    {{102, 50, 302, 90}, kBlack}, {{99, 50, 299, 90}, kWhite}, {{100, 50, 300, 90}, kEmbossFace}};

// In the shadow case the box moves along both axes: 100 + 1.4 -> 101 and 50 + 1.4 -> 51 for the
// shadow, then back by one offset, 101 - 1.4 -> 99 and 51 - 1.4 -> 49, for the text. The watermark
// flag is set there as well, yet the text keeps its red.
INSTANTIATE_TEST_SUITE_P(
    TextObject, TextEffectPasses,
    testing::Values(
        PassCase{
            "Plain", false, false, false, {100, 50, 300, 90}, 1.4f, {{{100, 50, 300, 90}, kRed}}},
        PassCase{"Watermark",
                 false,
                 false,
                 true,
                 {100, 50, 300, 90},
                 1.4f,
                 {{{100, 50, 300, 90}, kWatermarkGrey}}},
        // 100 + 2.8 -> 102, 102 - 2.8 -> 99, 99 + 1.4 -> 100.
        PassCase{"EmbossDoesNotComeBackWhereItStarted",
                 true,
                 false,
                 false,
                 {100, 50, 300, 90},
                 1.4f,
                 kEmboss},
        PassCase{"EmbossWinsOverThreeD", true, true, false, {100, 50, 300, 90}, 1.4f, kEmboss},
        PassCase{"EmbossIgnoresTheWatermark", true, false, true, {100, 50, 300, 90}, 1.4f, kEmboss},
        // -100 + 2.8 -> -97, -97 - 2.8 -> -99, -99 + 1.4 -> -97.
        PassCase{
            "EmbossTruncatesTowardZero",
            true,
            false,
            false,
            {-100, 0, 0, 10},
            1.4f,
            {{{-97, 0, 2, 10}, kBlack}, {{-99, 0, 0, 10}, kWhite}, {{-97, 0, 1, 10}, kEmbossFace}}},
        PassCase{"ThreeDShadowThenText",
                 false,
                 true,
                 true,
                 {100, 50, 300, 90},
                 1.4f,
                 {{{101, 51, 301, 91}, kShadowGrey}, {{99, 49, 299, 89}, kRed}}}),
    test::CaseName());

// --- Drawing ---------------------------------------------------------------------------------

TEST(TextObjectDraw, EmptyTextDrawsNothing) {
    auto target = Canvas(120, 80);
    CTextObject text = TextBox("", {10, 10}, {100, 60});
    // An opaque box and a watermark would each fill the background, so an untouched canvas shows
    // that empty text ends the drawing before the fill, not merely before the glyphs.
    text.Font.TransParent = false;
    text.WaterMark = true;
    const LogicalFont before = target->CurrentFont();
    DrawTextObject(text, ScreenContext(), *target, 1.0f, 1.0f, 0, 0);
    EXPECT_TRUE(Bounds(*target, kBlue, false).isEmpty());
    EXPECT_EQ(target->CurrentFont(), before);
}

struct FillCase {
    const char* name;
    bool watermark;
    bool transparent;
    ColorRef fill;  // the box's colour away from the text; blue is the canvas showing through
    ColorRef ink;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class TextObjectFill : public testing::TestWithParam<FillCase> {};

TEST_P(TextObjectFill, FillsTheBoxAndInksTheText) {
    const FillCase& c = GetParam();
    auto target = Canvas(200, 120);
    // Size 240 is 32 pixels high, so two letters stay in the upper left of the box and leave its
    // other three corners for checking the fill.
    CTextObject text = TextBox("Ag", {20, 20}, {160, 80}, 240);  // red on green
    text.WaterMark = c.watermark;
    text.Font.TransParent = c.transparent;
    DrawTextObject(text, ScreenContext(), *target, 1.0f, 1.0f, 0, 0);

    // Corners of the box away from the text, and just outside it.
    EXPECT_EQ(target->GetPixel(179, 20), c.fill);
    EXPECT_EQ(target->GetPixel(179, 99), c.fill);
    EXPECT_EQ(target->GetPixel(20, 99), c.fill);
    EXPECT_EQ(target->GetPixel(19, 19), kBlue);
    EXPECT_EQ(target->GetPixel(180, 100), kBlue);
    const QRect changed = Bounds(*target, kBlue, false);
    if (c.fill != kBlue) {
        // A filled box must change its whole area and nothing beyond it. Without a fill only glyph
        // pixels change, and their bounds depend on the font.
        EXPECT_EQ(changed, QRect(20, 20, 160, 80));
    }
    // Only the expected ink: no other of the box's colours shows.
    const QRect ink = Bounds(*target, c.ink);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(20, 20, 80, 50).contains(ink));
    // Blue is left out of the list because the canvas around the box shows it in each case.
    for (const ColorRef other : {kRed, kGreen, kWhite, kWatermarkGrey}) {
        if (other != c.ink && other != c.fill) {
            EXPECT_FALSE(Shows(*target, other)) << std::hex << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextObject, TextObjectFill,
    testing::Values(FillCase{"OpaqueBoxTakesItsBackground", false, false, kGreen, kRed},
                    FillCase{"WatermarkIsWhiteAndLightGrey", true, false, kWhite, kWatermarkGrey},
                    FillCase{"TransparentBoxIsNotFilled", false, true, kBlue, kRed},
                    FillCase{"TransparentWatermarkOnlyLightensTheText", true, true, kBlue,
                             kWatermarkGrey}),
    test::CaseName());

struct ScaleCase {
    const char* name;
    CPoint origin;
    CSize size;
    float sx, sy;
    int offsetX, offsetY;
    QRect expected;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class TextObjectBox : public testing::TestWithParam<ScaleCase> {};

// The four edges are scaled and truncated separately, never the size. In the first row the left
// edge is 22 + 7 = 29 and the right 174 + 7 = 181, a width of 152, although 101 x 1.5 is 151.5.
// The negative origin gives 129 + 22 = 151 for the same box. Offsets are added after truncation:
// -22 + 40 = 18, while -22.5 + 40 would truncate to 17.
TEST_P(TextObjectBox, IsScaledTruncatedAndOffset) {
    const ScaleCase& c = GetParam();
    auto target = Canvas(240, 120);
    CTextObject text = TextBox("a", c.origin, c.size);
    // The fill makes the edges of the box measurable; glyphs alone would show only part of it.
    text.Font.TransParent = false;
    DrawTextObject(text, ScreenContext(), *target, c.sx, c.sy, c.offsetX, c.offsetY);
    EXPECT_EQ(Bounds(*target, kBlue, false), c.expected);
    EXPECT_TRUE(Inked(*target, c.expected, kGreen));
}

// Left 15 x 1.5 = 22.5 -> 22, right 116 x 1.5 = 174, top 40 x 0.5 = 20, bottom 100 x 0.5 = 50;
// a negative origin truncates toward zero: -15 x 1.5 = -22.5 -> -22, and 86 x 1.5 = 129.
INSTANTIATE_TEST_SUITE_P(
    TextObject, TextObjectBox,
    testing::Values(
        ScaleCase{"Scaled", {15, 40}, {101, 60}, 1.5f, 0.5f, 7, 3, QRect(29, 23, 152, 30)},
        ScaleCase{
            "NegativeOrigin", {-15, 40}, {101, 60}, 1.5f, 0.5f, 40, 3, QRect(18, 23, 151, 30)},
        ScaleCase{"Unscaled", {5, 6}, {50, 40}, 1.0f, 1.0f, 0, 0, QRect(5, 6, 50, 40)}),
    test::CaseName());

// The text box at (100, 100) in 12-pixel Times New Roman, whose average character width on the
// screen is 7, so that the effect offset is 1.4; at scale 2 the font on the target is 24 pixels,
// 13 wide on average, and the offset 2.6.
struct EffectCase {
    const char* name;
    bool rilievo, threeD, watermark;
    int scale;
    // Only the corner is stored, because the test derives the other edges from the 150 by 40 box
    // and the scale.
    struct Pass {
        int left, top;
        ColorRef color;
    };
    std::vector<Pass> passes;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class TextObjectEffect : public testing::TestWithParam<EffectCase> {};

// Draws the text once through DrawTextObject and once by hand, then compares the complete
// pictures. This catches a wrong colour, position or order as well as a stray extra pass.
TEST_P(TextObjectEffect, DrawsEachPassWhereTheTruncatedMovesPutIt) {
    const EffectCase& c = GetParam();
    CTextObject text = TextBox("Embossed", {100, 100}, {150, 40}, 90);
    text.Rilievo = c.rilievo;
    text.ThreeD = c.threeD;
    text.WaterMark = c.watermark;
    const auto scale = static_cast<float>(c.scale);
    auto target = Canvas(600, 400);
    DrawTextObject(text, ScreenContext(), *target, scale, scale, 0, 0);

    // The same passes drawn by hand at the expected places.
    auto expected = Canvas(600, 400);
    LogicalFont font;
    // Size 90 at 96 dpi is 12 pixels. All font fields, the clip value included, must match what
    // the drawing selects, or the two pictures could differ for reasons that have nothing to do
    // with the passes.
    font.height = -12 * c.scale;
    font.faceName = kTimes;
    font.clipPrecision = 16;
    expected->SelectFont(font);
    // The expected positions were worked out from these average widths. With a different font
    // installed the table would no longer apply, so the test stops here instead of reporting
    // misplaced passes.
    ASSERT_EQ(expected->AverageCharWidth(), c.scale == 1 ? 7 : 13);
    expected->SetBkMode(BackgroundMode::Transparent);
    for (const EffectCase::Pass& pass : c.passes) {
        expected->SetTextColor(pass.color);
        expected->DrawText(
            QStringLiteral("Embossed"),
            {pass.left, pass.top, pass.left + 150 * c.scale, pass.top + 40 * c.scale},
            dt::SingleLine | dt::NoClip);
    }
    // Two blank canvases would compare equal, so the reference picture must hold some ink first.
    ASSERT_TRUE(Inked(*expected, QRect(0, 0, 600, 400), kBlue));
    EXPECT_EQ(target->Bitmap()->copy(), expected->Bitmap()->copy());
}

INSTANTIATE_TEST_SUITE_P(
    TextObject, TextObjectEffect,
    testing::Values(
        EffectCase{"Plain", false, false, false, 1, {{100, 100, kRed}}},
        EffectCase{"Watermark", false, false, true, 1, {{100, 100, kWatermarkGrey}}},
        EffectCase{"Emboss",
                   true,
                   false,
                   false,
                   1,
                   {{102, 100, kBlack}, {99, 100, kWhite}, {100, 100, kEmbossFace}}},
        EffectCase{"EmbossAndThreeDDrawOnlyTheEmboss",
                   true,
                   true,
                   false,
                   1,
                   {{102, 100, kBlack}, {99, 100, kWhite}, {100, 100, kEmbossFace}}},
        EffectCase{"ThreeD", false, true, false, 1, {{101, 101, kShadowGrey}, {99, 99, kRed}}},
        // The offset follows the font on the target: 200 + 5.2 -> 205, -5.2 -> 199, +2.6 -> 201.
        EffectCase{"EmbossScaled",
                   true,
                   false,
                   false,
                   2,
                   {{205, 200, kBlack}, {199, 200, kWhite}, {201, 200, kEmbossFace}}}),
    test::CaseName());

// A turned text lands where an unmoved one of the same turn lands, shifted by the placement
// moves: angles past a full circle turn the same but never move.
struct TurnCase {
    const char* name;
    int rotate;
    // Usually the angle plus 360, as in 45 and 405, because an angle above 360 leaves the box in
    // place. The last row uses -10 for 350, since negative angles do not move it either.
    int unmoved;  // the same turn, drawn where the box is
    // The moves are functions of the measured extent, which is known only at run time from the
    // font in use.
    int (*dx)(int w, int h);
    int (*dy)(int w, int h);
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

int Zero(int, int) {
    return 0;
}
int Width(int w, int) {
    return w;
}
int Height(int, int h) {
    return h;
}
// W x sin 45 (= |cos 135| = |cos 225|), truncated.
int WidthAt45(int w, int) {
    return static_cast<int>(w * std::sqrt(0.5));
}
// |sin a x 1000| truncated, times H / 1000: 707 for 45-degree turns, 173 for 10 degrees.
int Share707(int, int h) {
    return 707 * h / 1000;
}

class TextObjectTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(TextObjectTurn, MovesTheBoxToKeepTheTurnedTextInside) {
    const TurnCase& c = GetParam();
    CTextObject text = TextBox("Pagemoor", {260, 260}, {120, 50}, 240);
    // Measured before Rotate is set, with the context and scale used for drawing, so W and H are
    // those of the unturned line.
    const CSize extent = MeasureText(ScreenContext(), text.Font, text.Text);

    auto moved = Canvas(600, 600);
    text.Rotate = c.rotate;
    DrawTextObject(text, ScreenContext(), *moved, 1.0f, 1.0f, 0, 0);
    auto still = Canvas(600, 600);
    text.Rotate = c.unmoved;
    DrawTextObject(text, ScreenContext(), *still, 1.0f, 1.0f, 0, 0);

    // For W 100 and H 20 at 135 degrees, dx is 70 and dy is 70 + 14 = 84; the moved picture must
    // then equal the still one shifted by exactly that.
    const int dx = c.dx(extent.cx, extent.cy);
    const int dy = c.dy(extent.cx, extent.cy);
    EXPECT_TRUE(SameShifted(*moved, *still, dx, dy, kBlue))
        << "W " << extent.cx << " H " << extent.cy;
    const QRect ink = Bounds(*moved, kBlue, false);
    ASSERT_FALSE(ink.isEmpty());
    if (c.rotate > 0 && c.rotate <= 360) {
        // The turned text starts inside the box's area.
        EXPECT_GE(ink.left(), 260);
        // The left and top edges are the ones the moves protect. The far sides are not checked,
        // because a long turned line may run past the box there.
        EXPECT_GE(ink.top(), 260);
    }
}

// The down move at 135 degrees and the right move at 225. Each share is truncated before the sum,
// so W 1 and H 1 give 0 and not 1.
int Sum707(int w, int h) {
    return WidthAt45(w, h) + Share707(w, h);
}
// At 350 degrees the box moves only to the right: an H of 36 gives 173 x 36 / 1000 = 6 pixels.
int Share173(int, int h) {
    return 173 * h / 1000;
}

INSTANTIATE_TEST_SUITE_P(
    TextObject, TextObjectTurn,
    testing::Values(TurnCase{"Up45", 45, 405, Zero, WidthAt45},
                    TurnCase{"Up90MovesDownByTheWidth", 90, 450, Zero, Width},
                    TurnCase{"At135", 135, 495, WidthAt45, Sum707},
                    TurnCase{"UpsideDown180", 180, 540, Width, Height},
                    TurnCase{"At225", 225, 585, Sum707, Height},
                    TurnCase{"Down270MovesRightByTheHeight", 270, 630, Height, Zero},
                    TurnCase{"At315", 315, 675, Share707, Zero},
                    TurnCase{"At350AndMinus10TurnAlikeButOnlyOneMoves", 350, -10, Share173, Zero}),
    test::CaseName());

struct WrapCase {
    const char* name;
    const char* text;
    bool multiLine;
    // The extra pixel lets this line just fit, so the next word has to wrap when wrapping is on.
    const char* boxWidthOf;  // the box is one pixel wider than this line
    int lines;
    const char* widest;  // the widest line drawn, line breaks shown as spaces
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class TextObjectLines : public testing::TestWithParam<WrapCase> {};

// Infers the number of lines from how far the ink reaches, since the drawing reports none. The
// right edge then shows which words ended up on the widest line.
TEST_P(TextObjectLines, WrapsOnlyWhenMultiLine) {
    const WrapCase& c = GetParam();
    auto target = Canvas(500, 200);
    LogicalFont font;
    font.height = -20;
    font.faceName = kTimes;
    // The same font that size 150 yields, 150 x 96 / 720 = 20 pixels, so the widths and line
    // height measured here hold for the text drawn below.
    target->SelectFont(font);
    const int lineHeight = target->GetTextMetrics().height;
    const int boxWidth = target->GetTextExtent(QString::fromUtf8(c.boxWidthOf)).cx + 1;
    const int widest = target->GetTextExtent(QString::fromUtf8(c.widest)).cx;

    CTextObject text = TextBox(c.text, {10, 10}, {boxWidth, 150}, 150);  // 20 pixels
    text.MultiLine = c.multiLine;
    DrawTextObject(text, ScreenContext(), *target, 1.0f, 1.0f, 0, 0);
    const QRect ink = Bounds(*target, kBlue, false);
    ASSERT_FALSE(ink.isEmpty());
    // The ink must reach the lower half of the last expected line without passing its end. With a
    // line height of 22 and two lines, the bottom has to lie above 43 and at most at 54, which
    // rules out one line as well as three.
    EXPECT_GT(ink.bottom(), 10 + (c.lines - 1) * lineHeight + lineHeight / 2);
    EXPECT_LE(ink.bottom(), 10 + c.lines * lineHeight);
    // A quarter of the width is allowed for, because glyph shapes need not fill their advance; the
    // upper bound leaves one pixel for overhang.
    EXPECT_GT(ink.right(), 10 + widest * 3 / 4);
    EXPECT_LE(ink.right(), 10 + widest + 1);
}

// In the rows with a line break the box is wide enough for the whole text, so a second line can
// come only from the break. In the row that runs past the edge, the ink must reach beyond a box
// that fits just two words.
INSTANTIATE_TEST_SUITE_P(TextObject, TextObjectLines,
                         testing::Values(WrapCase{"WrapsAtTheRightEdge", "alpha beta gamma", true,
                                                  "alpha beta", 2, "alpha beta"},
                                         WrapCase{"OneLineRunsPastTheEdge", "alpha beta gamma",
                                                  false, "alpha beta", 1, "alpha beta gamma"},
                                         WrapCase{"HonoursLineBreaks", "one\r\ntwo three", true,
                                                  "one two three four", 2, "two three"},
                                         WrapCase{"OneLineShowsBreaksInLine", "one\r\ntwo three",
                                                  false, "one two three four", 1,
                                                  "one  two three"}),
                         test::CaseName());

TEST(TextObjectDraw, ZeroExtentFillsTheBoxButDrawsNoText) {
    // At sx 1/64 "Hello" measures well under a pixel across, truncated to 0; the drawing font
    // keeps its full height, since only sy scales it. At sx 1/16 the same box shows its text.
    CTextObject text = TextBox("Hello", {640, 10}, {6400, 60});
    text.Font.TransParent = false;
    // Below 64 pixels, the width divided by 64 truncates to 0. A 32-pixel line, for example,
    // becomes 0 at this scale and 2 at 1/16.
    ASSERT_LT(MeasureText(ScreenContext(), text.Font, text.Text).cx, 64);
    auto empty = Canvas(600, 100);
    DrawTextObject(text, ScreenContext(), *empty, 1.0f / 64, 1.0f, 0, 0);
    // The box scales to 640 / 64 = 10 and 6400 / 64 = 100, so it is still wide enough to fill.
    // Unlike empty text, a line that shrinks to nothing keeps its background.
    EXPECT_EQ(Bounds(*empty, kGreen), QRect(10, 10, 100, 60));
    EXPECT_EQ(Bounds(*empty, kBlue, false), QRect(10, 10, 100, 60));
    EXPECT_FALSE(Inked(*empty, QRect(10, 10, 100, 60), kGreen));

    auto shown = Canvas(600, 100);
    DrawTextObject(text, ScreenContext(), *shown, 1.0f / 16, 1.0f, 0, 0);
    EXPECT_EQ(Bounds(*shown, kBlue, false), QRect(40, 10, 400, 60));
    EXPECT_TRUE(Inked(*shown, QRect(40, 10, 400, 60), kGreen));
}

// Both drawings go to targets of the same resolution, and only the measuring context differs: 96
// dpi gives 16 pixels, 192 dpi gives 32. This lets a screen show text at the proportions of
// another device.
TEST(TextObjectDraw, FontHeightComesFromTheMeasuringContext) {
    CTextObject text = TextBox("H", {10, 10}, {100, 60});
    auto onScreen = Canvas(200, 100);
    DrawTextObject(text, ScreenContext(), *onScreen, 1.0f, 1.0f, 0, 0);
    DeviceCaps fine = DeviceCaps::Screen();
    fine.logPixelsY = 192;
    DeviceContext measuring(1, 1, fine);
    auto twice = Canvas(200, 100);
    DrawTextObject(text, measuring, *twice, 1.0f, 1.0f, 0, 0);
    const int small = Bounds(*onScreen, kBlue, false).height();
    const int large = Bounds(*twice, kBlue, false).height();
    // The letter must be tall enough that a tolerance of two pixels still tells double height from
    // the same height.
    ASSERT_GT(small, 5);
    EXPECT_NEAR(large, 2 * small, 2);
}

TEST(TextObjectDraw, LeavesTheFontsAloneAndNeverFillsTextCells) {
    auto target = Canvas(300, 200);
    LogicalFont marker;
    marker.height = -30;
    marker.faceName = QStringLiteral("Liberation Mono");
    target->SelectFont(marker);
    // With an opaque mode and a yellow background, each glyph cell would be painted yellow unless
    // the drawing switches to transparent mode itself.
    target->SetBkMode(BackgroundMode::Opaque);
    target->SetBkColor(kYellow);
    const LogicalFont measuringBefore = ScreenContext().CurrentFont();
    CTextObject text = TextBox("Pagemoor", {10, 10}, {150, 50}, 240);
    // A turn and a shadow together take the drawing through the placement and two passes before
    // the fonts are compared.
    text.Rotate = 30;
    text.ThreeD = true;
    DrawTextObject(text, ScreenContext(), *target, 1.0f, 1.0f, 0, 0);
    EXPECT_EQ(target->CurrentFont(), marker);
    EXPECT_EQ(ScreenContext().CurrentFont(), measuringBefore);
    // Red proves that text was drawn; otherwise the absence of yellow would say nothing.
    EXPECT_TRUE(Shows(*target, kRed));
    EXPECT_FALSE(Shows(*target, kYellow));
}

}  // namespace
}  // namespace pagemoor
