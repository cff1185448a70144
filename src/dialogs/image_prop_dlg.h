#pragma once

// The properties of a picture on a page: its rotation, its opacity, its horizontal and vertical
// scale and its transparent colour, with a preview that shows the picture as the page will and
// follows every change at once. The dialog edits the object it is given as the user types and
// keeps a copy of it as it was; Cancel puts that copy back. Edit opens the image editor on the
// picture's file.
//
// Cancel after the picture's file was saved from the image editor still ends the dialog as
// accepted: the file on disk changed, so the page showing it must be drawn again.

#include "base/units.h"
#include "document/album.h"
#include "document/page_objects.h"
#include "imageeditor/image_editor_dlg.h"
#include "uikit/clamped_spin_box.h"
#include "uikit/dialog_prompter.h"
#include "uikit/round_dialog.h"

#include <QLabel>
#include <QString>

#include <memory>
#include <string>

namespace pagemoor {

class CColorSwatch;
class CImgScrollView;
class CSkinButton;
class Prompter;

class CImagePropDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The dialog's size in dialog units.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    // A ratio's upper bound when the picture's size cannot be learnt.
    static constexpr int kUnknownRatioMaximum = 1000;
    // Up-down controls hold their bounds in 16 bits.
    static constexpr int kLargestBound = 32767;

    // `object` (not owned) is changed in place while the dialog is open; `paper` gives the
    // largest scales, those at which the picture spans the paper. The edits show the object's
    // values once the dialog shows; a value outside its edit's range is pulled into it then, in
    // the object too.
    CImagePropDlg(CImageObject* object, const CPaperInfo& paper, QWidget* parent = nullptr);
    ~CImagePropDlg() override;

    // The folder of the album file, from which a relative picture path counts (empty: the
    // current folder). Set before the dialog is shown: the preview and the scale bounds are
    // worked out when it first shows.
    void SetAlbumFolder(const std::string& folder);
    // Questions go to `prompter` instead of Qt dialogs (tests); not owned.
    void SetPrompter(Prompter* prompter) { asker_.Set(prompter); }
    // What carries out the image editor's picture operations instead of its own.
    void SetImageCommandRunner(ImageCommandRunner run) { imageCommands_ = std::move(run); }

    // The largest percentage of the picture's own size at which it still fits the paper across
    // (down) at the screen's resolution: paper pixels * 100 / picture pixels, the paper pixels
    // truncated first. Kept within 1..kLargestBound.
    static int RatioMaximum(int paperHundredthsMm, PixelDensity screen, int picturePixels);

    // True once the picture's file was saved from the image editor during this run.
    bool PictureSaved() const { return pictureSaved_; }

    CClampedSpinBox* RotateEdit() const { return rotateEdit_; }
    CClampedSpinBox* TransparencyEdit() const { return transparencyEdit_; }
    CClampedSpinBox* HorizontalRatioEdit() const { return horizontalEdit_; }
    CClampedSpinBox* VerticalRatioEdit() const { return verticalEdit_; }
    CSkinButton* UseTransparentColorBox() const { return useTransparent_; }
    CColorSwatch* TransparentColorSwatch() const { return swatch_; }
    CSkinButton* EditButton() const { return edit_; }
    CImgScrollView* Preview() const { return preview_; }

public slots:
    // Cancel and Escape: every field of the object back as it was.
    void reject() override;

protected:
    void InitDialog() override;

private:
    Prompter& Ask();
    // The object as the preview and the image editor see it: its picture path resolved.
    void ShowObject();
    void RotateChanged(int value);
    void TransparencyChanged(int value);
    void RatioChanged();
    void UseTransparentColorClicked(bool checked);
    void ColorPicked();
    void ShowSwatch();
    void EditPicture();

    CImageObject* object_;
    const CImageObject backup_;
    // What the preview shows: the object with its path resolved against the album's folder.
    CImageObject shown_;
    std::string albumFolder_;
    CPaperInfo paper_;
    bool pictureSaved_ = false;
    bool loading_ = true;
    CClampedSpinBox* rotateEdit_;
    CClampedSpinBox* transparencyEdit_;
    CClampedSpinBox* horizontalEdit_;
    CClampedSpinBox* verticalEdit_;
    CSkinButton* useTransparent_;
    CColorSwatch* swatch_;
    CSkinButton* edit_;
    CImgScrollView* preview_;
    DialogAsker asker_{this};
    ImageCommandRunner imageCommands_;
};

}  // namespace pagemoor
