/*
 * Checks a bottom-up bitmap with a colour table and the button that paints its face with one. The
 * shading is worked out a second time here: ExpectedShading builds the colour table and the grainy
 * index rows, and Normal() and Light() turn them into the pixel expected at a position. Button and
 * expectation use grain sources with the same seed, so they agree pixel for pixel only if both
 * draw their values in the same order. Colours, size and seed are therefore fixed before the
 * fixture shades the button.
 */
#include "uikit/palette_dib.h"
#include "uikit/shaded_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace pagemoor {
namespace {

// A width in pixels, a depth in bits per pixel and the expected length of a row in bytes.
struct RowCase {
    int width;
    int bits;
    int rowSize;
};

class PaletteDibRows : public testing::TestWithParam<RowCase> {};

TEST_P(PaletteDibRows, RowsArePaddedToFourBytes) {
    const RowCase c = GetParam();
    // The bits are rounded up to whole groups of 32: 33 pixels of 1 bit need 5 bytes and take 8,
    // and 5 pixels of 24 bits need 15 and take 16.
    EXPECT_EQ(CPaletteDib::RowSize(c.width, c.bits), c.rowSize);
    CPaletteDib dib;
    ASSERT_TRUE(dib.Create(c.width, 3, c.bits));
    EXPECT_EQ(dib.ImageSize(), 3 * c.rowSize);
}

INSTANTIATE_TEST_SUITE_P(Depths, PaletteDibRows,
                         testing::Values(RowCase{1, 1, 4}, RowCase{33, 1, 8}, RowCase{7, 4, 4},
                                         RowCase{9, 4, 8}, RowCase{5, 8, 8}, RowCase{3, 24, 12},
                                         RowCase{5, 24, 16}, RowCase{2, 32, 8}));

TEST(PaletteDib, ColourTablesFollowTheDepthAndIgnoreIndexesOutside) {
    for (const auto& [bits, entries] : {std::pair{1, 2}, std::pair{4, 16}, std::pair{8, 256},
                                        std::pair{24, 0}, std::pair{32, 0}}) {
        // Up to 8 bits the table has one entry for each value a pixel can hold, 2 to the power of
        // the depth. At 24 and 32 bits the pixels hold their colours themselves, so there is no
        // table.
        EXPECT_EQ(CPaletteDib::ColourTableSize(bits), entries) << bits;
    }
    CPaletteDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 4));
    EXPECT_EQ(dib.ColourCount(), 16);
    dib.SetColourEntry(15, 1, 2, 3);
    // With 16 entries the valid indexes are 0 to 15. Writes on either side are dropped, and
    // reading outside gives an invalid colour.
    dib.SetColourEntry(16, 9, 9, 9);
    dib.SetColourEntry(-1, 9, 9, 9);
    EXPECT_EQ(dib.ColourEntry(15), QColor(1, 2, 3));
    EXPECT_FALSE(dib.ColourEntry(16).isValid());
    EXPECT_FALSE(dib.Create(0, 5, 8));
    EXPECT_FALSE(dib.Create(5, 5, 7));
    EXPECT_FALSE(dib.Create(CPaletteDib::kMaxSide + 1, 1, 8));
    // The bitmap held a 2 x 2 picture before; a failed Create leaves it empty instead of keeping
    // the old one.
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(PaletteDib, TintMixesEveryEntryTowardTheColourAndCapsThePercentage) {
    CPaletteDib dib;
    ASSERT_TRUE(dib.Create(1, 1, 1));
    dib.SetColourEntry(0, 100, 0, 255);
    dib.SetColourEntry(1, 3, 3, 3);
    dib.Tint(QColor(55, 55, 255), 5);
    // (55 x 5 + 100 x 95) / 100 = 97.75, (55 x 5) / 100 = 2.75, 255
    EXPECT_EQ(dib.ColourEntry(0), QColor(97, 2, 255));
    // (55 x 5 + 3 x 95) / 100 = 5.6 and (255 x 5 + 3 x 95) / 100 = 15.6, both cut to whole
    // numbers.
    EXPECT_EQ(dib.ColourEntry(1), QColor(5, 5, 15));
    // 250 percent counts as 100, so the entry becomes the tint itself. Uncapped, the old colour
    // would get a weight of -150.
    dib.Tint(QColor(10, 20, 30), 250);
    EXPECT_EQ(dib.ColourEntry(0), QColor(10, 20, 30));
    // A table without entries is left alone, and so are the pixels.
    CPaletteDib rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24));
    // 24-bit pixels are stored as blue, green, red, so byte 2 is the red part.
    rgb.RowFromBottom(0)[2] = 200;
    rgb.Tint(Qt::blue, 50);
    EXPECT_EQ(rgb.ToImage().pixelColor(0, 0), QColor(200, 0, 0));
}

TEST(PaletteDib, RowsAreStoredBottomFirstAndDrawnTopFirst) {
    CPaletteDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    dib.SetColourEntry(1, 255, 0, 0);
    dib.SetColourEntry(2, 0, 0, 255);
    dib.RowFromBottom(0)[0] = 1;
    dib.RowFromBottom(1)[1] = 2;
    // The copy is drawn in place of the original, which shows that both table and pixels were
    // carried over.
    CPaletteDib copy;
    copy.CopyFrom(dib);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    copy.Draw(painter, QPoint(1, 1));
    painter.end();
    // Drawn at (1, 1), the 2 x 2 picture covers x and y from 1 to 2, so row 0 from the bottom
    // lands on y = 2.
    EXPECT_EQ(target.pixelColor(1, 2), QColor(Qt::red));   // bottom row, left
    EXPECT_EQ(target.pixelColor(2, 1), QColor(Qt::blue));  // top row, right
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
    // Rows 0 and 1 exist; a row outside gives a null pointer, which callers have to check for.
    EXPECT_EQ(dib.RowFromBottom(2), nullptr);
}

// The shading arithmetic written out for one button: the colour table between shadow, face and
// highlight, tinted, and the grainy rows.
struct Shading {
    std::vector<QRgb> table;
    std::vector<int> index;  // top row first
};

// Blends p percent of the tint into a colour. Each channel is cut to a whole number and not
// rounded, so the arithmetic must keep this form to match the button exactly.
QRgb Mix(QColor tint, int p, int r, int g, int b) {
    return qRgb((tint.red() * p + r * (100 - p)) / 100, (tint.green() * p + g * (100 - p)) / 100,
                (tint.blue() * p + b * (100 - p)) / 100);
}

Shading ExpectedShading(int w, int h, QColor s, QColor f, QColor l, std::uint32_t seed) {
    Shading shading;
    for (int i = 0; i < 256; ++i) {
        // The lower half of the table runs from shadow to face, the upper half from face to
        // highlight. In the upper half k goes from 1 to 128, so entry 255 is exactly the
        // highlight, while entry 127 stops one step short of the face.
        const QColor from = i < 128 ? s : f;
        const QColor to = i < 128 ? f : l;
        const int k = i < 128 ? i : i - 127;
        shading.table.push_back(Mix(QColor(55, 55, 255), 5,
                                    (from.red() * (128 - k) + to.red() * k) / 128,
                                    (from.green() * (128 - k) + to.green() * k) / 128,
                                    (from.blue() * (128 - k) + to.blue() * k) / 128));
    }
    GrainSource grain(seed);
    std::vector<int> bottomFirst;
    const int g = 8;
    const int q = 32767 / 16;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            // The base rises from 8 in the bottom row. For a height of 7 the top row has 8 + 6 x
            // 239 / 7 = 212. Dividing by q = 2047 turns 0 to 32767 into 0 to 16, and taking off g
            // makes that -8 to 8. Values are drawn from the bottom row up and from left to right.
            bottomFirst.push_back(g + r * (255 - 2 * g) / h + grain.Next() / q - g);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Turns the rows over, since the grain was drawn bottom row first but images are read
            // from the top.
            shading.index.push_back(bottomFirst[static_cast<std::size_t>((h - 1 - y) * w + x)]);
        }
    }
    return shading;
}

class ShadedButtonTest : public testing::Test {
protected:
    void SetUp() override {
        parent_.resize(40, 30);
        button_ = new CShadedButton(&parent_);
        // The three colours and the size must be set before SetShading, which makes the faces from
        // them.
        QPalette palette = button_->palette();
        palette.setColor(QPalette::Dark, shadow_);
        palette.setColor(QPalette::Button, face_);
        palette.setColor(QPalette::Light, light_);
        button_->setPalette(palette);
        button_->setGeometry(5, 5, kWidth, kHeight);
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
        button_->clearFocus();
        QTest::mouseMove(&parent_, QPoint(35, 25));
        QEvent leave(QEvent::Leave);
        // The enter state is cleared by a direct event, as moving the pointer need not deliver one
        // to the button.
        QApplication::sendEvent(button_, &leave);
        ASSERT_FALSE(button_->IsHovering());
        GrainSource grain(kSeed);
        // The values 8, 5 and the tint are repeated in ExpectedShading, and the 20 percent in
        // Light(). A change here needs the same change there.
        button_->SetShading(8, 20, 5, QColor(55, 55, 255), &grain);
        expected_ = ExpectedShading(kWidth, kHeight, shadow_, face_, light_, kSeed);
    }

    QImage Look() { return button_->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb Normal(int x, int y) const {
        return expected_.table[static_cast<std::size_t>(
            expected_.index[static_cast<std::size_t>(y * kWidth + x)])];
    }
    // Lightens the pixel after tinting, so both roundings happen in the button's order.
    QRgb Light(int x, int y) const {
        const QRgb n = Normal(x, y);
        return Mix(light_, 20, qRed(n), qGreen(n), qBlue(n));
    }
    void Hover() {
        QEnterEvent enter(QPointF(3, 3), QPointF(8, 8), QPointF(8, 8));
        QApplication::sendEvent(button_, &enter);
    }

    // Nine 8-bit pixels do not fill whole groups of four bytes, so the padding of the rows is
    // tested as well.
    static constexpr int kWidth = 9;
    static constexpr int kHeight = 7;
    static constexpr std::uint32_t kSeed = 2024;
    const QColor shadow_{100, 60, 20};
    const QColor face_{200, 180, 160};
    const QColor light_{250, 250, 240};
    QWidget parent_;
    CShadedButton* button_ = nullptr;
    Shading expected_;
};

TEST_F(ShadedButtonTest, TheColourTableRunsFromShadowOverFaceToHighlightTinted) {
    const CPaletteDib& face = button_->NormalFace();
    ASSERT_EQ(face.ColourCount(), 256);
    EXPECT_EQ(face.ColourEntry(0), QColor(Mix(QColor(55, 55, 255), 5, 100, 60, 20)));
    // Entry 128 is already 1/128 of the way to the highlight, but cutting to whole numbers hides
    // it: (200 x 127 + 250) / 128 = 200.4 gives 200.
    EXPECT_EQ(face.ColourEntry(128), QColor(Mix(QColor(55, 55, 255), 5, 200, 180, 160)));
    EXPECT_EQ(face.ColourEntry(255), QColor(Mix(QColor(55, 55, 255), 5, 250, 250, 240)));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(face.ColourEntry(i).rgb(), expected_.table[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(ShadedButtonTest, TheFaceShowsTheGrainyGradientPixelForPixel) {
    const QImage look = Look();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(look.pixel(x, y), Normal(x, y)) << x << "," << y;
        }
    }
    // Grain of at most 8 entries either side of each row's base, which rises toward the top.
    for (int i : expected_.index) {
        // The bottom row has base 8, so the lowest grain of -8 just reaches 0, the first entry of
        // the table.
        EXPECT_GE(i, 0);
        EXPECT_LE(i, 255);
    }
}

TEST_F(ShadedButtonTest, HoveringLightensTheFaceAndPressingShiftsItByOnePixel) {
    Hover();
    const QImage hovered = Look();
    // Inside the one-pixel flat border.
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            ASSERT_EQ(hovered.pixel(x, y), Light(x, y)) << x << "," << y;
        }
    }
    // The button stays hovered, so the lighter face is the one that moves: pixel (x, y) shows what
    // was at (x - 1, y - 1).
    button_->setDown(true);
    const QImage pressed = Look();
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            ASSERT_EQ(pressed.pixel(x, y), Light(x - 1, y - 1)) << x << "," << y;
        }
    }
}

TEST_F(ShadedButtonTest, TheFacesKeepTheSizeTheyWereMadeFor) {
    // Resizing does not make new faces; they keep 9 x 7 until the button is shaded again.
    button_->resize(30, 20);
    EXPECT_EQ(button_->NormalFace().Width(), kWidth);
    EXPECT_EQ(button_->LightFace().Height(), kHeight);
}

}  // namespace
}  // namespace pagemoor
