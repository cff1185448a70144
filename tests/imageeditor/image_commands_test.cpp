// The image editor's picture commands, run through their real dialogs with keys and clicks,
// against the operations `pagemoor-cli convert --op` runs.

#include "imageeditor/command_driving.h"
#include "support/files.h"
#include "support/pictures.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace pagemoor {
namespace {

using namespace image_command;
using test::ClickCancel;
using test::ClickOk;
using test::CommandRun;
using test::Rgb;
using test::SamePixels;
using test::TypeInto;

// The shared operation as `convert --op TEXT` reads and runs it.
CxImage Converted(const CxImage& picture, const std::string& text) {
    // A context of its own for each call. The noise operation draws from it, so a command compared
    // with this result has to start from an equally fresh context.
    OperationContext context;
    const OperationRequest request = ParsePictureOperation(text);
    EXPECT_TRUE(request.ok()) << text << ": " << request.refusal;
    CxImage result = picture;
    // EXPECT_TRUE does not leave the function, so this check keeps a refused text from reaching
    // the operation pointer.
    if (request.ok()) {
        EXPECT_OK(request.operation->run(result, request.values, context)) << text;
    }
    return result;
}

// With one colour throughout, it does not matter which pixel a test reads back.
CxImage Solid(int width, int height, RgbQuad colour) {
    return test::MakePicture(width, height, 24, [colour](int, int) { return colour; });
}

// A 24-bit picture with many colours, grey steps and edges.
CxImage Colourful() {
    // Tests call this again to get the untouched original back, so it has to give the same pixels
    // every time.
    return test::PatternPicture(23, 17, 24);
}

// Goes with SamePixels wherever a command may change the dimensions, as a quarter turn or a
// resample does.
bool SameSize(const CxImage& a, const CxImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Holds the scripted answers and the noise context for one test. A test that scripts no reply
// expects no question, and checks that at its end.
class PictureCommands : public test::TempFolderTest {
protected:
    // A picture file of one colour in the test's folder.
    std::string SolidFile(const char* name, RgbQuad colour) {
        // PNG keeps colours exactly, so the value given here is the value a command reads back.
        // The size is that of Colourful, which lets the files be combined with no difference in
        // size.
        const std::string path = (folder_ / name).string();
        CxImage picture = Solid(23, 17, colour);
        EXPECT_OK(picture.Save(path, ImageFormat::Png));
        return path;
    }

    ScriptedPrompter prompter_;
    OperationContext context_;
};

TEST_F(PictureCommands, WithoutAPictureNothingRunsAndNothingOpens) {
    // Two kinds of missing picture are tried: one on which decoding failed and one that was never
    // filled. A command must refuse both.
    CxImage undecodable;
    const std::string garbage = "not a picture at all";
    EXPECT_FALSE(
        undecodable
            .Decode({reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()},
                    ImageFormat::Png)
            .ok());
    CxImage empty;
    for (const ImageCommand& command : ImageCommands()) {
        for (CxImage* image : {&empty, &undecodable}) {
            // Lives through the call and rejects whatever modal dialog opens, so a command that
            // wrongly shows one fails the test and does not wait for a click for ever.
            const test::ModalWatch watch;
            int changes = 0;
            EXPECT_FALSE(RunImageCommand(command.id, *image, nullptr, prompter_, [&changes] {
                ++changes;
            })) << command.menuText;
            // Gives the event loop a turn, so that the watch's timer can also see a dialog that
            // opened without blocking the call.
            QTest::qWait(0);
            EXPECT_TRUE(watch.opened().isEmpty())
                << command.menuText << " opened " << watch.opened().join(", ").toStdString();
            EXPECT_EQ(changes, 0) << command.menuText;
            EXPECT_FALSE(image->IsValid());
        }
    }
    EXPECT_TRUE(prompter_.questions().empty());
}

TEST_F(PictureCommands, EveryCommandGivesWhatTheSharedOperationGives) {
    // Each source has different values in its channels and differs from the other files, so a
    // channel taken from the wrong file or the wrong place changes the result.
    const std::string red = SolidFile("red.png", Rgb(200, 10, 20));
    const std::string green = SolidFile("green.png", Rgb(30, 150, 40));
    const std::string blue = SolidFile("blue.png", Rgb(50, 60, 220));
    const std::string alpha = SolidFile("alpha.png", Rgb(128, 128, 128));
    const CxImage picture = Colourful();
    // The threshold dialog opens at the picture's mean, cut to a whole number. The same cut is
    // made here so that the operation text carries the offered value.
    const int mean = static_cast<int>(picture.Mean()) & 0xFF;
    // Combine cannot be accepted as it opens, because its three colour sources start empty. This
    // types all four paths, and the remaining choice stays at its preset.
    const auto typeSources = [&](CParameterDlg* dialog) {
        auto* combine = qobject_cast<CCombineDlg*>(dialog);
        ASSERT_NE(combine, nullptr);
        TypeInto(combine->SourceEdit(CCombineDlg::Red), QString::fromStdString(red));
        TypeInto(combine->SourceEdit(CCombineDlg::Green), QString::fromStdString(green));
        TypeInto(combine->SourceEdit(CCombineDlg::Blue), QString::fromStdString(blue));
        TypeInto(combine->SourceEdit(CCombineDlg::Alpha), QString::fromStdString(alpha));
        ClickOk(dialog);
    };
    // What each command runs with the values its dialog opens with: the presets.
    const struct {
        int command;
        // In the form Converted reads: a name, then the values after the equals sign, parted by
        // commas.
        std::string operation;
    } cases[] = {
        {kMirror, "mirror"},
        {kFlip, "flip"},
        {kNegative, "negative"},
        {kRotateLeft, "rotate-left"},
        {kRotateRight, "rotate-right"},
        {kRotate, "rotate=12.345"},
        {kResample, "resample=2,fast"},
        {kGrayScale, "grayscale"},
        {kDither, "dither=0"},
        {kDecreaseBpp, "decrease-bpp=4,optimized"},
        {kIncreaseBpp, "increase-bpp=24"},
        {kThreshold, "threshold=" + std::to_string(mean)},
        {kColorize, "colorize=12,50"},
        {kGamma, "gamma=1.23"},
        {kLighten, "lighten"},
        {kDarken, "darken"},
        {kContrast, "contrast"},
        {kAddNoise, "noise=50"},
        {kMedian, "median=3"},
        {kErode, "erode=2"},
        {kDilate, "dilate=2"},
        {kBlur, "blur"},
        {kSoften, "soften"},
        {kSharpen, "sharpen"},
        {kEdge, "edge"},
        {kEmboss, "emboss"},
        {kPseudoColors, "pseudo-colors"},
        {kCombine, "combine=" + red + "," + green + "," + blue + "," + alpha + ",0"},
        {kRepair, "repair=0.25,2,0"},
    };
    // Collects the distinct commands of the table for the count after the loop.
    std::set<int> covered;
    for (const auto& c : cases) {
        const ImageCommand* command = FindImageCommand(c.command);
        ASSERT_NE(command, nullptr) << c.operation;
        covered.insert(c.command);
        CxImage image = picture;
        // Both flags start false, so a hook that is not called fails the check that the picture
        // was still unchanged.
        bool unchangedAtChange = false;
        bool waitCursorAtChange = false;
        // New for each command, as in Converted. With a context shared along the table, the noise
        // would depend on which commands ran before.
        OperationContext context;
        const CommandRun run = test::RunCommand(
            c.command, image, prompter_, context,
            c.command == kCombine ? std::function<void(CParameterDlg*)>(typeSources) : ClickOk,
            [&] {
                // The hook must come before the first pixel changes, since this is the caller's
                // last chance to keep the old picture.
                unchangedAtChange = SamePixels(image, picture) && SameSize(image, picture);
                // Qt gives a null pointer when no override cursor is set, so the shape is read
                // only after that check.
                const QCursor* cursor = QApplication::overrideCursor();
                waitCursorAtChange = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            });
        const CxImage expected = Converted(picture, c.operation);
        EXPECT_TRUE(run.result) << command->menuText;
        // The hasDialog flag has to tell the truth: RunCommand uses it to decide whether to wait
        // for a dialog.
        EXPECT_EQ(run.dialogShown, command->hasDialog) << command->menuText;
        EXPECT_EQ(run.changes, 1) << command->menuText;
        EXPECT_TRUE(unchangedAtChange) << command->menuText;
        // The long ones show the wait cursor while they work.
        const bool slow = c.command == kResample || c.command == kRepair || c.command == kCombine;
        // This is the cursor at the moment of the hook, before the work starts. Median is not
        // counted as slow here, although its wait cursor does show once a large picture is being
        // worked on.
        EXPECT_EQ(waitCursorAtChange, slow) << command->menuText;
        // Override cursors are stacked in Qt, so one left behind would stay for the commands after
        // it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << command->menuText;
        EXPECT_TRUE(SameSize(image, expected) && SamePixels(image, expected))
            << command->menuText << " differs from " << c.operation;
        // The table compares real work: every command but raising a true-colour picture to
        // true colour changes this picture.
        if (c.command != kIncreaseBpp) {
            EXPECT_FALSE(SameSize(image, picture) && SamePixels(image, picture))
                << command->menuText;
        }
    }
    // A command added to the editor without a row in this table makes the counts differ.
    EXPECT_EQ(covered.size(), ImageCommands().size());
    // Presets must be acceptable as they stand, so no refusal or error message may appear in the
    // whole run.
    for (const auto& question : prompter_.questions()) {
        ADD_FAILURE() << "asked: " << question.text.toStdString();
    }
}

TEST_F(PictureCommands, TheRunnerTheWindowTakesRunsTheCommand) {
    using ImageCommandRunner =
        std::function<bool(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                           const std::function<void()>& beforeChange)>;
    // Storing the function in this type also checks, at compile time, that its signature fits.
    const ImageCommandRunner runner = RunImageCommand;
    CxImage image = Colourful();
    int changes = 0;
    EXPECT_TRUE(runner(kMirror, image, nullptr, prompter_, [&changes] { ++changes; }));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(SamePixels(image, Converted(Colourful(), "mirror")));
    // Crop, Undo and Redo are the window's own.
    for (const int windowCommand : {375, 411, 412}) {
        // An unknown number gives false and does not call the hook. The count of 1 from the mirror
        // command must therefore still stand after the loop.
        EXPECT_FALSE(runner(windowCommand, image, nullptr, prompter_, [&changes] { ++changes; }));
    }
    EXPECT_EQ(changes, 1);
}

// An angle past a whole turn turns the picture as far as what is left of it: 400 as 40.
TEST_F(PictureCommands, RotateByFourHundredDegreesTurnsByForty) {
    const CxImage picture = Colourful();
    CxImage image = picture;
    const CommandRun run =
        test::RunCommand(kRotate, image, prompter_, context_, [](CParameterDlg* dialog) {
            auto* rotate = qobject_cast<CRotateDlg*>(dialog);
            ASSERT_NE(rotate, nullptr);
            // 400 - 360 = 40, so the result must match a turn by 40 degrees.
            TypeInto(rotate->AngleEdit(), "400");
            ClickOk(dialog);
        });
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(SamePixels(image, Converted(picture, "rotate=40")));
    // Without this, a rotation that did nothing in the dialog and in the shared operation alike
    // would pass.
    EXPECT_FALSE(SamePixels(image, picture));
}

// A long operation runs beside the window: events are handled (the window repaints) while it
// works, the window takes no input meanwhile, and the result is the direct call's.
TEST_F(PictureCommands, ALongOperationLetsTheWindowPaintAndTakesNoInput) {
    QWidget window;
    window.show();
    // Large enough for the work to last while the event loop turns. A picture the size of
    // Colourful could be finished before the timer fires.
    const CxImage photo = test::PatternPicture(1800, 1200, 24);
    CxImage image = photo;
    int ticks = 0;
    bool enabledDuringTheWork = true;
    bool busyCursor = false;
    QTimer tick;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so a
    // tick proves that events were handled.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The state is sampled on the first tick alone; later ticks only count.
        if (ticks++ == 0) {
            enabledDuringTheWork = window.isEnabled();
            busyCursor = QApplication::overrideCursor() != nullptr &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
    });
    tick.start();
    // Median opens no dialog, so the ticks fall into the work itself. The hook is empty, which the
    // runner accepts.
    ASSERT_TRUE(RunImageCommandWithContext(kMedian, image, &window, prompter_, {}, context_));
    tick.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(enabledDuringTheWork);
    EXPECT_TRUE(busyCursor);
    // Input and cursor must both be given back when the call returns, or the window would stay
    // locked.
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(SamePixels(image, Converted(photo, "median=3")));
}

TEST_F(PictureCommands, EnterInAnEditIsOk) {
    CxImage image = Colourful();
    const CommandRun run =
        test::RunCommand(kRotate, image, prompter_, context_, [](CParameterDlg* dialog) {
            QLineEdit* angle = qobject_cast<CRotateDlg*>(dialog)->AngleEdit();
            TypeInto(angle, "90");
            // The key goes to the edit and OK is not clicked, so the dialog can close with a
            // result only if Enter counts as OK.
            QTest::keyClick(angle, Qt::Key_Return);
        });
    EXPECT_TRUE(run.result);
    // A quarter turn swaps width and height, so the sizes are compared before the pixels.
    EXPECT_TRUE(SameSize(image, Converted(Colourful(), "rotate=90")) &&
                SamePixels(image, Converted(Colourful(), "rotate=90")));
}

TEST_F(PictureCommands, ResampleMultipliesTheSizeAndTruncates) {
    const struct {
        QString factor;
        int width;
        int height;
    } cases[] = {{"0.5", 50, 25}, {"2.0", 202, 102}, {"2", 202, 102}, {"0.1", 10, 5}};
    for (const auto& c : cases) {
        CxImage image = Colourful();
        // Odd sides are needed here, since halving an even side leaves no fraction to cut.
        ASSERT_OK(image.Resample(101, 51, 1));
        // Taken after the resize, because the expected result has to start from the 101 by 51
        // picture.
        const CxImage before = image;
        const CommandRun run =
            test::RunCommand(kResample, image, prompter_, context_, [&](CParameterDlg* dialog) {
                auto* resample = qobject_cast<CResampleDlg*>(dialog);
                EXPECT_TRUE(resample->FastBox()->isChecked());
                TypeInto(resample->FactorEdit(), c.factor);
                ClickOk(dialog);
            });
        EXPECT_TRUE(run.result);
        EXPECT_EQ(image.GetWidth(), c.width) << c.factor.toStdString();
        EXPECT_EQ(image.GetHeight(), c.height) << c.factor.toStdString();
        // Fast picks the nearest pixel: every colour of the result is one of the picture's.
        EXPECT_TRUE(
            SamePixels(image, Converted(before, "resample=" + c.factor.toStdString() + ",fast")));
    }
}

TEST_F(PictureCommands, ColorizeInRgbShiftsEachChannelClampedToTheByte) {
    // The values lie around the shift of 50: 30 - 50 would be -20 and stops at 0, 49 and 50 also
    // end at 0, and 51 is the first to keep something, 1.
    const int blues[] = {30, 49, 50, 51, 200, 255};
    CxImage image = test::MakePicture(6, 1, 24, [&](int x, int) { return Rgb(10, 20, blues[x]); });
    const CommandRun run =
        test::RunCommand(kColorize, image, prompter_, context_, [](CParameterDlg* dialog) {
            auto* colorize = qobject_cast<CColorizeDlg*>(dialog);
            EXPECT_TRUE(colorize->HslButton()->isChecked());
            // The dialog opens in HSL mode, so the mode is switched before the RGB values are
            // typed.
            QTest::mouseClick(colorize->RgbButton(), Qt::LeftButton);
            TypeInto(colorize->RedEdit(), "0");
            TypeInto(colorize->GreenEdit(), "0");
            TypeInto(colorize->BlueEdit(), "-50");
            ClickOk(dialog);
        });
    EXPECT_TRUE(run.result);
    // In the order of the source values: 200 - 50 = 150 and 255 - 50 = 205. Red and green are
    // shifted by 0 and must stay at 10 and 20.
    const int darkened[] = {0, 0, 0, 1, 150, 205};
    for (int x = 0; x < 6; ++x) {
        const RgbQuad colour = image.GetPixelColor(x, 0, false);
        EXPECT_EQ(colour.blue, darkened[x]) << "blue " << blues[x];
        EXPECT_EQ(colour.red, 10);
        EXPECT_EQ(colour.green, 20);
    }
}

TEST_F(PictureCommands, DecreaseBppOptimizedLeavesTheUnfoundPaletteEntriesBlack) {
    // Three colours are far fewer than the 256 entries of an 8-bit palette, so most entries have
    // nothing to hold.
    const RgbQuad colours[] = {Rgb(200, 20, 40), Rgb(10, 120, 250), Rgb(90, 90, 30)};
    CxImage image =
        test::MakePicture(16, 16, 24, [&](int x, int y) { return colours[(x + y) % 3]; });
    const CxImage before = image;
    const CommandRun run =
        test::RunCommand(kDecreaseBpp, image, prompter_, context_, [](CParameterDlg* dialog) {
            auto* decrease = qobject_cast<CDecreaseBppDlg*>(dialog);
            EXPECT_TRUE(decrease->BitsButton(4)->isChecked());
            EXPECT_TRUE(decrease->OptimizedButton()->isChecked());
            // The preset is 4 bits; the optimized palette is already chosen and is left alone.
            QTest::mouseClick(decrease->BitsButton(8), Qt::LeftButton);
            ClickOk(dialog);
        });
    EXPECT_TRUE(run.result);
    ASSERT_EQ(image.GetBpp(), 8);
    ASSERT_EQ(image.GetNumColors(), 256);
    // A set, because the test does not fix the order in which the three colours take the first
    // entries.
    std::set<std::tuple<int, int, int>> found;
    for (int i = 0; i < 3; ++i) {
        const RgbQuad entry = image.GetPaletteColor(i);
        found.insert({entry.red, entry.green, entry.blue});
    }
    const std::set<std::tuple<int, int, int>> expected = {
        {200, 20, 40}, {10, 120, 250}, {90, 90, 30}};
    EXPECT_EQ(found, expected);
    for (int i = 3; i < 256; ++i) {
        const RgbQuad entry = image.GetPaletteColor(i);
        // The channels are not negative, so a sum of 0 means that all three are 0.
        EXPECT_EQ(entry.red + entry.green + entry.blue, 0) << "entry " << i;
    }
    // The picture keeps its colours.
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), test::ToRgba(before)), 0);
}

TEST_F(PictureCommands, DecreaseBppOptimizedAtOneBitIsTheStandardPalette) {
    CxImage optimized = Colourful();
    CxImage standard = Colourful();
    // Builds the dialog action for one palette choice. The flag is captured by value because the
    // action runs after this outer function has returned.
    const auto oneBit = [](bool optimizedPalette) {
        return [optimizedPalette](CParameterDlg* dialog) {
            auto* decrease = qobject_cast<CDecreaseBppDlg*>(dialog);
            QTest::mouseClick(decrease->BitsButton(1), Qt::LeftButton);
            QTest::mouseClick(optimizedPalette ? decrease->OptimizedButton()
                                               : decrease->StandardButton(),
                              Qt::LeftButton);
            ClickOk(dialog);
        };
    };
    EXPECT_TRUE(
        test::RunCommand(kDecreaseBpp, optimized, prompter_, context_, oneBit(true)).result);
    EXPECT_TRUE(
        test::RunCommand(kDecreaseBpp, standard, prompter_, context_, oneBit(false)).result);
    ASSERT_EQ(optimized.GetBpp(), 1);
    EXPECT_TRUE(SamePixels(optimized, standard));
    // Equal colours could still come from swapped indexes and a swapped palette, so the indexes
    // and both palette entries are compared as well.
    EXPECT_EQ(test::Indexes(optimized), test::Indexes(standard));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(test::Show(optimized.GetPaletteColor(i)),
                  test::Show(standard.GetPaletteColor(i)));
    }
    // Both are the standard one-bit conversion.
    EXPECT_TRUE(SamePixels(standard, Converted(Colourful(), "decrease-bpp=1")));
}

TEST_F(PictureCommands, RepairRefusesZeroAndFiftyOneIterationsAndStaysOpen) {
    // One reply for each of the two refusals.
    prompter_.Reply(Answer::Ok).Reply(Answer::Ok);
    CxImage image = Colourful();
    int refusedWhileOpen = 0;
    const CommandRun run =
        test::RunCommand(kRepair, image, prompter_, context_, [&](CParameterDlg* dialog) {
            auto* repair = qobject_cast<CRepairDlg*>(dialog);
            // 0 and 51 are the nearest values outside the accepted range of 1 to 50.
            for (const QString& iterations : {QString("0"), QString("51")}) {
                TypeInto(repair->IterationsEdit(), iterations);
                ClickOk(dialog);
                // A refusal keeps the dialog open, puts the focus back into the edit and selects
                // the whole text, so the next typing replaces the bad value. All three have to
                // hold for the count to rise.
                if (dialog->isVisible() && dialog->focusWidget() == repair->IterationsEdit() &&
                    repair->IterationsEdit()->selectedText() == iterations) {
                    ++refusedWhileOpen;
                }
            }
            // A valid value in the same dialog shows that the refusals did not spoil it.
            TypeInto(repair->IterationsEdit(), "3");
            ClickOk(dialog);
        });
    EXPECT_EQ(refusedWhileOpen, 2);
    ASSERT_EQ(prompter_.questions().size(), 2u);
    for (const auto& question : prompter_.questions()) {
        EXPECT_EQ(question.text, "Please enter an integer between 1 and 50.");
        EXPECT_EQ(question.caption, "Pagemoor");
        EXPECT_EQ(question.buttons, MessageButtons::Ok);
    }
    EXPECT_TRUE(prompter_.problems().isEmpty());
    EXPECT_TRUE(run.result);
    // Refused values must not reach the hook; only the accepted run records a change.
    EXPECT_EQ(run.changes, 1);
    // The other two values are the presets, so 3 is the one number that differs from the dialog as
    // it opened.
    EXPECT_TRUE(SamePixels(image, Converted(Colourful(), "repair=0.25,3,0")));
}

TEST_F(PictureCommands, PseudoColorsGreysAColourPictureFirst) {
    CxImage colour = Colourful();
    CxImage grey = Colourful();
    ASSERT_OK(grey.GrayScale());
    ASSERT_TRUE(grey.IsGrayScale());
    // Read before the command runs, to be compared with the pixel indexes afterwards.
    const std::vector<int> greyLevels = test::Indexes(grey);
    EXPECT_TRUE(test::RunCommand(kPseudoColors, colour, prompter_, context_).result);
    EXPECT_TRUE(test::RunCommand(kPseudoColors, grey, prompter_, context_).result);
    EXPECT_TRUE(SamePixels(colour, grey));
    // The grey picture's levels stay its pixels; only the palette turns to hues.
    EXPECT_EQ(test::Indexes(grey), greyLevels);
    bool hued = false;
    for (int i = 0; i < grey.GetNumColors(); ++i) {
        const RgbQuad entry = grey.GetPaletteColor(i);
        // An entry is grey when its three channels are equal, so one unequal pair anywhere in the
        // palette is enough.
        hued = hued || entry.red != entry.green || entry.green != entry.blue;
    }
    EXPECT_TRUE(hued);
}

TEST_F(PictureCommands, ThresholdOpensAtTheMeanBrightness) {
    // Half the pixels 0 and half 201: a mean of 100.5, offered as 100.
    CxImage image = test::MakePicture(
        8, 4, 24, [](int x, int) { return x % 2 == 0 ? test::Grey(0) : test::Grey(201); });
    QString offered;
    const CommandRun run =
        test::RunCommand(kThreshold, image, prompter_, context_, [&](CParameterDlg* dialog) {
            // Read before OK is clicked, while the dialog is still open.
            offered = qobject_cast<CThresholdDlg*>(dialog)->LevelEdit()->text();
            ClickOk(dialog);
        });
    EXPECT_EQ(offered, "100");
    EXPECT_TRUE(run.result);
    // At level 100 the pixel of value 0 becomes black and its neighbour of value 201 becomes
    // white.
    EXPECT_EQ(image.GetPixelColor(0, 0, false).red, 0);
    EXPECT_EQ(image.GetPixelColor(1, 0, false).red, 255);
}

TEST_F(PictureCommands, CombineRefusesMissingSourcesAndTakesEachChannelFromItsFile) {
    const std::string red = SolidFile("r.png", Rgb(10, 20, 30));
    const std::string green = SolidFile("g.png", Rgb(40, 50, 60));
    const std::string blue = SolidFile("b.png", Rgb(70, 80, 90));
    // The replies follow the order of the clicks below: OK for the message about missing files, a
    // cancelled file choice, then the choice of the blue file.
    prompter_.Reply(Answer::Ok).ReplyOpen(std::nullopt).ReplyOpen(QString::fromStdString(blue));
    CxImage image = Colourful();
    bool stayedOpen = false;
    QString afterCancelledBrowse;
    const CommandRun run =
        test::RunCommand(kCombine, image, prompter_, context_, [&](CParameterDlg* dialog) {
            auto* combine = qobject_cast<CCombineDlg*>(dialog);
            TypeInto(combine->SourceEdit(CCombineDlg::Red), QString::fromStdString(red));
            TypeInto(combine->SourceEdit(CCombineDlg::Green), QString::fromStdString(green));
            // Blue is still empty, so OK is refused and the focus moves to that edit. Alpha is
            // empty too, but it is optional and does not hold the dialog back.
            ClickOk(dialog);
            stayedOpen = dialog->isVisible() &&
                         dialog->focusWidget() == combine->SourceEdit(CCombineDlg::Blue);
            // This text stands for something the user typed; a cancelled browse must leave it in
            // place, and the second browse then replaces it.
            TypeInto(combine->SourceEdit(CCombineDlg::Blue), "typed.png");
            QTest::mouseClick(combine->BrowseButton(CCombineDlg::Blue), Qt::LeftButton);
            afterCancelledBrowse = combine->SourceEdit(CCombineDlg::Blue)->text();
            QTest::mouseClick(combine->BrowseButton(CCombineDlg::Blue), Qt::LeftButton);
            ClickOk(dialog);
        });
    ASSERT_GE(prompter_.questions().size(), 1u);
    EXPECT_EQ(prompter_.questions()[0].text, "Please select files.");
    EXPECT_EQ(prompter_.questions()[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(prompter_.problems().isEmpty());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(afterCancelledBrowse, "typed.png");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.changes, 1);
    // Without an alpha source the three channels are combined alone.
    ASSERT_EQ(image.GetWidth(), 23);
    const RgbQuad combined = image.GetPixelColor(5, 5, false);
    // Red is the 10 of the first file, green the 50 of the second and blue the 90 of the third.
    // The nine values in the files all differ, so a wrong file or channel would show.
    EXPECT_EQ(test::Show(combined), "(10, 50, 90)");
    EXPECT_FALSE(image.AlphaIsValid());
}

TEST_F(PictureCommands, ACancelledDialogLeavesThePictureAndRecordsNoChange) {
    // The Cancel button and the Escape key, which must come to the same thing.
    const std::function<void(CParameterDlg*)> ways[] = {ClickCancel, [](CParameterDlg* dialog) {
                                                            QTest::keyClick(dialog, Qt::Key_Escape);
                                                        }};
    for (const ImageCommand& command : ImageCommands()) {
        if (!command.hasDialog) {
            continue;
        }
        for (const auto& cancel : ways) {
            CxImage image = Colourful();
            const CommandRun run = test::RunCommand(command.id, image, prompter_, context_, cancel);
            EXPECT_TRUE(run.dialogShown) << command.menuText;
            EXPECT_FALSE(run.result) << command.menuText;
            // The hook belongs to an accepted dialog; a call on cancel would record a change that
            // did not happen.
            EXPECT_EQ(run.changes, 0) << command.menuText;
            EXPECT_TRUE(SameSize(image, Colourful()) && SamePixels(image, Colourful()))
                << command.menuText;
        }
    }
    EXPECT_TRUE(prompter_.questions().empty());
}

TEST_F(PictureCommands, AFailedOperationLeavesThePictureAndSaysWhy) {
    // One reply for the error message of each case.
    prompter_.Reply(Answer::Ok).Reply(Answer::Ok);
    const std::string missing = (folder_ / "missing.png").string();
    const std::string present = SolidFile("present.png", Rgb(1, 2, 3));
    const struct {
        int command;
        std::function<void(CParameterDlg*)> act;
        QString says;
    } cases[] = {
        {kResample,
         [](CParameterDlg* dialog) {
             // The dialog takes this factor, but 23 * 0.001 and 17 * 0.001 both cut to 0, so it is
             // the operation that fails.
             TypeInto(qobject_cast<CResampleDlg*>(dialog)->FactorEdit(), "0.001");
             ClickOk(dialog);
         },
         "Resample left the picture as it was: "},
        {kCombine,
         [&](CParameterDlg* dialog) {
             auto* combine = qobject_cast<CCombineDlg*>(dialog);
             TypeInto(combine->SourceEdit(CCombineDlg::Red), QString::fromStdString(present));
             // Red and blue name a real file, which leaves the green source as the one cause of
             // failure.
             TypeInto(combine->SourceEdit(CCombineDlg::Green), QString::fromStdString(missing));
             TypeInto(combine->SourceEdit(CCombineDlg::Blue), QString::fromStdString(present));
             ClickOk(dialog);
         },
         "Combine left the picture as it was: "},
    };
    std::size_t asked = 0;
    for (const auto& c : cases) {
        CxImage image = Colourful();
        const CommandRun run = test::RunCommand(c.command, image, prompter_, context_, c.act);
        // The change was recorded before the operation ran, and stays.
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.changes, 1);
        EXPECT_TRUE(SameSize(image, Colourful()) && SamePixels(image, Colourful()));
        // Exactly one more message per case; the counter goes up within the comparison.
        ASSERT_EQ(prompter_.questions().size(), ++asked);
        const QString said = prompter_.questions().back().text;
        // Only the start is compared, since the reason that follows depends on the operation.
        EXPECT_TRUE(said.startsWith(c.says)) << said.toStdString();
    }
    // Combine is the last case, so the last message is its own and has to name the file that could
    // not be read.
    EXPECT_TRUE(prompter_.questions().back().text.contains(QString::fromStdString(missing)));
    EXPECT_TRUE(prompter_.problems().isEmpty());
}

}  // namespace
}  // namespace pagemoor
