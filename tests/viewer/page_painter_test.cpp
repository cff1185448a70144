// Painting the page view on tiny pages, checked pixel by pixel: the page stretched by repeating
// or dropping pixels, placed as the plan says, and black everywhere else.

#include "support/case_name.h"
#include "viewer/page_painter.h"

#include <gtest/gtest.h>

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
QImage Paint(const QImage& page, const ViewerModel& model) {
    QImage view(model.ViewSize(), QImage::Format_RGB32);
    view.fill(qRgb(255, 0, 255));
    QPainter painter(&view);
    PaintPageView(painter, page, model);
    painter.end();
    return view;
}

// Whether a map from destination positions to source positions spreads the whole source over
// the destination in order, each source position repeated or dropped, none out of turn.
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
    // Enlarged, every source position shows; reduced, the last shown is within one step of the end.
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

// Inside the destination every pixel is a page pixel, columns and rows of the source repeated
// or dropped in order; outside it every pixel is black.
TEST_P(PaintView, RepeatsOrDropsPixelsAndBlacksTheRest) {
    const PaintCase& c = GetParam();
    ViewerModel model;
    model.SetViewSize(c.view);
    model.SetImageSize(c.page);
    model.ResetScroll();
    c.commands(model);
    ASSERT_EQ(model.Plan().destination, c.destination);
    ASSERT_EQ(model.Plan().source, c.source);

    const QImage view = Paint(TinyPage(c.page.width(), c.page.height()), model);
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
        // Every other column and row; the plan's source is 4 x 2 for the 2 x 1 destination.
        PaintCase{"FiftyCentred",
                  {4, 3},
                  {20, 15},
                  [](ViewerModel& m) {
                      m.ZoomOut();
                      m.ZoomOut();
                  },
                  {9, 7, 2, 1},
                  {0, 0, 4, 2},
                  true},
        PaintCase{"FiftyDropsEveryOther",
                  {8, 6},
                  {20, 15},
                  [](ViewerModel& m) {
                      m.ZoomOut();
                      m.ZoomOut();
                  },
                  {8, 6, 4, 3},
                  {0, 0, 8, 6},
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
                  true},
        // 8 x 6 at 70% is 5 x 4, from 7 x 5 of the page: an uneven reduction.
        PaintCase{"SeventyReduced",
                  {8, 6},
                  {20, 15},
                  [](ViewerModel& m) {
                      m.ZoomOut();
                      m.ZoomOut();
                      m.ZoomIn();
                  },
                  {7, 5, 5, 4},
                  {0, 0, 7, 5},
                  false}),
    test::CaseName());

TEST(PaintView, WithoutAPageIsBlack) {
    ViewerModel model;
    model.SetViewSize({12, 8});
    model.SetImageSize({4, 3});
    const QImage view = Paint(QImage(), model);
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            ASSERT_EQ(view.pixel(x, y), qRgb(0, 0, 0)) << "at " << x << ", " << y;
        }
    }
}

// The painter comes back as it was given: the clip that keeps the black off the page does not
// leak into whatever the window paints next.
TEST(PaintView, LeavesThePainterAsItWas) {
    ViewerModel model;
    model.SetViewSize({12, 8});
    model.SetImageSize({4, 3});
    model.ResetScroll();
    QImage view(12, 8, QImage::Format_RGB32);
    QPainter painter(&view);
    PaintPageView(painter, TinyPage(4, 3), model);
    EXPECT_FALSE(painter.hasClipping());
    painter.fillRect(view.rect(), Qt::white);
    painter.end();
    EXPECT_EQ(view.pixel(5, 4), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace pagemoor::viewer
