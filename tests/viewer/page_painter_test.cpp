// Painting the page view on tiny pages, checked pixel by pixel: at 100 % and above the page
// stretched by repeating pixels, below 100 % each pixel the average of the page area it covers,
// placed as the plan says, and black everywhere else.

#include "support/case_name.h"
#include "viewer/page_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pagemoor::viewer {
namespace {

// Every pixel its own colour, none of them black: red and green tell the pixel's column and
// row, and blue their parity, so that a blended or missing pixel cannot pass for a page pixel.
QRgb PagePixel(int x, int y) {
    return qRgb(20 + x * 30, 20 + y * 30, (x + y) % 2 == 0 ? 250 : 120);
}

QImage TinyPage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            page.setPixel(x, y, PagePixel(x, y));
        }
    }
    return page;
}

// The page pixel a painted colour is, or (-1, -1) for a colour that is none.
QPoint PagePosition(QRgb color) {
    const int x = (qRed(color) - 20) / 30;
    const int y = (qGreen(color) - 20) / 30;
    return qRed(color) >= 20 && qGreen(color) >= 20 && PagePixel(x, y) == color ? QPoint(x, y)
                                                                                : QPoint(-1, -1);
}

// The view painted into an image that starts magenta, which no painted pixel may keep.
QImage Paint(const ShownPage& page, const ViewerModel& model) {
    QImage view(model.ViewSize(), QImage::Format_RGB32);
    view.fill(qRgb(255, 0, 255));
    QPainter painter(&view);
    PaintPageView(painter, page, model);
    painter.end();
    return view;
}

// Whether a map from destination positions to source positions spreads the whole source over
// the destination in order, each source position repeated, none out of turn.
bool SpreadInOrder(const std::vector<int>& map, int first, int count) {
    if (map.empty() || map.front() != first || map.back() > first + count - 1) {
        return false;
    }
    const int largestStep =
        (count + static_cast<int>(map.size()) - 1) / static_cast<int>(map.size());
    for (std::size_t i = 1; i < map.size(); ++i) {
        const int step = map[i] - map[i - 1];
        if (step < 0 || step > largestStep) {
            return false;
        }
    }
    // Enlarged, every source position shows.
    return map.back() >= first + count - largestStep;
}

struct PaintCase {
    std::string name;
    QSize page;
    QSize view;
    std::function<void(ViewerModel&)> commands;
    QRect destination;
    QRect source;
    // For whole-number ratios, the destination position d shows the source position
    // d x source / destination exactly.
    bool exact;
    friend void PrintTo(const PaintCase& c, std::ostream* out) { *out << c.name; }
};

class PaintView : public testing::TestWithParam<PaintCase> {};

// Inside the destination every pixel is a page pixel, columns and rows of the source repeated in
// order; outside it every pixel is black. No reduced copy is made.
TEST_P(PaintView, RepeatsPixelsAndBlacksTheRest) {
    const PaintCase& c = GetParam();
    ViewerModel model;
    model.SetViewSize(c.view);
    model.SetImageSize(c.page);
    model.ResetScroll();
    c.commands(model);
    ASSERT_EQ(model.Plan().destination, c.destination);
    ASSERT_EQ(model.Plan().source, c.source);

    const ShownPage page(TinyPage(c.page.width(), c.page.height()));
    const QImage view = Paint(page, model);
    EXPECT_EQ(page.Reductions(), 0);
    const QRect d = c.destination;
    const QRect s = c.source;
    std::vector<int> columns(static_cast<std::size_t>(d.width()));
    std::vector<int> rows(static_cast<std::size_t>(d.height()));
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (!d.contains(x, y)) {
                ASSERT_EQ(view.pixel(x, y), qRgb(0, 0, 0)) << "at " << x << ", " << y;
                continue;
            }
            const QPoint from = PagePosition(view.pixel(x, y));
            ASSERT_TRUE(s.contains(from)) << "at " << x << ", " << y;
            const auto column = static_cast<std::size_t>(x - d.x());
            const auto row = static_cast<std::size_t>(y - d.y());
            if (y == d.y()) {
                columns[column] = from.x();
            }
            if (x == d.x()) {
                rows[row] = from.y();
            }
            ASSERT_EQ(from, QPoint(columns[column], rows[row])) << "at " << x << ", " << y;
            if (c.exact) {
                ASSERT_EQ(from, QPoint(s.x() + (x - d.x()) * s.width() / d.width(),
                                       s.y() + (y - d.y()) * s.height() / d.height()))
                    << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(SpreadInOrder(columns, s.x(), s.width()));
    EXPECT_TRUE(SpreadInOrder(rows, s.y(), s.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PaintView,
    testing::Values(
        // Each page pixel becomes a 2 x 2 block of its own colour, the page centred in the view.
        PaintCase{"TwoHundredCentred",
                  {4, 3},
                  {10, 8},
                  [](ViewerModel& m) {
                      m.ZoomIn();
                      m.ZoomIn();
                  },
                  {1, 1, 8, 6},
                  {0, 0, 4, 3},
                  true},
        // Each page pixel becomes a 3 x 3 block, the page centred in the view.
        PaintCase{"ThreeHundredCentred",
                  {4, 3},
                  {20, 15},
                  [](ViewerModel& m) {
                      m.ZoomIn();
                      m.ZoomIn();
                      m.ZoomIn();
                  },
                  {4, 3, 12, 9},
                  {0, 0, 4, 3},
                  true},
        // Dragged into a page larger than the view: 3 source pixels over 10, unevenly.
        PaintCase{"ThreeHundredScrolled",
                  {8, 6},
                  {10, 10},
                  [](ViewerModel& m) {
                      m.ZoomIn();
                      m.ZoomIn();
                      m.ZoomIn();
                      m.Pan({5, 4}, {0, 0});
                  },
                  {0, 0, 10, 10},
                  {1, 1, 3, 3},
                  false},
        PaintCase{"HundredAcrossCentredDown",
                  {8, 3},
                  {6, 9},
                  [](ViewerModel&) {},
                  {0, 3, 6, 3},
                  {0, 0, 6, 3},
                  true}),
    test::CaseName());

// A page whose neighbouring pixels all differ, in every channel, so that any pixel taken from
// the wrong place or weighted wrongly shows.
QImage BusyPage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            page.setPixel(
                x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, ((x ^ y) * 29) % 256));
        }
    }
    return page;
}

// How much of page pixel `s` (of `length`) the pixel `i` of the page reduced to `reduced` pixels
// covers, in 1 / reduced of a page pixel: pixel i covers [i x length, (i + 1) x length) and
// pixel s covers [s x reduced, (s + 1) x reduced) in those units.
std::int64_t Overlap(int i, int reduced, int s, int length) {
    const std::int64_t lo =
        std::max<std::int64_t>(std::int64_t{i} * length, std::int64_t{s} * reduced);
    const std::int64_t hi =
        std::min<std::int64_t>(std::int64_t{i + 1} * length, std::int64_t{s + 1} * reduced);
    return std::max<std::int64_t>(0, hi - lo);
}

// The exact average, channel by channel, of the page area that pixel (x, y) of the page reduced
// to `size` covers.
std::array<double, 3> AreaAverage(const QImage& page, QSize size, int x, int y) {
    std::array<std::int64_t, 3> sum{};
    for (int sy = 0; sy < page.height(); ++sy) {
        const std::int64_t down = Overlap(y, size.height(), sy, page.height());
        for (int sx = 0; down > 0 && sx < page.width(); ++sx) {
            const std::int64_t weight = down * Overlap(x, size.width(), sx, page.width());
            const QRgb p = page.pixel(sx, sy);
            sum[0] += weight * qRed(p);
            sum[1] += weight * qGreen(p);
            sum[2] += weight * qBlue(p);
        }
    }
    // The weights of one reduced pixel add up to the page's width x height.
    const double whole = double(page.width()) * page.height();
    return {sum[0] / whole, sum[1] / whole, sum[2] / whole};
}

struct ReduceCase {
    std::string name;
    QSize page;
    QSize view;
    std::function<void(ViewerModel&)> commands;
    QRect destination;
    // The part of the page reduced whole to the zoomed size that the destination shows.
    QRect zoomedSource;
    friend void PrintTo(const ReduceCase& c, std::ostream* out) { *out << c.name; }
};

class PaintReduced : public testing::TestWithParam<ReduceCase> {};

// Inside the destination every pixel is the average of the page area it covers, rounded to the
// nearest level; outside it every pixel is black.
TEST_P(PaintReduced, AveragesTheCoveredAreaAndBlacksTheRest) {
    const ReduceCase& c = GetParam();
    ViewerModel model;
    model.SetViewSize(c.view);
    model.SetImageSize(c.page);
    model.ResetScroll();
    c.commands(model);
    ASSERT_LT(model.Zoom(), 100);
    ASSERT_EQ(model.Plan().destination, c.destination);
    ASSERT_EQ(model.Plan().zoomedSource, c.zoomedSource);

    const QImage busy = BusyPage(c.page.width(), c.page.height());
    const QImage view = Paint(ShownPage(busy), model);
    const QRect d = c.destination;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (!d.contains(x, y)) {
                ASSERT_EQ(view.pixel(x, y), qRgb(0, 0, 0)) << "at " << x << ", " << y;
                continue;
            }
            const std::array<double, 3> average =
                AreaAverage(busy, model.ZoomedSize(), c.zoomedSource.x() + x - d.x(),
                            c.zoomedSource.y() + y - d.y());
            const QRgb painted = view.pixel(x, y);
            EXPECT_NEAR(qRed(painted), average[0], 0.5) << "at " << x << ", " << y;
            EXPECT_NEAR(qGreen(painted), average[1], 0.5) << "at " << x << ", " << y;
            EXPECT_NEAR(qBlue(painted), average[2], 0.5) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PaintReduced,
    testing::Values(
        // 4 x 3 at 50% is 2 x 1, each pixel the average of 2 x 3 page pixels.
        ReduceCase{"FiftyCentred",
                   {4, 3},
                   {20, 15},
                   [](ViewerModel& m) {
                       m.ZoomOut();
                       m.ZoomOut();
                   },
                   {9, 7, 2, 1},
                   {0, 0, 2, 1}},
        ReduceCase{"FiftyTwoByTwo",
                   {8, 6},
                   {20, 15},
                   [](ViewerModel& m) {
                       m.ZoomOut();
                       m.ZoomOut();
                   },
                   {8, 6, 4, 3},
                   {0, 0, 4, 3}},
        // 8 x 6 at 70% is 5 x 4: pixels cut by the edges of a covered area count in part.
        ReduceCase{"SeventyUneven",
                   {8, 6},
                   {20, 15},
                   [](ViewerModel& m) { m.ZoomOut(); },
                   {7, 5, 5, 4},
                   {0, 0, 5, 4}},
        // Fitted into a view a third of its size: 33%, 30 x 21 becomes 9 x 6.
        ReduceCase{"FitWindowThird",
                   {30, 21},
                   {10, 7},
                   [](ViewerModel& m) { m.FitWindow(); },
                   {0, 0, 9, 6},
                   {0, 0, 9, 6}},
        // Dragged across a reduced page larger than the view: the part shown moves with it.
        ReduceCase{"FiftyScrolled",
                   {40, 30},
                   {10, 10},
                   [](ViewerModel& m) {
                       m.ZoomOut();
                       m.ZoomOut();
                       m.Pan({7, 4}, {0, 0});
                   },
                   {0, 0, 10, 10},
                   {7, 4, 10, 10}}),
    test::CaseName());

// A hand-made page reduced from 3 x 3 to 2 x 2 at 70%: each reduced pixel covers one and a half
// page pixels each way, so a page pixel counts 4, 2 or 1 ninths. Red is white with a black
// centre, which lends each reduced pixel a ninth of its black; green rises by 90 across and 36
// down, and each reduced pixel takes the value at the middle of the area it covers.
TEST(PaintReduced, HandMadePageGivesTheExactAverages) {
    QImage page(3, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            page.setPixel(x, y, qRgb(x == 1 && y == 1 ? 0 : 252, 90 * x + 36 * y, 0));
        }
    }
    ViewerModel model;
    model.SetViewSize({6, 6});
    model.SetImageSize(page.size());
    model.ZoomOut();
    ASSERT_EQ(model.Zoom(), 70);
    ASSERT_EQ(model.Plan().destination, QRect(2, 2, 2, 2));
    const QImage view = Paint(ShownPage(page), model);
    // Top left: (4 x 0 + 2 x 90 + 2 x 36 + 1 x 126) / 9 = 42 in green, 8 x 252 / 9 = 224 in red.
    EXPECT_EQ(view.pixel(2, 2), qRgb(224, 42, 0));
    EXPECT_EQ(view.pixel(3, 2), qRgb(224, 162, 0));
    EXPECT_EQ(view.pixel(2, 3), qRgb(224, 90, 0));
    EXPECT_EQ(view.pixel(3, 3), qRgb(224, 210, 0));
}

// A one-pixel black line across a white page shows as a grey line at every zoom below 100%:
// where it falls on one reduced pixel, or on the darker of the two it is split between, that
// pixel is at least as dark as half a line's share of it. The white beside it stays white.
class ThinLine : public testing::TestWithParam<int> {};

TEST_P(ThinLine, StaysVisibleAtEveryReduction) {
    const int zoom = GetParam();
    constexpr int kSide = 200;
    constexpr int kLine = 101;
    QImage white(kSide, kSide, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (int i = 0; i < kSide; ++i) {
        white.setPixel(kLine, i, qRgb(0, 0, 0));  // down
        white.setPixel(i, kLine, qRgb(0, 0, 0));  // across
    }
    ViewerModel model;
    model.SetViewSize({kSide, kSide});
    model.SetImageSize(white.size());
    while (model.Zoom() > zoom) {
        model.ZoomOut();
    }
    ASSERT_EQ(model.Zoom(), zoom);
    const QImage view = Paint(ShownPage(white), model);
    const QRect d = model.Plan().destination;
    const int reduced = model.ZoomedSize().width();
    // The reduced pixels the line falls on, and the darkest value allowed on the darker one.
    const int first = kLine * reduced / kSide;
    const int last = ((kLine + 1) * reduced - 1) / kSide;
    const double ratio = double(kSide) / reduced;
    const int darkest = static_cast<int>(255 * (1 - 1 / (2 * ratio))) + 1;
    int down = 255;
    int across = 255;
    for (int i = first; i <= last; ++i) {
        down = std::min(down, qGray(view.pixel(d.x() + i, d.y())));
        across = std::min(across, qGray(view.pixel(d.x(), d.y() + i)));
    }
    EXPECT_LE(down, darkest);
    EXPECT_LE(across, darkest);
    EXPECT_EQ(view.pixel(d.x(), d.y()), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Steps, ThinLine, testing::Values(5, 7, 10, 15, 20, 30, 50, 70));

// The reduced copy is made once for a zoom: repaints and drags paint from it, a new zoom makes
// another, and 100% paints from the page itself.
TEST(PaintReduced, RepaintsReuseTheReducedCopy) {
    const ShownPage page(BusyPage(40, 30));
    ViewerModel model;
    model.SetViewSize({12, 10});
    model.SetImageSize({40, 30});
    model.ZoomOut();
    model.ZoomOut();
    ASSERT_EQ(model.Zoom(), 50);
    const QImage first = Paint(page, model);
    EXPECT_EQ(Paint(page, model), first);
    EXPECT_EQ(page.Reductions(), 1);
    ASSERT_TRUE(model.Pan({5, 5}, {0, 0}));
    const QImage dragged = Paint(page, model);
    EXPECT_EQ(page.Reductions(), 1);
    EXPECT_EQ(dragged.pixel(0, 0), first.pixel(5, 5));

    model.ZoomOut();
    Paint(page, model);
    Paint(page, model);
    EXPECT_EQ(page.Reductions(), 2);
    model.ActualSize();
    Paint(page, model);
    EXPECT_EQ(page.Reductions(), 2);
}

TEST(PaintView, WithoutAPageIsBlack) {
    ViewerModel model;
    model.SetViewSize({12, 8});
    model.SetImageSize({4, 3});
    const QImage view = Paint(ShownPage(), model);
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            ASSERT_EQ(view.pixel(x, y), qRgb(0, 0, 0)) << "at " << x << ", " << y;
        }
    }
}

// The painter comes back as it was given: the clip that keeps the black off the page does not
// leak into whatever the window paints next, whether the page was enlarged or reduced.
TEST(PaintView, LeavesThePainterAsItWas) {
    for (const bool reduced : {false, true}) {
        ViewerModel model;
        model.SetViewSize({12, 8});
        model.SetImageSize({4, 3});
        model.ResetScroll();
        if (reduced) {
            model.ZoomOut();
        }
        QImage view(12, 8, QImage::Format_RGB32);
        QPainter painter(&view);
        PaintPageView(painter, ShownPage(TinyPage(4, 3)), model);
        EXPECT_FALSE(painter.hasClipping()) << reduced;
        painter.fillRect(view.rect(), Qt::white);
        painter.end();
        EXPECT_EQ(view.pixel(5, 4), qRgb(255, 255, 255)) << reduced;
    }
}

}  // namespace
}  // namespace pagemoor::viewer
