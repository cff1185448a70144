/*
 * Drives the font, colour, folder and browse controls and the text label without a real dialog.
 * For the controls that ask something, each test queues answers in a ScriptedPrompter, calls the
 * control and compares what it returns or stores with the script. The prompter also records its
 * questions, so the tests can check what a dialog would have opened with. Answers must be queued
 * before the calls that use them, in the order of those calls. The swatch and the label are also
 * grabbed as images and checked by pixel.
 */
#include "imaging/file_types.h"
#include "uikit/small_controls.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

FontChoice Chosen(int size, int weight) {
    FontChoice font;
    font.face = "Liberation Sans";
    font.size = size;
    font.weight = weight;
    font.italic = true;
    font.colour = QColor(10, 20, 30);
    return font;
}

// Sizes are in tenths of a point on both sides: 125 is 12.5 points, so the dialog opens at 120,
// the whole points below it, while a chosen 125 is stored unrounded.
TEST(EditFontInfo, OpensAtWholePointsAndStoresTheChosenSizeInTenths) {
    CFontInfo record;
    record.Name = "Times New Roman";
    record.Size = 125;
    record.FrColor = Rgb(1, 2, 3);
    ScriptedPrompter prompter;
    prompter.ReplyFont(Chosen(125, 700));
    ASSERT_TRUE(EditFontInfo(prompter, record));
    // Asserted rather than expected, because the next line indexes the list and must not run on an
    // empty one.
    ASSERT_EQ(prompter.questions().size(), 1u);
    const FontChoice& shown = prompter.questions()[0].font;
    EXPECT_EQ(shown.size, 120);
    EXPECT_EQ(shown.face, "Times New Roman");
    EXPECT_EQ(shown.weight, 400);
    EXPECT_EQ(shown.colour, QColor(1, 2, 3));
    EXPECT_EQ(record.Size, 125);
    EXPECT_EQ(record.Name, "Liberation Sans");
    EXPECT_TRUE(record.Bold);
    EXPECT_TRUE(record.Italic);
    EXPECT_EQ(record.FrColor, Rgb(10, 20, 30));
}

TEST(EditFontInfo, BoldOnlyAtWeightSevenHundredExactly) {
    for (const auto& [weight, bold] :
         {std::pair{600, false}, std::pair{700, true}, std::pair{800, false}}) {
        CFontInfo record;
        // Starting from the opposite value means the check passes only if the call writes Bold,
        // whether it has to set or clear it.
        record.Bold = !bold;
        ScriptedPrompter prompter;
        prompter.ReplyFont(Chosen(120, weight));
        ASSERT_TRUE(EditFontInfo(prompter, record));
        EXPECT_EQ(record.Bold, bold) << weight;
    }
}

TEST(EditFontInfo, ACancelledDialogOrAnEmptyFaceLeavesTheRecord) {
    CFontInfo record;
    record.Bold = true;
    record.Size = 135;
    // Its size and weight differ from the record's, so a partial copy before the face is checked
    // would show below.
    FontChoice faceless = Chosen(90, 400);
    faceless.face.clear();
    ScriptedPrompter prompter;
    prompter.ReplyFont(std::nullopt).ReplyFont(faceless);
    EXPECT_FALSE(EditFontInfo(prompter, record));
    EXPECT_FALSE(EditFontInfo(prompter, record));
    EXPECT_EQ(record.Size, 135);
    EXPECT_TRUE(record.Bold);
    // The name was never set here, so this is the one a new CFontInfo starts with.
    EXPECT_EQ(record.Name, "Times New Roman");
}

TEST(ColorSwatch, ShowsItsColourInsideATwoPixelMarginAndKeepsItWhenCancelled) {
    CColorSwatch swatch;
    swatch.resize(20, 12);
    swatch.SetSwatchColour(Qt::red);
    ScriptedPrompter prompter;
    prompter.ReplyColour(std::nullopt).ReplyColour(QColor(0, 0, 255));
    EXPECT_EQ(swatch.PickSwatchColour(prompter), QColor(Qt::red));
    EXPECT_EQ(swatch.SwatchColour(), QColor(Qt::red));
    // The question carries black although the swatch is red: the current colour is not passed on
    // as the starting one.
    EXPECT_EQ(prompter.questions()[0].colour, QColor(Qt::black));
    EXPECT_EQ(swatch.PickSwatchColour(prompter), QColor(0, 0, 255));
    const QImage look = swatch.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // In a 20 x 12 swatch the margin leaves columns 2 to 17 and rows 2 to 9, so these are the two
    // extreme corners inside it, and the next two points lie just outside.
    EXPECT_EQ(look.pixelColor(2, 2), QColor(0, 0, 255));
    EXPECT_EQ(look.pixelColor(17, 9), QColor(0, 0, 255));
    EXPECT_NE(look.pixelColor(1, 1), QColor(0, 0, 255));
    EXPECT_NE(look.pixelColor(18, 10), QColor(0, 0, 255));
}

TEST(ChooseFolder, APlaceWithoutAPathGivesAnEmptyPathAndCancelGivesNothing) {
    ScriptedPrompter prompter;
    prompter.ReplyFolder("trash:/")
        .ReplyFolder("/home/ann/Photos")
        .ReplyFolder("file:///home/ann/Trip")
        .ReplyFolder(std::nullopt);
    // An empty path still counts as an answer; only the cancelled dialog at the end gives nullopt.
    EXPECT_EQ(ChooseFolder(prompter, "Pick"), QString());
    EXPECT_EQ(ChooseFolder(prompter, "Pick"), QString("/home/ann/Photos"));
    EXPECT_EQ(ChooseFolder(prompter, "Pick"), QString("/home/ann/Trip"));
    EXPECT_EQ(ChooseFolder(prompter, "Pick"), std::nullopt);
    EXPECT_EQ(prompter.questions()[0].text, "Pick");
}

TEST(BrowseButton, AsksForAPictureOrAFolderAndKeepsThePathWhenCancelled) {
    CBrowseButton button;
    EXPECT_EQ(button.GetMode(), CBrowseButton::Image);
    ScriptedPrompter prompter;
    prompter.ReplyOpen("/photos/a.jpg")
        .ReplyOpen(std::nullopt)
        .ReplyFolder(std::nullopt)
        .ReplyFolder("/photos");
    EXPECT_EQ(button.Browse(prompter), "/photos/a.jpg");
    EXPECT_EQ(button.Browse(prompter), "/photos/a.jpg");
    button.SetMode(CBrowseButton::Folder);
    // The picture's path survives both the change of mode and the cancelled folder dialog.
    EXPECT_EQ(button.Browse(prompter), "/photos/a.jpg");
    EXPECT_EQ(button.Browse(prompter), "/photos");
    EXPECT_EQ(button.Path(), "/photos");
    ASSERT_EQ(prompter.questions().size(), 4u);
    const FileQuestion& asked = prompter.questions()[0].file;
    EXPECT_EQ(asked.filter.ToString(), FileFilter::Parse(kPictureOpenFilter).ToString());
    EXPECT_TRUE(asked.defaultExtension.isEmpty());
    EXPECT_TRUE(asked.initialPath.isEmpty());
    EXPECT_EQ(prompter.questions()[2].text, "Please select a folder");
    EXPECT_TRUE(prompter.problems().isEmpty());
}

TEST(ColorLabel, DrawsItsTextInItsColourOnItsBackground) {
    CColorLabel label("Pagemoor 1.5");
    label.resize(120, 20);
    label.SetBackColour(Qt::black);
    label.SetTextColour(Qt::white);
    const QImage look = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(look.pixelColor(119, 19), QColor(Qt::black));
    // Where the glyphs land depends on the font, so one fully white pixel anywhere is enough;
    // smoothed edges alone would give greys.
    bool white = false;
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            white = white || look.pixelColor(x, y) == QColor(Qt::white);
        }
    }
    EXPECT_TRUE(white);
}

}  // namespace
}  // namespace pagemoor
