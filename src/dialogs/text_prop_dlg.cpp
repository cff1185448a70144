/*
 * Runs a dialog that edits a text object in place: the handlers write straight into the object and
 * then redraw the preview from it. The constructor builds and connects the controls, but
 * InitDialog gives them their ranges and values, and until it clears loading_ the text, size and
 * angle handlers return without touching the object. Changes of text, font or angle also pass
 * through FitOneLine, which gives a one-line box a new size and shows it in the size edits. Values
 * that code puts into the edits and boxes go through Rewrite or Tick, so that they do not come
 * back as user input.
 */
#include "dialogs/text_prop_dlg.h"

#include "base/units.h"
#include "imageeditor/img_scroll_view.h"
#include "kit_qt/kit_qimage.h"
#include "platform/device_context.h"
#include "platform/prompter.h"
#include "platform/screen_metrics.h"
#include "render/image_object.h"
#include "render/text_object.h"
#include "uikit/dialog_prompter.h"
#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"
#include "uikit/small_controls.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace pagemoor {
namespace {

// Both the modulus of the angle edit and its upper bound, so the edit can hold 360 as well as 0.
constexpr int kFullTurn = 360;
// Up-down controls hold their bounds in 16 bits.
constexpr int kLargestBound = 32767;

QColor ToQColor(ColorRef colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Only the three channels are carried over; an alpha in the QColor is dropped.
ColorRef ToColorRef(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// Shows the value without running the edit's handler again.
void Rewrite(CClampedSpinBox* edit, int value) {
    // ShowSize depends on this: if setting the width ran SizeChanged, the object would take the
    // old height still in the other edit, and the new height would be lost.
    const QSignalBlocker quiet(edit);
    edit->setValue(value);
}

// The boxes' handlers listen to clicked, which setChecked does not emit; the blocker holds back
// toggled as well.
void Tick(QCheckBox* box, bool ticked) {
    const QSignalBlocker quiet(box);
    box->setChecked(ticked);
}

// The largest side of a box on the paper, in screen pixels, within what an up-down holds.
int PaperPixels(int hundredthsMm, PixelDensity screen, int minimum) {
    // The result never falls below `minimum`, so the range built from it is never reversed: paper
    // only 4 pixels wide with a minimum of 10 gives the range 10..10.
    return std::clamp(HundredthsMmToPixels(hundredthsMm, screen), minimum, kLargestBound);
}

}  // namespace

// `text` must not be null, since it is copied here. The copy is taken before InitDialog pulls the
// size and the angle into range, so Cancel undoes those adjustments too.
CTextPropDlg::CTextPropDlg(CTextObject* text, const CPaperInfo& paper, QWidget* parent)
    : CRoundDialog(parent)
    , object_(text)
    , backup_(*text)
    , paper_(paper)
    , fontGroup_(new QGroupBox(tr("Font"), this))
    , sizeGroup_(new QGroupBox(tr("Size"), this))
    , fontLabel_(new QLabel(tr("(Default)"), this))
    , fontButton_(new CSkinButton(this))
    , textColour_(new CColorSwatch(this))
    , backColour_(new CColorSwatch(this))
    , transparent_(new QCheckBox(tr("Transparent"), this))
    , text_(new QPlainTextEdit(this))
    , widthEdit_(new CClampedSpinBox(this))
    , heightEdit_(new CClampedSpinBox(this))
    , rotateEdit_(new CClampedSpinBox(this))
    , multiline_(new QCheckBox(tr("Multiline"), this))
    , emboss_(new QCheckBox(tr("emboss"), this))
    , threeD_(new QCheckBox(tr("3D"), this))
    , watermark_(new QCheckBox(tr("Watermark"), this))
    , edit_(new CSkinButton(this))
    , preview_(new CImgScrollView(this)) {
    setObjectName(QStringLiteral("TextPropDlg"));
    setWindowTitle(tr("Text"));
    // On the black dialog the edits and the check boxes show by a ground of their own.
    UseFieldGround(this);

    const DialogUnits units(font());
    resize(units.X(kWidth), units.Y(kHeight));
    fontGroup_->setGeometry(units.Rect(12, 8, 296, 88));
    // The group box is a sibling of the controls it frames, not their parent, so it goes to the
    // bottom of the stack, where it cannot cover them or take their clicks.
    fontGroup_->lower();
    fontLabel_->setGeometry(units.Rect(20, 22, 196, 10));
    fontButton_->setText(QStringLiteral("..."));
    fontButton_->setGeometry(units.Rect(220, 20, 18, 12));
    auto* textColourLabel = new QLabel(tr("Text Color"), this);
    textColourLabel->setGeometry(units.Rect(20, 38, 44, 8));
    textColour_->setGeometry(units.Rect(66, 36, 18, 12));
    auto* backColourLabel = new QLabel(tr("Background Color"), this);
    backColourLabel->setGeometry(units.Rect(92, 38, 70, 8));
    backColour_->setGeometry(units.Rect(164, 36, 18, 12));
    transparent_->setGeometry(units.Rect(192, 37, 70, 10));
    auto* textLabel = new QLabel(tr("Text"), this);
    textLabel->setGeometry(units.Rect(20, 54, 20, 8));
    textLabel->setBuddy(text_);
    text_->setGeometry(units.Rect(44, 52, 256, 38));
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab leaves the text field for the next control instead of typing a tab character.
    text_->setTabChangesFocus(true);

    sizeGroup_->setGeometry(units.Rect(12, 100, 70, 46));
    sizeGroup_->lower();
    const struct {
        CClampedSpinBox* edit;
        QString label;
        int top;
    } sizes[] = {{widthEdit_, tr("Width"), 112}, {heightEdit_, tr("Height"), 128}};
    for (const auto& row : sizes) {
        auto* label = new QLabel(row.label, this);
        // The label is 8 units high and the edit 12, so starting 2 lower centres it: for the width
        // row, 114 to 122 beside 112 to 124.
        label->setGeometry(units.Rect(18, row.top + 2, 26, 8));
        label->setBuddy(row.edit);
        row.edit->setGeometry(units.Rect(44, row.top, 34, 12));
    }
    auto* rotateLabel = new QLabel(tr("Rotate angle"), this);
    rotateLabel->setGeometry(units.Rect(14, 150, 62, 8));
    rotateLabel->setBuddy(rotateEdit_);
    rotateEdit_->setGeometry(units.Rect(14, 159, 40, 12));
    const int boxTop = 175;
    int k = 0;
    // The tops run 175, 185, 195 and 205, so the last box ends at 215, above the buttons at 220.
    for (QCheckBox* box : {multiline_, emboss_, threeD_, watermark_}) {
        box->setGeometry(units.Rect(14, boxTop + 10 * k++, 66, 10));
    }
    preview_->setGeometry(units.Rect(84, 100, 224, 116));
    edit_->setText(tr("Edit"));
    edit_->UseFlatStyle(false);
    edit_->setGeometry(units.Rect(110, 220, 50, 14));
    OkButton()->setGeometry(units.Rect(170, 220, 50, 14));
    CancelButton()->setGeometry(units.Rect(230, 220, 50, 14));
    // With auto-default left on, Enter would press whichever of these buttons has the focus
    // instead of the dialog's default button. The same goes for the swatches below.
    for (CSkinButton* button : {fontButton_, edit_}) {
        button->setAutoDefault(false);
    }
    for (CColorSwatch* swatch : {textColour_, backColour_}) {
        swatch->setAutoDefault(false);
    }

    rotateEdit_->SetModulus(kFullTurn);
    QWidget* order[] = {fontButton_, textColour_, backColour_, transparent_, text_,
                        widthEdit_,  heightEdit_, rotateEdit_, multiline_,   emboss_,
                        threeD_,     watermark_,  edit_,       OkButton(),   CancelButton()};
    // Each call links one pair, so the pairs must be made from front to back.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    connect(text_, &QPlainTextEdit::textChanged, this, &CTextPropDlg::TextChanged);
    connect(fontButton_, &QAbstractButton::clicked, this, &CTextPropDlg::ChooseFont);
    connect(textColour_, &QAbstractButton::clicked, this, &CTextPropDlg::ChooseTextColour);
    connect(backColour_, &QAbstractButton::clicked, this, &CTextPropDlg::ChooseBackgroundColour);
    connect(widthEdit_, &QSpinBox::valueChanged, this, &CTextPropDlg::SizeChanged);
    connect(heightEdit_, &QSpinBox::valueChanged, this, &CTextPropDlg::SizeChanged);
    connect(rotateEdit_, &QSpinBox::valueChanged, this, &CTextPropDlg::RotateChanged);
    connect(transparent_, &QAbstractButton::clicked, this, [this](bool checked) {
        object_->Font.TransParent = checked;
        RenderPreview();
    });
    connect(multiline_, &QAbstractButton::clicked, this, [this](bool checked) {
        // Switching to one line keeps the size until the text, font or angle changes.
        object_->MultiLine = checked;
        RenderPreview();
    });
    connect(emboss_, &QAbstractButton::clicked, this,
            [this](bool checked) { EffectClicked(&CTextObject::Rilievo, checked); });
    connect(threeD_, &QAbstractButton::clicked, this,
            [this](bool checked) { EffectClicked(&CTextObject::ThreeD, checked); });
    connect(watermark_, &QAbstractButton::clicked, this,
            [this](bool checked) { EffectClicked(&CTextObject::WaterMark, checked); });
    connect(edit_, &QAbstractButton::clicked, this, &CTextPropDlg::EditPicture);
}

CTextPropDlg::~CTextPropDlg() = default;

QString CTextPropDlg::FontDescription(const CFontInfo& font) {
    QString description =
        font.Name.empty() ? QStringLiteral("(Default)") : QString::fromStdString(font.Name);
    // The table's order is the order of the suffixes: a bold, struck-out font named Arial gives
    // "Arial B S".
    const std::pair<bool, const char*> suffixes[] = {
        {font.Bold, " B"}, {font.Italic, " I"}, {font.Underline, " U"}, {font.StrikeThru, " S"}};
    for (const auto& [on, suffix] : suffixes) {
        if (on) {
            description += QLatin1String(suffix);
        }
    }
    return description;
}

// A line of 100 by 20 gives 120 by 20 at 0 degrees. At 45 degrees both products are 70.7, cut to
// 70, which gives 90 by 90; at 135 degrees the cosine is negative and dropping its sign gives the
// same box.
CSize CTextPropDlg::OneLineSize(const CTextObject& text) {
    const CSize line = MeasureText(ScreenContext(), text.Font, text.Text);
    const double angle = text.Rotate * kRadiansPerDegree;
    // Each product truncates before its sign is dropped: at 90 degrees the cosine of the
    // slightly short right angle leaves nothing of the width.
    const long long across = std::llabs(TruncateToInt(line.cx * std::cos(angle)));
    const long long down = std::llabs(TruncateToInt(line.cx * std::sin(angle)));
    // The sums are made in 64 bits and only then narrowed, so a very long line ends at the limit
    // of int instead of wrapping.
    return {SaturateToInt(across + line.cy), SaturateToInt(down + line.cy)};
}

Prompter& CTextPropDlg::Ask() {
    return asker_.Get();
}

// The order matters: ranges first, then values, then what the edits accepted goes back into the
// object, and only then may the handlers act.
void CTextPropDlg::InitDialog() {
    CRoundDialog::InitDialog();
    preview_->SetMode(CImgScrollView::kEditingMode);
    const ScreenMetrics& screen = ScreenMetrics::Current();
    // setRange can move an edit's value and emit valueChanged; loading_ keeps SizeChanged from
    // storing that in the object.
    heightEdit_->setRange(kMinHeight, PaperPixels(paper_.Size.cy, screen.Vertical(), kMinHeight));
    widthEdit_->setRange(kMinWidth, PaperPixels(paper_.Size.cx, screen.Horizontal(), kMinWidth));
    rotateEdit_->setRange(0, kFullTurn);
    // This emits textChanged. As loading_ is still set, a one-line box is not refitted and opens
    // with its stored size.
    text_->setPlainText(QString::fromStdString(object_->Text));
    Tick(transparent_, object_->Font.TransParent);
    ShowEffects();
    Tick(multiline_, object_->MultiLine);
    // Values outside the edits' ranges show as the bounds they passed, and the object follows
    // what the edits show.
    ShowSize();
    object_->Size = {widthEdit_->value(), heightEdit_->value()};
    // An angle of whole turns and more is the angle left after them.
    Rewrite(rotateEdit_, rotateEdit_->Reduced(object_->Rotate));
    object_->Rotate = rotateEdit_->value();
    ShowFontAndColours();
    // The handlers have been quiet so far, so the first drawing is asked for explicitly.
    loading_ = false;
    RenderPreview();
    text_->setFocus();
    // With everything selected, the first key typed replaces the old text.
    text_->selectAll();
}

// ChooseFont needs the swatches refreshed along with the label, because it hands over the whole
// Font, colours included.
void CTextPropDlg::ShowFontAndColours() {
    textColour_->SetSwatchColour(ToQColor(object_->Font.FrColor));
    textColour_->update();
    backColour_->SetSwatchColour(ToQColor(object_->Font.BgColor));
    backColour_->update();
    fontLabel_->setText(FontDescription(object_->Font));
}

// Changes the edits only. Where an edit clamps the value, the object differs until the caller
// writes it back, as InitDialog does; FitOneLine clamps beforehand.
void CTextPropDlg::ShowSize() {
    Rewrite(widthEdit_, object_->Size.cx);
    Rewrite(heightEdit_, object_->Size.cy);
}

void CTextPropDlg::ShowEffects() {
    Tick(emboss_, object_->Rilievo);
    Tick(threeD_, object_->ThreeD);
    Tick(watermark_, object_->WaterMark);
}

void CTextPropDlg::FitOneLine() {
    if (object_->MultiLine) {
        return;
    }
    // The bounds come from the size edits, so InitDialog must have set their ranges. A fitting
    // size of 120 by 20 on paper 100 pixels wide becomes 100 by 20.
    const CSize fitting = OneLineSize(*object_);
    // The box stays on the paper, as typing its size would keep it.
    object_->Size = {std::clamp(fitting.cx, widthEdit_->minimum(), widthEdit_->maximum()),
                     std::clamp(fitting.cy, heightEdit_->minimum(), heightEdit_->maximum())};
    // The edits change silently and nothing is redrawn here; the callers render afterwards.
    ShowSize();
}

void CTextPropDlg::RenderPreview() {
    const int width = object_->Size.cx;
    const int height = object_->Size.cy;
    // A box larger than any page drawn (a hostile album's paper) is not drawn: the preview keeps
    // its last drawing.
    if (static_cast<long long>(width) * height > kMaxTurnedPixels) {
        return;
    }
    DeviceContext& screen = ScreenContext();
    DeviceContext box(width, height, screen.Caps());
    const QImage* bitmap = box.Bitmap();
    // Without a bitmap there is nothing to copy, and the last drawing stays.
    if (bitmap == nullptr || bitmap->isNull()) {
        return;
    }
    const CRect whole{0, 0, width, height};
    box.SelectClipRect(whole);
    // The hatch starts at the box's corner, as the view's own hatch around it does.
    box.SetBrushOrg({0, 0});
    box.FillRect(whole, Brush::DiagonalCross(kHatchColour));
    // The negated origin cancels the box's place on the page: with an origin of 50, 30 the offsets
    // are -50, -30, and the box's corner lands on the bitmap's corner.
    DrawTextObject(*object_, screen, box, 1.0f, 1.0f, -object_->Origin.x, -object_->Origin.y);
    // The bitmap belongs to the local context, so it is copied into previewImage_, which
    // EditPicture also uses.
    if (CreateFromHBITMAP(previewImage_, *bitmap).ok()) {
        preview_->SetImage(previewImage_);
    }
}

void CTextPropDlg::TextChanged() {
    if (loading_) {
        return;
    }
    // Stored before the fitting, which measures the object's text and not the edit's.
    object_->Text = text_->toPlainText().toStdString();
    FitOneLine();
    RenderPreview();
}

void CTextPropDlg::ChooseFont() {
    // The steps below run whatever was answered, so a one-line box sized by hand goes back to its
    // fitted size here.
    EditFontInfo(Ask(), object_->Font);
    ShowFontAndColours();
    FitOneLine();
    RenderPreview();
}

void CTextPropDlg::ChooseTextColour() {
    // A colour does not change the text's extent, so the box is not refitted.
    object_->Font.FrColor = ToColorRef(textColour_->PickSwatchColour(Ask()));
    RenderPreview();
}

void CTextPropDlg::ChooseBackgroundColour() {
    object_->Font.BgColor = ToColorRef(backColour_->PickSwatchColour(Ask()));
    RenderPreview();
}

void CTextPropDlg::SizeChanged() {
    if (loading_) {
        return;
    }
    // Both edits share this slot, so both values are read whichever changed. A one-line box keeps
    // a typed size until the next refit.
    object_->Size = {widthEdit_->value(), heightEdit_->value()};
    RenderPreview();
}

void CTextPropDlg::RotateChanged(int value) {
    if (loading_) {
        return;
    }
    // OneLineSize reads the angle from the object, so it is stored before the fitting.
    object_->Rotate = value;
    FitOneLine();
    RenderPreview();
}

// `effect` points to the flag to set. Ticking 3D while emboss is on sets ThreeD, clears Rilievo
// and WaterMark, and ShowEffects then unticks emboss. Unticking leaves the other two flags alone.
void CTextPropDlg::EffectClicked(bool CTextObject::*effect, bool checked) {
    object_->*effect = checked;
    if (checked) {
        for (bool CTextObject::*other :
             {&CTextObject::Rilievo, &CTextObject::ThreeD, &CTextObject::WaterMark}) {
            if (other != effect) {
                object_->*other = false;
            }
        }
        ShowEffects();
    }
    RenderPreview();
}

void CTextPropDlg::EditPicture() {
    // The editor works on a copy of the drawing; nothing comes back from it.
    CImageEditorDlg editor(nullptr, &previewImage_, this);
    // The prompter and the command runner must be handed on before exec, which returns only once
    // the editor is closed.
    editor.SetPrompter(asker_.Installed());
    editor.SetCommandRunner(imageCommands_);
    editor.exec();
}

void CTextPropDlg::reject() {
    *object_ = backup_;
    // The object is restored before the base class ends the dialog, so the caller finds the old
    // values. OK needs no counterpart, as the edits are already in the object.
    CRoundDialog::reject();
}

}  // namespace pagemoor
