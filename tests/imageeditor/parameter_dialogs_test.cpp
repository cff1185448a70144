// The parameter dialogs as the commands open them: what they show first, the words they refuse
// a value with while staying open, and their look.

#include "imageeditor/command_driving.h"
#include "support/pictures.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace pagemoor {
namespace {

using namespace image_command;
using test::ClickCancel;
using test::ClickOk;
using test::TypeInto;

// Casts the general dialog to the type a test expects. A mismatch is recorded with EXPECT_NE
// rather than an ASSERT macro, because ASSERT returns without a value and this function has to
// return a pointer, which is null after a mismatch.
template <typename Dialog>
Dialog* As(CParameterDlg* dialog) {
    auto* typed = qobject_cast<Dialog*>(dialog);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// Opens the command's dialog on a small picture and hands it to `look`, then cancels.
void Opened(int command, const std::function<void(CParameterDlg*)>& look) {
    // No reply is scripted, since opening and cancelling a dialog must not ask the user anything;
    // the check on the questions at the end holds the command to that.
    ScriptedPrompter prompter;
    OperationContext context;
    CxImage image = test::PatternPicture(9, 7, 24);
    const test::CommandRun run =
        test::RunCommand(command, image, prompter, context, [&look](CParameterDlg* dialog) {
            // The checks run while the dialog is still open, because focus and visibility mean
            // little once Cancel has been clicked.
            look(dialog);
            ClickCancel(dialog);
        });
    // Without this check a command that never opened its dialog would pass, as none of the
    // expectations inside `look` would have run.
    EXPECT_TRUE(run.dialogShown);
    EXPECT_TRUE(prompter.questions().empty());
}

// Each command is opened on its own picture and prompter, so the presets seen here owe nothing to
// values entered for an earlier command in this test.
TEST(ParameterDialogs, OpenWithTheirTitlesAndPresets) {
    Opened(kRotate, [](CParameterDlg* dialog) {
        EXPECT_EQ(dialog->Group()->title(), "Rotate");
        EXPECT_EQ(As<CRotateDlg>(dialog)->AngleEdit()->text(), "12.345");
        // The edit has the focus from the start, so the user can type an angle without clicking
        // first.
        EXPECT_EQ(dialog->focusWidget(), As<CRotateDlg>(dialog)->AngleEdit());
    });
    Opened(kResample, [](CParameterDlg* dialog) {
        EXPECT_EQ(dialog->Group()->title(), "Resample");
        EXPECT_EQ(As<CResampleDlg>(dialog)->FactorEdit()->text(), "2");
        EXPECT_TRUE(As<CResampleDlg>(dialog)->FastBox()->isChecked());
        EXPECT_EQ(As<CResampleDlg>(dialog)->FastBox()->text(), "Fast");
    });
    Opened(kDecreaseBpp, [](CParameterDlg* dialog) {
        auto* decrease = As<CDecreaseBppDlg>(dialog);
        EXPECT_EQ(dialog->Group()->title(), "Decrease Bpp");
        EXPECT_TRUE(decrease->BitsButton(4)->isChecked());
        EXPECT_TRUE(decrease->OptimizedButton()->isChecked());
        EXPECT_FALSE(decrease->DiffusionBox()->isChecked());
        // The leading space is part of the label's text, and the comparison is exact.
        EXPECT_EQ(decrease->DiffusionBox()->text(), " Error Diffusion");
    });
    Opened(kIncreaseBpp, [](CParameterDlg* dialog) {
        EXPECT_EQ(dialog->Group()->title(), "Increase Bpp");
        EXPECT_TRUE(As<CIncreaseBppDlg>(dialog)->BitsButton(24)->isChecked());
    });
    Opened(kDither, [](CParameterDlg* dialog) {
        EXPECT_EQ(dialog->Group()->title(), "Dither");
        EXPECT_TRUE(As<CDitherDlg>(dialog)->MethodButton(0)->isChecked());
        EXPECT_EQ(As<CDitherDlg>(dialog)->MethodButton(0)->text(),
                  "Floyd-Steinberg error diffusion");
        EXPECT_EQ(As<CDitherDlg>(dialog)->MethodButton(1)->text(), "Ordered dither");
    });
    Opened(kThreshold,
           [](CParameterDlg* dialog) { EXPECT_EQ(dialog->Group()->title(), "Threshold"); });
    Opened(kGamma, [](CParameterDlg* dialog) {
        EXPECT_EQ(dialog->Group()->title(), "Gamma");
        EXPECT_EQ(As<CGammaDlg>(dialog)->CorrectionEdit()->text(), "1.23");
    });
    Opened(kRepair, [](CParameterDlg* dialog) {
        auto* repair = As<CRepairDlg>(dialog);
        EXPECT_EQ(dialog->Group()->title(), "Repair");
        EXPECT_EQ(repair->ColorSpaceList()->currentText(), "RGB");
        // With five entries, index 4 checked below is the last one, so both ends of the list are
        // pinned: RGB is shown first and XYZ closes it.
        EXPECT_EQ(repair->ColorSpaceList()->count(), 5);
        EXPECT_EQ(repair->ColorSpaceList()->itemText(4), "XYZ");
        EXPECT_EQ(repair->RadiusEdit()->text(), "0.25");
        EXPECT_EQ(repair->IterationsEdit()->text(), "2");
    });
    Opened(kColorize, [](CParameterDlg* dialog) {
        auto* colorize = As<CColorizeDlg>(dialog);
        EXPECT_EQ(dialog->Group()->title(), "Colorize");
        EXPECT_TRUE(colorize->HslButton()->isChecked());
        EXPECT_EQ(colorize->HueEdit()->text(), "12");
        EXPECT_EQ(colorize->SaturationEdit()->text(), "50");
        EXPECT_EQ(colorize->RedEdit()->text(), "50");
        EXPECT_EQ(colorize->GreenEdit()->text(), "0");
        // The colour amounts are signed, unlike hue and saturation, which the refusal test below
        // limits to 0 to 255.
        EXPECT_EQ(colorize->BlueEdit()->text(), "-50");
    });
    Opened(kCombine, [](CParameterDlg* dialog) {
        auto* combine = As<CCombineDlg>(dialog);
        EXPECT_EQ(dialog->Group()->title(), "Combine");
        for (const auto source :
             {CCombineDlg::Red, CCombineDlg::Green, CCombineDlg::Blue, CCombineDlg::Alpha}) {
            EXPECT_TRUE(combine->SourceEdit(source)->text().isEmpty());
            EXPECT_EQ(combine->BrowseButton(source)->text(), "...");
        }
        EXPECT_EQ(combine->ColorSpaceList()->currentIndex(), 0);
    });
}

// Each case opens its command afresh, types a bad value and clicks OK. The dialog must show
// exactly one message and stay open; the later Cancel must then leave the picture as it was.
TEST(ParameterDialogs, RefuseWhatIsNotAValueInTheirOwnWordsAndStayOpen) {
    using EditOf = std::function<QLineEdit*(CParameterDlg*)>;
    // These accessors give edits from different dialog classes one common signature, so a single
    // table can hold them. The cast happens only when a case calls the accessor with its open
    // dialog.
    const EditOf angle = [](CParameterDlg* d) {
        return As<CRotateDlg>(d)->AngleEdit();
    };
    const EditOf factor = [](CParameterDlg* d) {
        return As<CResampleDlg>(d)->FactorEdit();
    };
    const EditOf level = [](CParameterDlg* d) {
        return As<CThresholdDlg>(d)->LevelEdit();
    };
    const EditOf gamma = [](CParameterDlg* d) {
        return As<CGammaDlg>(d)->CorrectionEdit();
    };
    const EditOf hue = [](CParameterDlg* d) {
        return As<CColorizeDlg>(d)->HueEdit();
    };
    const EditOf saturation = [](CParameterDlg* d) {
        return As<CColorizeDlg>(d)->SaturationEdit();
    };
    const EditOf red = [](CParameterDlg* d) {
        return As<CColorizeDlg>(d)->RedEdit();
    };
    const EditOf blue = [](CParameterDlg* d) {
        return As<CColorizeDlg>(d)->BlueEdit();
    };
    const EditOf radius = [](CParameterDlg* d) {
        return As<CRepairDlg>(d)->RadiusEdit();
    };
    const EditOf iterations = [](CParameterDlg* d) {
        return As<CRepairDlg>(d)->IterationsEdit();
    };
    const QString number = "Please enter a number.";
    const QString integer = "Please enter an integer.";
    const QString byte = "Please enter an integer between 0 and 255.";
    // The byte edits use one message for both malformed and out-of-range input: "12.5" and "256"
    // read the same. Iterations tells them apart: "two" asks for an integer, while 0 and 51, just
    // outside the limits, name the range 1 to 50. "1e999" is well formed but too large for a
    // double, so it counts as no number.
    const struct {
        int command;
        EditOf edit;
        QString typed;
        QString says;
    } cases[] = {
        {kRotate, angle, "abc", number},
        {kRotate, angle, "", number},
        {kRotate, angle, "1e999", number},
        {kResample, factor, "2x", number},
        {kGamma, gamma, "1,5", number},
        {kThreshold, level, "256", byte},
        {kThreshold, level, "-1", byte},
        {kThreshold, level, "12.5", byte},
        {kColorize, hue, "300", byte},
        {kColorize, saturation, "x", byte},
        {kColorize, red, "x", integer},
        {kColorize, blue, "-1.5", integer},
        {kRepair, iterations, "0", "Please enter an integer between 1 and 50."},
        {kRepair, iterations, "51", "Please enter an integer between 1 and 50."},
        {kRepair, iterations, "two", integer},
        {kRepair, radius, "r", number},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        // Answers the message box that the refusal raises; one reply is enough because one
        // question is expected.
        prompter.Reply(Answer::Ok);
        OperationContext context;
        CxImage image = test::PatternPicture(9, 7, 24);
        // The copy is taken before the command gets hold of the picture, so the final comparison
        // can reveal any change to it.
        const CxImage before = image;
        bool stayedOnTheEdit = false;
        const test::CommandRun run =
            test::RunCommand(c.command, image, prompter, context, [&](CParameterDlg* dialog) {
                QLineEdit* edit = c.edit(dialog);
                TypeInto(edit, c.typed);
                ClickOk(dialog);
                // This has to be read before Cancel closes the dialog. The refused text must be
                // focused and fully selected, so that the next keystroke replaces it. For the
                // empty case the selection is simply empty, which also compares equal.
                stayedOnTheEdit = dialog->isVisible() && dialog->focusWidget() == edit &&
                                  edit->selectedText() == c.typed;
                ClickCancel(dialog);
            });
        const std::string what = c.typed.toStdString();
        // This check is fatal because the lines below index the first question, which must exist.
        ASSERT_EQ(prompter.questions().size(), 1u) << what;
        EXPECT_EQ(prompter.questions()[0].text, c.says) << what;
        EXPECT_EQ(prompter.questions()[0].caption, "Pagemoor");
        EXPECT_EQ(prompter.questions()[0].buttons, MessageButtons::Ok);
        EXPECT_TRUE(stayedOnTheEdit) << what;
        EXPECT_FALSE(run.result) << what;
        EXPECT_EQ(run.changes, 0);
        EXPECT_TRUE(test::SamePixels(image, before));
    }
}

// Drives the dialog directly, without a command, so that the values it returns after OK can be
// read from its getters.
TEST(ParameterDialogs, TakeNumbersWithSpacesAroundThem) {
    ScriptedPrompter prompter;
    CRepairDlg repair(prompter);
    repair.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&repair));
    TypeInto(repair.RadiusEdit(), " 0.125 ");
    TypeInto(repair.IterationsEdit(), "7 ");
    repair.ColorSpaceList()->setCurrentIndex(3);
    QTest::mouseClick(repair.OkButton(), Qt::LeftButton);
    EXPECT_EQ(repair.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(repair.Radius(), 0.125);
    EXPECT_EQ(repair.Iterations(), 7);
    EXPECT_EQ(repair.ColorSpace(), 3);
    EXPECT_TRUE(prompter.questions().empty());
}

// A preset without a button of its own selects a fallback: 1 bit when decreasing, 24 bits when
// increasing. So 24 ticks 1 in the first dialog and 24 in the second, while 0 and 16 fall back in
// both.
TEST(ParameterDialogs, BitDepthsOpenOnTheirButtonOrTheFallback) {
    const struct {
        int preset;
        int decreaseTicked;
        int increaseTicked;
    } cases[] = {{1, 1, 24}, {4, 4, 4}, {8, 8, 8}, {24, 1, 24}, {0, 1, 24}, {16, 1, 24}};
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        CDecreaseBppDlg decrease(prompter);
        decrease.SetBits(c.preset);
        decrease.show();
        CIncreaseBppDlg increase(prompter);
        increase.SetBits(c.preset);
        increase.show();
        EXPECT_TRUE(decrease.BitsButton(c.decreaseTicked)->isChecked()) << c.preset;
        EXPECT_TRUE(increase.BitsButton(c.increaseTicked)->isChecked()) << c.preset;
        // Clicking OK without touching the buttons shows that the ticked depth, fallback included,
        // is also the value the dialog hands back.
        QTest::mouseClick(decrease.OkButton(), Qt::LeftButton);
        QTest::mouseClick(increase.OkButton(), Qt::LeftButton);
        EXPECT_EQ(decrease.Bits(), c.decreaseTicked);
        EXPECT_EQ(increase.Bits(), c.increaseTicked);
    }
}

// Walks the command table instead of a fixed list, so a newly added command with a dialog is
// covered without a change here.
TEST(ParameterDialogs, EveryControlLiesInsideTheRoundedWindow) {
    for (const ImageCommand& command : ImageCommands()) {
        if (!command.hasDialog) {
            continue;
        }
        Opened(command.id, [&command](CParameterDlg* dialog) {
            const QRegion inside = CRoundDialog::RoundedRegion(dialog->size());
            for (const QWidget* control : dialog->findChildren<QWidget*>()) {
                if (!control->isVisible()) {
                    continue;
                }
                // The search for children is recursive and a control's position is relative to its
                // parent, so its origin is mapped into the dialog's coordinates before comparing.
                const QRect at(control->mapTo(dialog, QPoint(0, 0)), control->size());
                // Intersecting with the window's region returns the control's full rectangle only
                // if no part of it is cut off, including by a rounded corner.
                EXPECT_EQ(inside.intersected(at), QRegion(at))
                    << command.menuText << ": " << control->metaObject()->className();
                if (const auto* label = qobject_cast<const QLabel*>(control)) {
                    // A label can lie inside the window and still be too narrow for its words, so
                    // its width is measured against the text in its own font.
                    EXPECT_GE(at.width(), label->fontMetrics().horizontalAdvance(label->text()))
                        << command.menuText << ": " << label->text().toStdString();
                }
            }
        });
    }
}

}  // namespace
}  // namespace pagemoor
