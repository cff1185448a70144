#include "imageeditor/undo_history.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pagemoor {
namespace {

// A picture whose pixel (0, 0) carries `mark` in its red channel, so states can be told apart.
CxImage Marked(int mark) {
    CxImage image = test::PatternPicture(9, 5, 24);
    image.SetPixelColor(0, 0, test::Rgb(mark, 0, 0));
    return image;
}

int MarkOf(const CxImage& image) {
    return image.GetPixelColor(0, 0).red;
}

// Packing gives every kind of picture back exactly: each depth with its palette, the alpha and
// selection planes, the transparency, the opacity and the type.
TEST(PackedImageTest, UnpacksWhatWasPacked) {
    for (const int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        CxImage image = test::PatternPicture(37, 23, bpp);
        ASSERT_OK(image.AlphaCreate());
        ASSERT_OK(image.SelectionCreate());
        for (int x = 0; x < 37; ++x) {
            image.AlphaSet(x, x % 23, static_cast<std::uint8_t>(x * 7));
            image.SelectionSet(x, (x * 3) % 23, 255);
        }
        image.SetTransIndex(1);
        image.SetTransColor(test::Rgb(1, 2, 3));
        image.AlphaSetMax(200);
        image.SetType(ImageFormat::Png);
        image.SetExifOrientation(6);

        const CxImage back = PackedImage::Pack(image).Unpack();
        ASSERT_TRUE(back.IsValid());
        EXPECT_TRUE(test::SamePixels(back, image));
        EXPECT_EQ(test::Indexes(back), test::Indexes(image));
        EXPECT_EQ(back.GetNumColors(), image.GetNumColors());
        for (int x = 0; x < 37; ++x) {
            for (int y = 0; y < 23; ++y) {
                ASSERT_EQ(back.SelectionGet(x, y), image.SelectionGet(x, y));
            }
        }
        EXPECT_EQ(back.GetTransIndex(), 1);
        EXPECT_EQ(back.GetTransColor().green, 2);
        EXPECT_EQ(back.AlphaGetMax(), 200);
        EXPECT_EQ(back.GetType(), ImageFormat::Png);
        EXPECT_EQ(back.GetExifOrientation(), 6);
    }
}

// A picture larger than one chunk unpacks across the chunks' seams, and a smooth photo-like
// picture packs into well under its raw size.
TEST(PackedImageTest, LargePicturesPackSmallerAndWhole) {
    CxImage image = test::MakePicture(1500, 1200, 24, [](int x, int y) {
        return test::Rgb(static_cast<int>(128 + 100 * std::sin(x * 0.01)), (x + y) / 16 % 256,
                         static_cast<int>(128 + 100 * std::cos(y * 0.013)));
    });
    const PackedImage packed = PackedImage::Pack(image);
    const std::size_t raw = static_cast<std::size_t>(image.GetEffWidth()) * image.GetHeight();
    EXPECT_LT(packed.StoredBytes(), raw / 2);
    EXPECT_TRUE(test::SamePixels(packed.Unpack(), image));
}

TEST(PackedImageTest, AnInvalidPicturePacksToNothing) {
    const PackedImage packed = PackedImage::Pack(CxImage());
    EXPECT_TRUE(packed.empty());
    EXPECT_FALSE(packed.Unpack().IsValid());
}

// Nine edits, then Undo nine times: the eighth Undo gives the state after the first edit back and
// the ninth does nothing; Redo climbs back up to the last edit and no further.
TEST(UndoHistoryTest, KeepsTheLastEightStates) {
    UndoHistory history;
    CxImage image = Marked(0);
    for (int edit = 1; edit <= 9; ++edit) {
        history.Push(image);
        image = Marked(edit);
    }
    EXPECT_EQ(history.Position(), 8);
    for (int undo = 1; undo <= 8; ++undo) {
        ASSERT_TRUE(history.Undo(image));
        EXPECT_EQ(MarkOf(image), 9 - undo);
    }
    EXPECT_FALSE(history.Undo(image));
    EXPECT_EQ(MarkOf(image), 1);
    for (int redo = 1; redo <= 8; ++redo) {
        ASSERT_TRUE(history.Redo(image));
        EXPECT_EQ(MarkOf(image), 1 + redo);
    }
    EXPECT_FALSE(history.Redo(image));
    EXPECT_EQ(MarkOf(image), 9);
}

TEST(UndoHistoryTest, ANewEditDropsWhatRedoWouldBringBack) {
    UndoHistory history;
    CxImage image = Marked(0);
    for (int edit = 1; edit <= 3; ++edit) {
        history.Push(image);
        image = Marked(edit);
    }
    ASSERT_TRUE(history.Undo(image));
    ASSERT_TRUE(history.Undo(image));
    EXPECT_EQ(MarkOf(image), 1);
    history.Push(image);
    image = Marked(50);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo(image));
    EXPECT_EQ(MarkOf(image), 50);
    ASSERT_TRUE(history.Undo(image));
    EXPECT_EQ(MarkOf(image), 1);
}

// An invalid picture is not kept, but the states above the position go all the same.
TEST(UndoHistoryTest, AnInvalidPictureKeepsNoStateButDropsRedo) {
    UndoHistory history;
    CxImage image = Marked(0);
    history.Push(image);
    image = Marked(1);
    ASSERT_TRUE(history.Undo(image));
    ASSERT_TRUE(history.CanRedo());
    history.Push(CxImage());
    EXPECT_EQ(history.Position(), 0);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StoredBytes(), 0u);
}

}  // namespace
}  // namespace pagemoor
