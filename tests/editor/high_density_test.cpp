// The canvas on a screen of device pixel ratio 2: the page is drawn at the screen's own pixels,
// while the mouse works in the window's coordinates and the album keeps page units.

#include "editor_window.h"

#include <QApplication>

#include <cstdlib>

namespace pagemoor::editor {
namespace {

class HighDensityCanvasTest : public test::EditorWindowTest {};

TEST_F(HighDensityCanvasTest, ThePageIsDrawnAtDevicePixelsAndObjectsMoveInPageUnits) {
    ASSERT_EQ(Canvas().devicePixelRatioF(), 2.0);
    // A picture of 400 x 200 pixels shown at 200 x 100 page units.
    QImage stripes(400, 200, QImage::Format_RGB32);
    for (int x = 0; x < 400; ++x) {
        for (int y = 0; y < 200; ++y) {
            stripes.setPixel(x, y, x % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    const auto path = folder_ / "stripes.png";
    ASSERT_TRUE(stripes.save(QString::fromStdString(path.string())));
    CImageObject picture;
    picture.Path = path.string();
    picture.Size = {200, 100};
    picture.Origin = {40, 40};
    ASSERT_TRUE(Session().AddPicture(picture));

    const QImage& page = Canvas().PageImage();
    EXPECT_EQ(page.devicePixelRatio(), 2.0);
    EXPECT_EQ(page.size(), QSize(793 * 2, 1122 * 2));
    // Sharp: every device pixel of the picture's stripes is its own, black then white.
    EXPECT_EQ(QColor(page.pixel(100, 120)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(101, 120)), QColor(Qt::white));
    // And the window shows those pixels as they are.
    const QImage shot = Canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);
    EXPECT_EQ(QColor(shot.pixel(100, 120)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(101, 120)), QColor(Qt::white));

    // The mouse is in window coordinates: select, then drag by 30 x 20.
    QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, {100, 80});
    ASSERT_EQ(Session().SelectionIndex(), 0);
    Drag({100, 80}, {130, 100});
    EXPECT_EQ(Session().CurrentPageObject()->ObjectAt(0)->picture()->Origin, (CPoint{70, 60}));
}

}  // namespace
}  // namespace pagemoor::editor

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_SCALE_FACTOR", "2", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
