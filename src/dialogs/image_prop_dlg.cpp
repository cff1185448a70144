/*
 * Edits an image object in place while the dialog is open, with a live preview. Three copies
 * matter: object_ is the caller's object and takes each change at once, backup_ is its state at
 * construction, and shown_ is what the preview draws, differing from object_ in its resolved path.
 * Changes flow from the edits to object_ and through ShowObject() to shown_; a picked colour flows
 * the other way. InitDialog() loads the edits, and until it has finished loading_ keeps their
 * signals from writing to the object.
 */
#include "dialogs/image_prop_dlg.h"

#include "base/units.h"
#include "document/picture_paths.h"
#include "imageeditor/img_scroll_view.h"
#include "imaging/file_types.h"
#include "platform/prompter.h"
#include "platform/screen_metrics.h"
#include "render/picture_cache.h"
#include "uikit/dialog_prompter.h"
#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"
#include "uikit/small_controls.h"
#include "uikit/tick_box.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace pagemoor {
namespace {

constexpr int kFullTurn = 360;

QColor SwatchColour(const RgbQuad& quad) {
    return QColor(quad.red, quad.green, quad.blue);
}

}  // namespace

// Only builds and connects the controls; the values and ranges come in InitDialog(). The object is
// not owned and must outlive the dialog.
CImagePropDlg::CImagePropDlg(CImageObject* object, const CPaperInfo& paper, QWidget* parent)
    : CRoundDialog(parent)
    , object_(object)
    , backup_(*object)
    , shown_(*object)
    , paper_(paper)
    , rotateEdit_(new CClampedSpinBox(this))
    , transparencyEdit_(new CClampedSpinBox(this))
    , horizontalEdit_(new CClampedSpinBox(this))
    , verticalEdit_(new CClampedSpinBox(this))
    , useTransparent_(MakeTickBox(tr("Use transparent color"), this))
    , swatch_(new CColorSwatch(this))
    , edit_(new CSkinButton(this))
    , preview_(new CImgScrollView(this)) {
    setObjectName(QStringLiteral("ImagePropDlg"));
    setWindowTitle(tr("Image"));
    // On the black dialog the edits show by a ground of their own.
    UseFieldGround(this);

    const DialogUnits units(font());
    resize(units.X(kWidth), units.Y(kHeight));
    preview_->setGeometry(units.Rect(12, 12, 210, 219));
    preview_->setFrameShape(QFrame::Box);
    const struct {
        CClampedSpinBox* edit;
        QString label;
        bool percent;
        int top;
    } rows[] = {{rotateEdit_, tr("Rotate angle"), false, 16},
                {transparencyEdit_, tr("Transparency"), false, 40},
                {horizontalEdit_, tr("Horizontal ratio"), true, 64},
                {verticalEdit_, tr("Vertical ratio"), true, 88}};
    for (const auto& row : rows) {
        auto* label = new QLabel(row.label, this);
        label->setGeometry(units.Rect(230, row.top, 78, 8));
        label->setBuddy(row.edit);
        row.edit->setGeometry(units.Rect(230, row.top + 9, 40, 12));
        if (row.percent) {
            auto* percent = new QLabel(QStringLiteral("%"), this);
            percent->setGeometry(units.Rect(272, row.top + 11, 8, 8));
        }
    }
    useTransparent_->setGeometry(units.Rect(230, 114, 78, 12));
    auto* swatchLabel = new QLabel(tr("Transparent Color"), this);
    swatchLabel->setGeometry(units.Rect(230, 132, 62, 8));
    // The swatch only shows the colour; the preview is where it is picked.
    swatch_->setGeometry(units.Rect(292, 130, 16, 12));
    swatch_->setFocusPolicy(Qt::NoFocus);
    swatch_->setAutoDefault(false);
    edit_->setText(tr("Edit"));
    edit_->UseFlatStyle(false);
    edit_->setAutoDefault(false);
    edit_->setGeometry(units.Rect(240, 152, 50, 14));
    OkButton()->setGeometry(units.Rect(240, 180, 50, 14));
    CancelButton()->setGeometry(units.Rect(240, 200, 50, 14));

    // The angle counts in full turns, so InitDialog() can reduce a larger stored angle with
    // Reduced().
    rotateEdit_->SetModulus(kFullTurn);
    setTabOrder(rotateEdit_, transparencyEdit_);
    setTabOrder(transparencyEdit_, horizontalEdit_);
    setTabOrder(horizontalEdit_, verticalEdit_);
    setTabOrder(verticalEdit_, useTransparent_);
    setTabOrder(useTransparent_, edit_);
    setTabOrder(edit_, OkButton());
    setTabOrder(OkButton(), CancelButton());

    connect(rotateEdit_, &QSpinBox::valueChanged, this, &CImagePropDlg::RotateChanged);
    connect(transparencyEdit_, &QSpinBox::valueChanged, this, &CImagePropDlg::TransparencyChanged);
    connect(horizontalEdit_, &QSpinBox::valueChanged, this, &CImagePropDlg::RatioChanged);
    connect(verticalEdit_, &QSpinBox::valueChanged, this, &CImagePropDlg::RatioChanged);
    // Uses clicked, which Qt raises for a user's click and not when code sets the state, so
    // loading the box does not start a colour pick.
    connect(useTransparent_, &QAbstractButton::clicked, this,
            &CImagePropDlg::UseTransparentColorClicked);
    connect(preview_, &CImgScrollView::ColorPicked, this, &CImagePropDlg::ColorPicked);
    connect(edit_, &QAbstractButton::clicked, this, &CImagePropDlg::EditPicture);
}

CImagePropDlg::~CImagePropDlg() = default;

// Has to be called before InitDialog(), which resolves the picture's path against this folder.
void CImagePropDlg::SetAlbumFolder(const std::string& folder) {
    albumFolder_ = folder;
}

// The largest percentage at which the picture still fits the paper along one axis. With 800 paper
// pixels, a picture of 3000 gives 80000 / 3000 = 26, rounded down. One of 100000 pixels gives 0,
// which is raised to 1 so that the range stays valid. The wide type keeps the multiplication by
// 100 from overflowing.
int CImagePropDlg::RatioMaximum(int paperHundredthsMm, PixelDensity screen, int picturePixels) {
    if (picturePixels <= 0) {
        return kUnknownRatioMaximum;
    }
    const long long paperPixels = HundredthsMmToPixels(paperHundredthsMm, screen);
    return static_cast<int>(
        std::clamp<long long>(paperPixels * 100 / picturePixels, 1, kLargestBound));
}

Prompter& CImagePropDlg::Ask() {
    return asker_.Get();
}

void CImagePropDlg::InitDialog() {
    CRoundDialog::InitDialog();
    preview_->SetMode(CImgScrollView::kPreviewMode);
    shown_ = *object_;
    // Only the preview's copy gets the resolved path; the object keeps its path as it was stored.
    shown_.Path = ResolvePicturePath(albumFolder_, object_->Path);
    std::string why;
    preview_->SetObject(&shown_, &why);
    ShowSwatch();

    // These bounds stay in force when the extension is not recognised or the picture's size cannot
    // be read.
    int horizontalMaximum = kUnknownRatioMaximum;
    int verticalMaximum = kUnknownRatioMaximum;
    ImageFormat format = ImageFormat::Unknown;
    if (FormatFromExtension(shown_.Path, format)) {
        const Result<PictureCache::Size> size = PictureCache::Shared().Probe(shown_.Path, format);
        if (size.ok()) {
            const ScreenMetrics& screen = ScreenMetrics::Current();
            horizontalMaximum = RatioMaximum(paper_.Size.cx, screen.Horizontal(), size->width);
            verticalMaximum = RatioMaximum(paper_.Size.cy, screen.Vertical(), size->height);
        }
    }
    // The ranges must be set before the values: a spin box clamps a value to the range it has at
    // that moment, and Qt's default range ends at 99.
    horizontalEdit_->setRange(1, horizontalMaximum);
    verticalEdit_->setRange(1, verticalMaximum);
    rotateEdit_->setRange(0, kFullTurn);
    transparencyEdit_->setRange(0, 255);
    // An angle of whole turns and more is the angle left after them.
    rotateEdit_->setValue(rotateEdit_->Reduced(object_->Rotate));
    transparencyEdit_->setValue(object_->TransParency);
    horizontalEdit_->setValue(object_->XFactor);
    verticalEdit_->setValue(object_->YFactor);
    useTransparent_->SetChecked(object_->UseTransParencyColor ? 1 : 0);
    // Cleared only after all the edits are loaded. RatioChanged() reads both ratio edits, so a
    // signal let through earlier would store the vertical edit's unloaded value in the object.
    loading_ = false;

    // A value that was outside its range shows as the bound it passed: the object and the
    // preview follow what the edits show.
    const int rotate = rotateEdit_->value();
    const int transparency = transparencyEdit_->value();
    const int horizontal = horizontalEdit_->value();
    const int vertical = verticalEdit_->value();
    // A stored transparency of 300 shows as 255, and an angle of 450 as 90; the object then takes
    // the shown numbers even if the user changes nothing. Cancel still brings back the old ones.
    if (rotate != object_->Rotate || transparency != object_->TransParency ||
        horizontal != object_->XFactor || vertical != object_->YFactor) {
        object_->Rotate = rotate;
        object_->TransParency = transparency;
        object_->XFactor = horizontal;
        object_->YFactor = vertical;
        ShowObject();
    }
    rotateEdit_->setFocus();
    rotateEdit_->selectAll();

    if (!why.empty()) {
        // Said over the dialog, once it stands; everything but the preview still works.
        QTimer::singleShot(0, this, [this, text = QString::fromStdString(why)] {
            Ask().Message(text, MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
        });
    }
}

// Copies the object over shown_ but keeps the resolved path, which the assignment would otherwise
// replace with the stored one. The preview was given the address of shown_, so a refresh is enough
// for it to draw the new values.
void CImagePropDlg::ShowObject() {
    const std::string path = shown_.Path;
    shown_ = *object_;
    shown_.Path = path;
    preview_->Refresh();
}

void CImagePropDlg::RotateChanged(int value) {
    if (loading_) {
        return;
    }
    object_->Rotate = value;
    ShowObject();
}

void CImagePropDlg::TransparencyChanged(int value) {
    if (loading_) {
        return;
    }
    object_->TransParency = std::min(value, 255);
    ShowObject();
}

// Serves both ratio edits and therefore reads both, whichever of them changed.
void CImagePropDlg::RatioChanged() {
    if (loading_) {
        return;
    }
    object_->XFactor = horizontalEdit_->value();
    object_->YFactor = verticalEdit_->value();
    ShowObject();
}

void CImagePropDlg::UseTransparentColorClicked(bool checked) {
    object_->UseTransParencyColor = checked;
    if (!checked) {
        // The colour stays, ready for the next time the box is ticked.
        object_->TransIdx = -1;
    }
    // The object must reach shown_ before picking starts, because ColorPicked() takes the result
    // from shown_.
    ShowObject();
    ShowSwatch();
    if (checked) {
        preview_->BeginPickColor();
    }
}

// The pick arrives in shown_, the copy the preview works on. Only the colour and its index are
// copied back, so the resolved path does not get into the object.
void CImagePropDlg::ColorPicked() {
    object_->TransIdx = shown_.TransIdx;
    object_->TransClr = shown_.TransClr;
    ShowSwatch();
}

void CImagePropDlg::ShowSwatch() {
    swatch_->SetSwatchColour(SwatchColour(object_->TransClr));
    swatch_->update();
}

void CImagePropDlg::EditPicture() {
    // The editor works on the resolved path, so that Save writes the file the page shows.
    const std::string resolved = shown_.Path;
    // The editor is given shown_, not the object, so its result has to be carried over by hand
    // below. What exec() returns is not used: the path and PictureSaved() tell what happened.
    CImageEditorDlg editor(&shown_, nullptr, this);
    editor.SetPrompter(asker_.Installed());
    editor.SetCommandRunner(imageCommands_);
    editor.exec();
    if (shown_.Path != resolved) {
        // Save As put the picture in another file.
        object_->Path = shown_.Path;
    }
    // A second run that saves nothing does not undo the first one's save.
    if (editor.PictureSaved()) {
        // Remembered for reject(), which ends differently once a picture file has been written.
        pictureSaved_ = true;
        ShowObject();
    }
}

void CImagePropDlg::reject() {
    *object_ = backup_;
    // Restoring the object does not take back a picture file already saved, so the dialog then
    // ends as accepted and the caller does not mistake it for a plain cancel.
    if (pictureSaved_) {
        done(QDialog::Accepted);
        return;
    }
    CRoundDialog::reject();
}

}  // namespace pagemoor
