#include "document/page_objects.h"
#include "imageeditor/img_scroll_view.h"
#include "render/image_object.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

const QColor kLeft(200, 10, 10);
const QColor kRight(10, 10, 200);

bool IsHatch(const QColor& colour) {
    return colour == QColor(Qt::white) || colour == QColor(191, 191, 191);
}

// The preview of a picture object in a view of a fixed size.
class PreviewTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        view_ = std::make_unique<CImgScrollView>();
        view_->SetMode(CImgScrollView::kPreviewMode);
        view_->resize(220, 170);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }

    // A picture whose left half is kLeft and right half kRight, as a PNG file.
    std::string PictureFile(int width, int height) {
        const CxImage image = test::MakePicture(width, height, 24, [width](int x, int) {
            const QColor c = x < width / 2 ? kLeft : kRight;
            return test::Rgb(c.red(), c.green(), c.blue());
        });
        const fs::path path = folder_ / "picture.png";
        EXPECT_OK(CxImage(image).Save(path.string(), ImageFormat::Png));
        return path.string();
    }

    QColor PreviewAt(QPoint at) const { return QColor(view_->Preview().pixel(at)); }

    std::unique_ptr<CImgScrollView> view_;
    CImageObject object_;
};

// A picture scaled to 50 % shows as a half-size picture centred over the hatch.
TEST_F(PreviewTest, AHalfSizePictureIsCentredOverTheHatch) {
    object_.Path = PictureFile(40, 30);
    object_.XFactor = 50;
    object_.YFactor = 50;
    view_->SetObject(&object_);
    EXPECT_EQ(view_->ScrollSize(), QSize(20, 15));
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 0);
    const QSize client = view_->viewport()->size();
    ASSERT_EQ(view_->Preview().size(), client);
    const QPoint corner((client.width() - 20) / 2, (client.height() - 15) / 2);
    EXPECT_EQ(PreviewAt(corner), kLeft);
    EXPECT_EQ(PreviewAt(corner + QPoint(19, 14)), kRight);
    EXPECT_TRUE(IsHatch(PreviewAt(corner + QPoint(20, 7))));
    EXPECT_TRUE(IsHatch(PreviewAt(corner + QPoint(5, -1))));
    EXPECT_TRUE(IsHatch(PreviewAt(QPoint(0, 0))));
    EXPECT_EQ(view_->Image()->GetWidth(), 20);
}

// A picture larger than the view starts at its top left corner and scrolls.
TEST_F(PreviewTest, ALargePictureStartsAtTheTopLeftAndScrolls) {
    object_.Path = PictureFile(400, 300);
    view_->SetObject(&object_);
    EXPECT_EQ(view_->ScrollSize(), QSize(400, 300));
    EXPECT_EQ(view_->horizontalScrollBar()->maximum(), 400 - view_->viewport()->width());
    EXPECT_EQ(view_->verticalScrollBar()->maximum(), 300 - view_->viewport()->height());
    EXPECT_EQ(PreviewAt(QPoint(0, 0)), kLeft);
    EXPECT_EQ(PreviewAt(QPoint(399, 299)), kRight);
}

// A turned object scrolls over its bounding box; its transparency and opacity come along.
TEST_F(PreviewTest, TheObjectsAngleTransparencyAndOpacityApply) {
    object_.Path = PictureFile(40, 30);
    object_.Rotate = 30;
    object_.TransParency = 128;
    view_->SetObject(&object_);
    const CSize box = RotatedExtent(40, 30, 30);
    EXPECT_EQ(view_->ScrollSize(), QSize(box.cx, box.cy));
    EXPECT_EQ(view_->Image()->AlphaGetMax(), 128);

    object_.Rotate = 0;
    object_.TransParency = 255;
    object_.UseTransParencyColor = true;
    object_.TransIdx = 0;
    object_.TransClr = test::Rgb(kRight.red(), kRight.green(), kRight.blue());
    view_->Refresh();
    const QSize client = view_->viewport()->size();
    const QPoint corner((client.width() - 40) / 2, (client.height() - 30) / 2);
    EXPECT_EQ(PreviewAt(corner + QPoint(2, 2)), kLeft);
    EXPECT_TRUE(IsHatch(PreviewAt(corner + QPoint(37, 2))));
}

// Pick mode takes the transparent colour from the clicked pixel of an object that uses one.
TEST_F(PreviewTest, PickModeTakesTheTransparentColourFromTheClick) {
    object_.Path = PictureFile(40, 30);
    object_.UseTransParencyColor = true;
    view_->SetObject(&object_);
    QSignalSpy picked(view_.get(), &CImgScrollView::ColorPicked);
    view_->BeginPickColor();
    EXPECT_TRUE(view_->PointerHeld());
    const QPoint corner = view_->ImageOrigin();
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, corner + QPoint(30, 10));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(object_.TransIdx, 0);
    EXPECT_EQ(object_.TransClr, test::Rgb(kRight.red(), kRight.green(), kRight.blue()));
    EXPECT_EQ(view_->State(), CImgScrollView::MouseState::None);
    EXPECT_FALSE(view_->PointerHeld());
    // Shown again with the colour taken: the right half lets the hatch through.
    EXPECT_TRUE(IsHatch(PreviewAt(corner + QPoint(30, 10))));

    // An object without a transparent colour takes none.
    object_.UseTransParencyColor = false;
    object_.TransIdx = -1;
    view_->BeginPickColor();
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, corner + QPoint(3, 3));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(object_.TransIdx, -1);
    EXPECT_FALSE(view_->PointerHeld());
}

TEST_F(PreviewTest, NoObjectScrollsNothing) {
    view_->SetObject(nullptr);
    EXPECT_EQ(view_->ScrollSize(), QSize(0, 0));
    EXPECT_TRUE(view_->Preview().isNull());
}

}  // namespace
}  // namespace pagemoor
