// The text box property dialog, typed into and clicked as a user does, with a scripted prompter
// in place of the font and colour dialogs.

#include "dialogs/image_prop_dlg.h"
#include "dialogs/text_prop_dlg.h"
#include "imageeditor/image_editor_dlg.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "platform/prompter.h"
#include "render/text_object.h"
#include "support/modal.h"
#include "support/typing.h"
#include "uikit/small_controls.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pagemoor {
namespace {

using test::TypeInto;

// Clicks the check box's square, as a user does; its middle may lie beyond a short label.
void Click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The preview's pixel, counted from the top left corner of the drawn box.
RgbQuad PixelAt(const CTextPropDlg& dialog, int x, int y) {
    // GetPixelColor() counts rows from the bottom, so the row is turned round: in a picture 64
    // high, y = 0 reads row 63.
    const CxImage& image = *dialog.Preview()->Image();
    return image.GetPixelColor(x, image.GetHeight() - 1 - y);
}

// Compares the three colour channels and leaves out the fourth member, which may differ between a
// drawn pixel and a constant.
bool Same(const RgbQuad& a, const RgbQuad& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The two colours that make up the hatch behind a transparent box; the preview test expects
// nothing else away from the text.
const RgbQuad kWhite{255, 255, 255, 0};
const RgbQuad kHatch{191, 191, 191, 0};

// Keeps one shown dialog and its prompter for a test. The prompter is declared first and so
// destroyed last, and outlives the dialog that points to it.
class TextPropDlgTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        // An answer left in the script means that a click did not open the chooser the test
        // expected.
        EXPECT_TRUE(prompter_.done()) << "a scripted answer was not asked for";
        dialog_.reset();
    }

    // Replaces the dialog of an earlier call, which lets a loop open a fresh one for each case.
    // The prompter is in place before the window appears.
    CTextPropDlg& Show(CTextObject& text, const CPaperInfo& paper = {}) {
        dialog_ = std::make_unique<CTextPropDlg>(&text, paper);
        dialog_->SetPrompter(&prompter_);
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }

    ScriptedPrompter prompter_;
    std::unique_ptr<CTextPropDlg> dialog_;
};

// The style letters follow the face in the fixed order B, I, U, S, parted by spaces, and an empty
// face is shown as (Default). Bold with strike-through therefore reads B S, with no gap for the
// styles left out.
TEST(TextPropDlgFont, TheDescriptionIsTheFaceAndItsStyles) {
    const struct {
        CFontInfo font;
        QString shown;
    } cases[] = {
        {CFontInfo{}, "Times New Roman"},
        {CFontInfo{.Name = "Arial", .Bold = true, .Italic = true}, "Arial B I"},
        {CFontInfo{.Name = "", .Underline = true, .StrikeThru = true}, "(Default) U S"},
        {CFontInfo{.Name = "Serif", .Bold = true, .StrikeThru = true}, "Serif B S"},
        {CFontInfo{.Name = "", .Italic = true}, "(Default) I"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTextPropDlg::FontDescription(c.font), c.shown);
    }
}

TEST_F(TextPropDlgTest, ANewTextBoxShowsItsFontAndColours) {
    CTextObject text;
    CTextPropDlg& dialog = Show(text);
    EXPECT_EQ(dialog.FontLabel()->text(), "Times New Roman");
    EXPECT_EQ(dialog.TextColorSwatch()->SwatchColour(), QColor(Qt::black));
    EXPECT_EQ(dialog.BackgroundColorSwatch()->SwatchColour(), QColor(Qt::white));
    // A new box is transparent although it has a white background colour; the colour is kept for
    // when the box is filled.
    EXPECT_TRUE(dialog.TransparentBox()->isChecked());
    EXPECT_EQ(dialog.TextEdit()->toPlainText(), "Input text here");
    EXPECT_EQ(dialog.WidthEdit()->value(), 200);
    EXPECT_EQ(dialog.HeightEdit()->value(), 50);
    EXPECT_EQ(dialog.FontGroup()->title(), "Font");
    EXPECT_EQ(dialog.SizeGroup()->title(), "Size");
}

// The object starts with two effects on, a state the boxes do not allow through clicks, so a
// single tick has to clear both. Clearing the tick must not bring either back, and ticking a
// second effect must clear the first.
TEST_F(TextPropDlgTest, SettingOneEffectClearsTheOthersAndClearingSetsNothing) {
    CTextObject text;
    text.Rilievo = true;
    text.ThreeD = true;
    CTextPropDlg& dialog = Show(text);
    Click(dialog.WatermarkBox());
    EXPECT_TRUE(text.WaterMark);
    EXPECT_FALSE(text.Rilievo);
    EXPECT_FALSE(text.ThreeD);
    EXPECT_FALSE(dialog.EmbossBox()->isChecked());
    EXPECT_FALSE(dialog.ThreeDBox()->isChecked());
    Click(dialog.WatermarkBox());
    EXPECT_FALSE(text.WaterMark);
    EXPECT_FALSE(text.Rilievo);
    EXPECT_FALSE(text.ThreeD);
    Click(dialog.EmbossBox());
    Click(dialog.ThreeDBox());
    EXPECT_TRUE(text.ThreeD);
    EXPECT_FALSE(text.Rilievo);
    EXPECT_FALSE(dialog.EmbossBox()->isChecked());
}

// A one-line box is one line height wider than its text and as high as a line.
TEST_F(TextPropDlgTest, TypingResizesAOneLineBoxAtEveryKey) {
    CTextObject text;
    CTextPropDlg& dialog = Show(text);
    QPlainTextEdit* edit = dialog.TextEdit();
    edit->setFocus();
    // Selecting everything first makes the H replace the opening text, so the box is measured on
    // the typed letters alone.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QString typed;
    int lastWidth = 0;
    for (const QChar c : QStringLiteral("Hello")) {
        QTest::keyClicks(edit, QString(c));
        typed += c;
        // The expected size is measured with the same font and screen context rather than written
        // down, so it holds for whatever font is installed. A line of 30 x 12 would give a box of
        // 42 x 12.
        const CSize line = MeasureText(ScreenContext(), text.Font, typed.toStdString());
        EXPECT_EQ(text.Text, typed.toStdString());
        EXPECT_EQ(text.Size.cx, line.cx + line.cy) << typed.toStdString();
        EXPECT_EQ(text.Size.cy, line.cy);
        EXPECT_EQ(dialog.WidthEdit()->value(), text.Size.cx);
        EXPECT_EQ(dialog.HeightEdit()->value(), text.Size.cy);
        // Guards against a size that is computed once and then left: every letter of Hello has to
        // widen the box.
        EXPECT_GT(text.Size.cx, lastWidth);
        lastWidth = text.Size.cx;
    }
    // Several lines keep the size the user gave them.
    Click(dialog.MultilineBox());
    EXPECT_TRUE(text.MultiLine);
    // Copied after the click on the multiline box, so the comparison covers just the typing that
    // follows.
    const CSize kept = text.Size;
    QTest::keyClicks(edit, " world, and more");
    EXPECT_EQ(text.Text, "Hello world, and more");
    EXPECT_EQ(text.Size, kept);
}

TEST_F(TextPropDlgTest, TurnedOneLineBoxesFitTheTurnedLine) {
    // The size of a box that lies level: the text's width plus one line height, by one line
    // height.
    const auto flat = [](CSize line) {
        return CSize{line.cx + line.cy, line.cy};
    };
    const struct {
        QString typed;
        int stored;
        std::function<CSize(CSize)> expectedSize;
    } cases[] = {
        // The cosine of the slightly short right angle leaves nothing of the width.
        {"90", 90,
         [](CSize line) {
             // For a line of 80 x 16 the level box is 96 x 16 and the one turned by 90 degrees is
             // 16 x 96.
             return CSize{line.cy, line.cx + line.cy};
         }},
        {"500", 140, nullptr},
        {"360", 0, flat},
        {"180", 180, flat},
    };
    for (const auto& c : cases) {
        CTextObject text;
        CTextPropDlg& dialog = Show(text);
        TypeInto(dialog.RotateEdit(), c.typed);
        EXPECT_EQ(text.Rotate, c.stored) << c.typed.toStdString();
        EXPECT_EQ(dialog.RotateEdit()->text(), QString::number(c.stored));
        // An empty function marks a case whose size is not checked: for 500 the point is that it
        // wraps to 500 - 360 = 140.
        if (c.expectedSize) {
            const CSize line = MeasureText(ScreenContext(), text.Font, text.Text);
            EXPECT_EQ(text.Size, c.expectedSize(line)) << c.typed.toStdString();
        }
    }
}

TEST_F(TextPropDlgTest, TheSizeStaysWithinFivePixelsAndThePaper) {
    // A4 on the default screen: 21000 * 1920 / 50800 = 793 across, 29700 * 1080 / 28600 = 1121
    // down.
    const struct {
        bool width;
        QString typed;
        // A width of 5 is raised to 10 and a height of 3 to 5, so the two edits have different
        // lower bounds; 99999 stops at the paper's size in pixels.
        int stored;
    } cases[] = {{true, "5", 10}, {false, "3", 5}, {true, "99999", 793}, {false, "99999", 1121}};
    for (const auto& c : cases) {
        CTextObject text;
        CTextPropDlg& dialog = Show(text);
        CClampedSpinBox* edit = c.width ? dialog.WidthEdit() : dialog.HeightEdit();
        TypeInto(edit, c.typed);
        EXPECT_EQ(edit->text(), QString::number(c.stored)) << c.typed.toStdString();
        // The object must hold the corrected number as well, not merely the edit.
        EXPECT_EQ(c.width ? text.Size.cx : text.Size.cy, c.stored) << c.typed.toStdString();
        // The preview draws the box at its new size.
        EXPECT_EQ(c.width ? dialog.Preview()->Image()->GetWidth()
                          : dialog.Preview()->Image()->GetHeight(),
                  c.stored);
    }
}

TEST_F(TextPropDlgTest, CancelAfterAFontChangePutsTheOldFontBack) {
    CTextObject text;
    text.Font.FrColor = Rgb(10, 20, 30);
    // The whole object is copied, font included, because the chooser changes several font fields
    // and the box's size at once.
    const CTextObject before = text;
    CTextPropDlg dialog(&text, CPaperInfo{});
    dialog.SetPrompter(&prompter_);
    FontChoice chosen;
    chosen.face = "DejaVu Sans";
    chosen.size = 240;
    // A weight of 700 has to arrive as bold, which the label shows as B; the chosen colour goes to
    // the text colour and its swatch.
    chosen.weight = 700;
    chosen.italic = true;
    chosen.colour = QColor(200, 0, 0);
    prompter_.ReplyFont(chosen);
    test::WhenShown<CTextPropDlg>([&](CTextPropDlg* shown) {
        QTest::mouseClick(shown->FontButton(), Qt::LeftButton);
        EXPECT_EQ(text.Font.Name, "DejaVu Sans");
        EXPECT_EQ(text.Font.Size, 240);
        EXPECT_EQ(shown->FontLabel()->text(), "DejaVu Sans B I");
        EXPECT_EQ(shown->TextColorSwatch()->SwatchColour(), QColor(200, 0, 0));
        // The one-line box fits the larger font.
        const CSize line = MeasureText(ScreenContext(), text.Font, text.Text);
        // The extra parentheses keep the macro from taking the commas inside the braces as further
        // arguments.
        EXPECT_EQ(text.Size, (CSize{line.cx + line.cy, line.cy}));
        // Same text in the old and the new font, so a greater height can come only from the font.
        EXPECT_GT(line.cy, MeasureText(ScreenContext(), before.Font, before.Text).cy);
        // Further edits on top of the font change, so that Cancel has more than the font to undo.
        TypeInto(shown->RotateEdit(), "30");
        Click(shown->TransparentBox());
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(text.Font.Name, before.Font.Name);
    EXPECT_EQ(text.Font.Size, before.Font.Size);
    EXPECT_EQ(text.Font.Bold, before.Font.Bold);
    EXPECT_EQ(text.Font.Italic, before.Font.Italic);
    EXPECT_EQ(text.Font.FrColor, before.Font.FrColor);
    EXPECT_EQ(text.Font.TransParent, before.Font.TransParent);
    EXPECT_EQ(text.Size, before.Size);
    EXPECT_EQ(text.Rotate, before.Rotate);
    EXPECT_EQ(text.Text, before.Text);
}

// The box is drawn at 100 % over the grey hatch, which repeats every 8 pixels from its corner;
// the text shows in its colour.
TEST_F(TextPropDlgTest, ThePreviewDrawsTheTextOverTheHatch) {
    CTextObject text;
    text.Text = "W";
    // With several lines allowed the box keeps the 120 x 64 set here instead of being fitted to
    // the W.
    text.MultiLine = true;
    text.Size = {120, 64};
    // An origin far from 0, 0 shows that the preview draws the box from its own corner, not from
    // its place on the page.
    text.Origin = {300, 200};
    CTextPropDlg& dialog = Show(text);
    ASSERT_NE(dialog.Preview()->Image(), nullptr);
    ASSERT_EQ(dialog.Preview()->Image()->GetWidth(), 120);
    ASSERT_EQ(dialog.Preview()->Image()->GetHeight(), 64);
    int grey = 0;
    int white = 0;
    // This window of 48 x 16 pixels lies clear of the W in the top left corner, so it holds hatch
    // alone.
    for (int y = 40; y < 56; ++y) {
        for (int x = 64; x < 112; ++x) {
            const RgbQuad pixel = PixelAt(dialog, x, y);
            // A bool adds 0 or 1, so the sums count the matching pixels.
            grey += Same(pixel, kHatch);
            white += Same(pixel, kWhite);
            // The pattern is compared one period to the right while that stays below column 112;
            // from x = 104 on the second condition passes the check. Downwards y + 8 reaches 63,
            // the last row, so no such limit is needed.
            EXPECT_TRUE(Same(pixel, PixelAt(dialog, x + 8, y)) || x + 8 >= 112);
            EXPECT_TRUE(Same(pixel, PixelAt(dialog, x, y + 8)));
        }
    }
    // Grey and white together must account for all 768 pixels, so no third colour occurs; the next
    // two checks rule out a plain area.
    EXPECT_EQ(grey + white, 48 * 16);
    EXPECT_GT(grey, 0);
    EXPECT_GT(white, 0);
    // Pixels of the text's colour, smoothed at its edges, in the corner the text is drawn in.
    const auto count = [&dialog](bool red) {
        int n = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const RgbQuad pixel = PixelAt(dialog, x, y);
                // Limits instead of exact colours let smoothed edge pixels count where they are
                // close enough. Dark text needs all three channels below 90, red text a red
                // channel above 150 with the other two below 90.
                n +=
                    (red ? pixel.red > 150 : pixel.red < 90) && pixel.green < 90 && pixel.blue < 90;
            }
        }
        return n;
    };
    EXPECT_GT(count(false), 10);

    // A red text colour chosen through the swatch.
    prompter_.ReplyColour(QColor(255, 0, 0));
    QTest::mouseClick(dialog.TextColorSwatch(), Qt::LeftButton);
    EXPECT_EQ(text.Font.FrColor, Rgb(255, 0, 0));
    // No dark pixel may remain, which shows that the preview was drawn anew and not painted over.
    EXPECT_EQ(count(false), 0);
    EXPECT_GT(count(true), 10);

    // Filled with the background colour, the hatch is gone.
    prompter_.ReplyColour(QColor(0, 0, 255));
    QTest::mouseClick(dialog.BackgroundColorSwatch(), Qt::LeftButton);
    // The box starts ticked, so this click turns transparency off and lets the blue chosen just
    // before fill the background.
    Click(dialog.TransparentBox());
    EXPECT_FALSE(text.Font.TransParent);
    // RgbQuad lists blue first, so 255 in the first place is the blue that was picked. The point
    // 100, 50 lies in the window that held the hatch above.
    EXPECT_TRUE(Same(PixelAt(dialog, 100, 50), RgbQuad{255, 0, 0, 0}));
}

// Edit hands the drawing to the image editor as a picture without a file; nothing comes back.
TEST_F(TextPropDlgTest, EditOpensTheImageEditorOnTheDrawing) {
    CTextObject text;
    CTextPropDlg& dialog = Show(text);
    // Copied once the dialog is open, so the checks at the end cover just the visit to the editor.
    const CTextObject before = text;
    bool opened = false;
    test::WhenShown<CImageEditorDlg>([&](CImageEditorDlg* editor) {
        opened = true;
        EXPECT_TRUE(editor->CurrentPath().isEmpty());
        ASSERT_TRUE(editor->View()->HasImage());
        // The editor gets the drawing at the box's own size, one pixel for each unit of Size.
        EXPECT_EQ(editor->View()->Image()->GetWidth(), text.Size.cx);
        EXPECT_EQ(editor->View()->Image()->GetHeight(), text.Size.cy);
        editor->RunCommand(kImgCmdExit);
    });
    // Returns after the editor has closed, by which time the steps registered above have run.
    QTest::mouseClick(dialog.EditButton(), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(text.Size, before.Size);
    EXPECT_EQ(text.Text, before.Text);
}

// Both object dialogs keep their controls inside the rounded window, each label wide enough.
TEST(ObjectDialogs, EveryControlLiesInsideTheRoundedWindow) {
    CImageObject picture;
    CTextObject text;
    ScriptedPrompter prompter;
    // The picture dialog has no readable picture and asks one question about it; the text dialog
    // needs no script, since nothing on it is clicked.
    prompter.Reply(Answer::Ok);
    CImagePropDlg pictureDialog(&picture, CPaperInfo{});
    pictureDialog.SetPrompter(&prompter);
    CTextPropDlg textDialog(&text, CPaperInfo{});
    // The casts give both pointers the one type that a braced list in a range loop needs.
    for (CRoundDialog* dialog :
         {static_cast<CRoundDialog*>(&pictureDialog), static_cast<CRoundDialog*>(&textDialog)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QRegion inside = CRoundDialog::RoundedRegion(dialog->size());
        // Geometry is relative to the parent, so only the dialog's direct children can be compared
        // with its outline.
        for (const QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible()) {
                continue;
            }
            const QRect at = control->geometry();
            EXPECT_EQ(inside.intersected(at), QRegion(at))
                << dialog->objectName().toStdString() << " " << control->metaObject()->className();
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                EXPECT_GE(at.width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->text().toStdString();
            }
        }
    }
    // Keeps events running until the picture dialog's question has been asked and answered, as it
    // may come after show().
    QTRY_VERIFY(prompter.done());
}

}  // namespace
}  // namespace pagemoor
