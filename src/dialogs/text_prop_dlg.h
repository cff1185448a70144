#pragma once

// The properties of a text box: its text, font and colours, its size, its rotation and its
// effect (emboss, 3D or watermark, one at a time), with a preview of the box drawn at 100 % over
// a grey hatch that follows every change at once. The dialog edits the object it is given as
// the user types and keeps a copy of it as it was, font included; Cancel puts that copy back.
// While the box holds one line, it is resized to fit its text whenever the text, the font or
// the angle changes. Edit hands the drawn box to the image editor, to be saved as a picture.

#include "document/album.h"
#include "document/page_objects.h"
#include "imageeditor/image_editor_dlg.h"
#include "imaging/ximage.h"
#include "uikit/clamped_spin_box.h"
#include "uikit/dialog_prompter.h"
#include "uikit/round_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>

#include <memory>

namespace pagemoor {

class CColorSwatch;
class CImgScrollView;
class CSkinButton;
class Prompter;

class CTextPropDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The dialog's size in dialog units.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    // The smallest box the size edits take, in pixels.
    static constexpr int kMinWidth = 10;
    static constexpr int kMinHeight = 5;
    // The hatch the box is drawn over.
    static constexpr ColorRef kHatchColour = Rgb(191, 191, 191);

    // `text` (not owned) is changed in place while the dialog is open; `paper` bounds the box's
    // size. The controls show the object's values once the dialog shows; a size outside the
    // paper is pulled into it then, in the object too.
    CTextPropDlg(CTextObject* text, const CPaperInfo& paper, QWidget* parent = nullptr);
    ~CTextPropDlg() override;

    // Questions (font, colours, the image editor's) go to `prompter` instead of Qt dialogs
    // (tests); not owned.
    void SetPrompter(Prompter* prompter) { asker_.Set(prompter); }
    // What carries out the image editor's picture operations instead of its own.
    void SetImageCommandRunner(ImageCommandRunner run) { imageCommands_ = std::move(run); }

    // The font's face ("(Default)" without one) followed by " B", " I", " U" and " S" for bold,
    // italic, underline and strikeout, in that order.
    static QString FontDescription(const CFontInfo& font);
    // The box that holds the text on one line turned by the angle: the line's extent on the
    // screen, cx by cy, turned, plus one line height on both axes.
    static CSize OneLineSize(const CTextObject& text);

    // The last drawing of the box, which the preview shows and Edit hands on.
    const CxImage& PreviewImage() const { return previewImage_; }

    QLabel* FontLabel() const { return fontLabel_; }
    CSkinButton* FontButton() const { return fontButton_; }
    CColorSwatch* TextColorSwatch() const { return textColour_; }
    CColorSwatch* BackgroundColorSwatch() const { return backColour_; }
    QCheckBox* TransparentBox() const { return transparent_; }
    QPlainTextEdit* TextEdit() const { return text_; }
    CClampedSpinBox* WidthEdit() const { return widthEdit_; }
    CClampedSpinBox* HeightEdit() const { return heightEdit_; }
    CClampedSpinBox* RotateEdit() const { return rotateEdit_; }
    QCheckBox* MultilineBox() const { return multiline_; }
    QCheckBox* EmbossBox() const { return emboss_; }
    QCheckBox* ThreeDBox() const { return threeD_; }
    QCheckBox* WatermarkBox() const { return watermark_; }
    CSkinButton* EditButton() const { return edit_; }
    CImgScrollView* Preview() const { return preview_; }
    QGroupBox* FontGroup() const { return fontGroup_; }
    QGroupBox* SizeGroup() const { return sizeGroup_; }

public slots:
    // Cancel and Escape: every field of the object back as it was, font included.
    void reject() override;

protected:
    void InitDialog() override;

private:
    Prompter& Ask();
    void ShowFontAndColours();
    void ShowSize();
    void ShowEffects();
    // Resizes a one-line box to its text; a box of several lines keeps its size.
    void FitOneLine();
    void RenderPreview();
    void TextChanged();
    void ChooseFont();
    void ChooseTextColour();
    void ChooseBackgroundColour();
    void SizeChanged();
    void RotateChanged(int value);
    // Sets one effect; setting it clears the other two.
    void EffectClicked(bool CTextObject::*effect, bool checked);
    void EditPicture();

    CTextObject* object_;
    const CTextObject backup_;
    CPaperInfo paper_;
    CxImage previewImage_;
    bool loading_ = true;
    QGroupBox* fontGroup_;
    QGroupBox* sizeGroup_;
    QLabel* fontLabel_;
    CSkinButton* fontButton_;
    CColorSwatch* textColour_;
    CColorSwatch* backColour_;
    QCheckBox* transparent_;
    QPlainTextEdit* text_;
    CClampedSpinBox* widthEdit_;
    CClampedSpinBox* heightEdit_;
    CClampedSpinBox* rotateEdit_;
    QCheckBox* multiline_;
    QCheckBox* emboss_;
    QCheckBox* threeD_;
    QCheckBox* watermark_;
    CSkinButton* edit_;
    CImgScrollView* preview_;
    DialogAsker asker_{this};
    ImageCommandRunner imageCommands_;
};

}  // namespace pagemoor
