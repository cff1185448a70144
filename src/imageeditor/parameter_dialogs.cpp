/*
 * Builds the dialogs that ask for an operation's parameters and carries values between their
 * controls and their fields. A constructor takes most of its starting values from the picture
 * operations' parameter table and adds the lines of controls to the shared frame. A caller may
 * then set other values; InitDialog has ShowValues put them into the controls, and accept has
 * ReadValues take them back, closing only when that succeeds. Number edits go through Read, which
 * checks the text against the table and shows the refusal itself, so a ReadValues that gets
 * nothing just returns false. The combine dialog differs in that its paths follow the edits while
 * the user types.
 */
#include "imageeditor/parameter_dialogs.h"

#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"
#include "uikit/small_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <initializer_list>
#include <string>

namespace pagemoor {

namespace {

// The kit's colour spaces in the order of their numbers.
const QStringList& ColourSpaceNames() {
    // The place in this list is the number the dialogs store as their colour space, so reordering
    // it would change the meaning of kept values: index 2 has to stay YUV.
    static const QStringList names = {QStringLiteral("RGB"), QStringLiteral("HSL"),
                                      QStringLiteral("YUV"), QStringLiteral("YIQ"),
                                      QStringLiteral("XYZ")};
    return names;
}

// Ticks the button of `id` in the group, or the button of `otherwise` when there is none.
void Tick(QButtonGroup* group, int id, int otherwise) {
    // The group gives null for an id it does not have. With ids 0 and 1, an id of 7 and an
    // `otherwise` of 0, button 0 is ticked. The button of `otherwise` has to exist, since it is
    // used without a check.
    QAbstractButton* button = group->button(id);
    (button != nullptr ? button : group->button(otherwise))->setChecked(true);
}

}  // namespace

// The name has to be one the operation table knows, because the result is dereferenced unchecked.
// The reference points into the operation's own parameter list, and the index follows the order of
// that list, not of a dialog's lines.
const OperationParameter& ParameterOf(const char* operation, std::size_t index) {
    return FindPictureOperation(operation)->parameters.at(index);
}

// The 'g' format drops trailing zeros and turns to an exponent for large numbers: 2.0 gives "2",
// 12.345678 gives "12.3457" and 1000000 gives "1e+06". A value with more digits is therefore
// rounded once it has been shown and read back.
QString NumberText(double value) {
    // Six significant digits, as much as a single-precision value holds.
    return QString::number(value, 'g', 6);
}

// The group has to be made before the grid that is laid out in it; the members' order in the class
// ensures that. Derived classes add their lines after this constructor has run, many of them in
// their own initializer lists, where the order of the members decides the order of the lines.
CParameterDlg::CParameterDlg(const QString& title, Prompter& prompter, QWidget* parent)
    : CRoundDialog(parent)
    , prompter_(prompter)
    , group_(new QGroupBox(title, this))
    , lines_(new QGridLayout(group_)) {
    setWindowTitle(title);
    const DialogUnits units(font());
    // Clear of the rounded corners and of the edge drawn along them.
    const int margin = units.X(10);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(margin, margin, margin, margin);
    frame->setSpacing(units.X(8));
    // Ties the dialog to the size its layout asks for, so it grows with the lines the derived
    // constructors add later and cannot be resized by the user.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->addWidget(group_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : std::initializer_list<QPushButton*>{OkButton(), CancelButton()}) {
        button->setFixedSize(units.X(50), units.Y(14));
        buttons->addWidget(button);
    }
    // Keeps OK and Cancel at the top when the group is taller than the two buttons.
    buttons->addStretch();
    frame->addLayout(buttons);
    // On the black dialog the edits, and the boxes of the option buttons and check boxes,
    // show by a ground of their own.
    UseFieldGround(group_);
    lines_->setHorizontalSpacing(units.X(4));
    lines_->setVerticalSpacing(units.Y(4));
}

void CParameterDlg::AddLine(const QString& label, const QList<QWidget*>& controls) {
    // The row count lies below every row in use, so each call adds its line under the earlier
    // ones.
    const int line = lines_->rowCount();
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls) {
        row->addWidget(control);
    }
    // Takes up the spare width, so the controls stay together at the left.
    row->addStretch();
    if (label.isEmpty()) {
        // Without a label the controls span both columns, the label's and the controls'.
        lines_->addLayout(row, line, 0, 1, 2);
        return;
    }
    auto* text = new QLabel(label, group_);
    if (!controls.isEmpty()) {
        // A shortcut letter in the label would move the focus to the first control of the line.
        text->setBuddy(controls.front());
    }
    lines_->addWidget(text, line, 0);
    lines_->addLayout(row, line, 1);
}

QLineEdit* CParameterDlg::AddEdit(const QString& label) {
    auto* edit = new QLineEdit(group_);
    edit->setFixedWidth(DialogUnits(font()).X(48));
    AddLine(label, {edit});
    return edit;
}

QCheckBox* CParameterDlg::AddCheck(const QString& text) {
    auto* box = new QCheckBox(text, group_);
    AddLine(QString(), {box});
    return box;
}

// Radio buttons with the same parent exclude one another by default, and all of these are children
// of the one group box. The button group of their own keeps two lines apart: in the decrease
// dialog, ticking a palette would otherwise clear the chosen depth.
QButtonGroup* CParameterDlg::AddOptions(const QString& label, const QStringList& texts) {
    auto* group = new QButtonGroup(this);
    QList<QWidget*> buttons;
    for (int id = 0; id < texts.size(); ++id) {
        auto* button = new QRadioButton(texts[id], group_);
        group->addButton(button, id);
        buttons.append(button);
    }
    AddLine(label, buttons);
    return group;
}

QComboBox* CParameterDlg::AddColourSpaces(const QString& label) {
    auto* list = new QComboBox(group_);
    list->addItems(ColourSpaceNames());
    AddLine(label, {list});
    return list;
}

// Gives nothing when the parameter refuses the text; by then the user has been told and is back on
// the edit, so the caller must not report it again and should leave its fields as they are.
std::optional<ParameterValue> CParameterDlg::Read(QLineEdit* edit,
                                                  const OperationParameter& parameter) {
    // Spaces around a number are no part of it.
    const std::string typed = edit->text().trimmed().toStdString();
    std::string refusal;
    std::optional<ParameterValue> value = ReadParameter(parameter, typed, refusal);
    if (!value) {
        Refuse(QString::fromStdString(refusal), edit);
    }
    return value;
}

void CParameterDlg::Refuse(const QString& text, QWidget* control) {
    prompter_.Message(text, MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    control->setFocus();
    // Only an edit has text to select; with it selected, the next key typed replaces the refused
    // value.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    }
}

void CParameterDlg::InitDialog() {
    // The window takes its size from its lines before it is centred and its buttons shaded.
    layout()->activate();
    CRoundDialog::InitDialog();
    // Called here rather than in the constructor, where the derived ShowValues could not be
    // reached yet. It also lets values set between construction and opening show up.
    ShowValues();
}

void CParameterDlg::accept() {
    // On a refusal the base class is not called, which is what keeps the dialog open.
    if (ReadValues()) {
        CRoundDialog::accept();
    }
}

// --- Rotate

CRotateDlg::CRotateDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Rotate"), prompter, parent)
    , angle_(ParameterOf("rotate", 0).preset)
    , angleEdit_(AddEdit(tr("Angle [degrees]"))) {}

void CRotateDlg::ShowValues() {
    angleEdit_->setText(NumberText(angle_));
    angleEdit_->setFocus();
    angleEdit_->selectAll();
}

bool CRotateDlg::ReadValues() {
    const auto angle = Read(angleEdit_, ParameterOf("rotate", 0));
    if (!angle) {
        return false;
    }
    angle_ = angle->number;
    return true;
}

// --- Resample

CResampleDlg::CResampleDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Resample"), prompter, parent)
    , factor_(ParameterOf("resample", 0).preset)
    , fast_(ParameterOf("resample", 1).preset != 0)
    , factorEdit_(AddEdit(tr("Factor")))
    , fastBox_(AddCheck(tr("Fast"))) {}

void CResampleDlg::ShowValues() {
    factorEdit_->setText(NumberText(factor_));
    fastBox_->setChecked(fast_);
    factorEdit_->setFocus();
    factorEdit_->selectAll();
}

bool CResampleDlg::ReadValues() {
    const auto factor = Read(factorEdit_, ParameterOf("resample", 0));
    if (!factor) {
        return false;
    }
    factor_ = factor->number;
    fast_ = fastBox_->isChecked();
    return true;
}

// --- Decrease Bpp

CDecreaseBppDlg::CDecreaseBppDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Decrease Bpp"), prompter, parent)
    , bits_(static_cast<int>(ParameterOf("decrease-bpp", 0).preset))
    , optimized_(ParameterOf("decrease-bpp", 2).preset != 0)
    , errorDiffusion_(ParameterOf("decrease-bpp", 1).preset != 0)
    , bitsGroup_(AddOptions(tr("Bpp"), {tr("1"), tr("4"), tr("8")})) {
    // The parameter table has error diffusion at index 1 and the optimized palette at index 2,
    // while the dialog shows the palette first. The button ids 0 and 1 below come from the order
    // of these two texts.
    QButtonGroup* palette = AddOptions(tr("Palette"), {tr("Standard"), tr("Optimized")});
    standard_ = qobject_cast<QRadioButton*>(palette->button(0));
    optimizedButton_ = qobject_cast<QRadioButton*>(palette->button(1));
    diffusionBox_ = AddCheck(tr(" Error Diffusion"));
}

// Turns a depth into the button's place in the line: 1, 4 and 8 give ids 0, 1 and 2. Another depth
// gives -1, which no button has, and so null.
QRadioButton* CDecreaseBppDlg::BitsButton(int bits) const {
    const int id = bits == 1 ? 0 : bits == 4 ? 1 : bits == 8 ? 2 : -1;
    return qobject_cast<QRadioButton*>(bitsGroup_->button(id));
}

void CDecreaseBppDlg::ShowValues() {
    // Narrowing the depth first means BitsButton is asked only for a button that exists; a depth
    // of 24 would otherwise give null here.
    BitsButton(bits_ == 8 || bits_ == 4 ? bits_ : 1)->setChecked(true);
    (optimized_ ? optimizedButton_ : standard_)->setChecked(true);
    diffusionBox_->setChecked(errorDiffusion_);
}

// There is nothing to refuse, as each combination of buttons is valid. A depth without a button,
// such as 24, becomes 1 once the dialog is closed with OK.
bool CDecreaseBppDlg::ReadValues() {
    bits_ = BitsButton(8)->isChecked() ? 8 : BitsButton(4)->isChecked() ? 4 : 1;
    optimized_ = optimizedButton_->isChecked();
    errorDiffusion_ = diffusionBox_->isChecked();
    return true;
}

// --- Increase Bpp

CIncreaseBppDlg::CIncreaseBppDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Increase Bpp"), prompter, parent)
    , bits_(static_cast<int>(ParameterOf("increase-bpp", 0).preset))
    , bitsGroup_(AddOptions(tr("Bpp"), {tr("4"), tr("8"), tr("24")})) {}

// The same mapping as in the decrease dialog but for other depths: 4, 8 and 24 give ids 0, 1 and
// 2, and others null.
QRadioButton* CIncreaseBppDlg::BitsButton(int bits) const {
    const int id = bits == 4 ? 0 : bits == 8 ? 1 : bits == 24 ? 2 : -1;
    return qobject_cast<QRadioButton*>(bitsGroup_->button(id));
}

void CIncreaseBppDlg::ShowValues() {
    // The fallback is the last button here: a depth of 1 opens on 24, and OK then stores 24.
    BitsButton(bits_ == 4 || bits_ == 8 ? bits_ : 24)->setChecked(true);
}

bool CIncreaseBppDlg::ReadValues() {
    bits_ = BitsButton(4)->isChecked() ? 4 : BitsButton(8)->isChecked() ? 8 : 24;
    return true;
}

// --- Dither

CDitherDlg::CDitherDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Dither"), prompter, parent)
    , method_(static_cast<int>(ParameterOf("dither", 0).preset))
    , methods_(
          AddOptions(QString(), {tr("Floyd-Steinberg error diffusion"), tr("Ordered dither")})) {}

// The method number is itself the button's id, so the order of the texts given to AddOptions must
// match the numbers. Other numbers than 0 and 1 give null.
QRadioButton* CDitherDlg::MethodButton(int method) const {
    return qobject_cast<QRadioButton*>(methods_->button(method));
}

void CDitherDlg::ShowValues() {
    Tick(methods_, method_, 0);
}

bool CDitherDlg::ReadValues() {
    method_ = MethodButton(1)->isChecked() ? 1 : 0;
    return true;
}

// --- Threshold

CThresholdDlg::CThresholdDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Threshold"), prompter, parent)
    , levelEdit_(AddEdit(tr("Level [0 ... 255]"))) {}

// The level shown is 0 unless the caller gave another with SetLevel; it is not taken from the
// table's preset.
void CThresholdDlg::ShowValues() {
    levelEdit_->setText(QString::number(level_));
    levelEdit_->setFocus();
    levelEdit_->selectAll();
}

bool CThresholdDlg::ReadValues() {
    const auto level = Read(levelEdit_, ParameterOf("threshold", 0));
    if (!level) {
        return false;
    }
    // A byte holds 0 to 255 only, so this cast depends on the threshold parameter letting no
    // number outside that range through.
    level_ = static_cast<std::uint8_t>(level->number);
    return true;
}

// --- Gamma

CGammaDlg::CGammaDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Gamma"), prompter, parent)
    , correction_(ParameterOf("gamma", 0).preset)
    , correctionEdit_(AddEdit(tr("Correction [0...5]"))) {}

void CGammaDlg::ShowValues() {
    correctionEdit_->setText(NumberText(correction_));
    correctionEdit_->setFocus();
    correctionEdit_->selectAll();
}

bool CGammaDlg::ReadValues() {
    const auto correction = Read(correctionEdit_, ParameterOf("gamma", 0));
    if (!correction) {
        return false;
    }
    correction_ = correction->number;
    return true;
}

// --- Repair

CRepairDlg::CRepairDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Repair"), prompter, parent)
    , radius_(ParameterOf("repair", 0).preset)
    , iterations_(static_cast<int>(ParameterOf("repair", 1).preset))
    , spaces_(AddColourSpaces(tr("Color Space")))
    , radiusEdit_(AddEdit(tr("Radius")))
    , iterationsEdit_(AddEdit(tr("Iterations"))) {}

void CRepairDlg::ShowValues() {
    // SetColorSpace takes any number, so one outside the list, such as 9 or -1, shows as RGB.
    // Passing -1 on would leave the list with nothing chosen, and -1 would be read back.
    spaces_->setCurrentIndex(colorSpace_ >= 0 && colorSpace_ < spaces_->count() ? colorSpace_ : 0);
    radiusEdit_->setText(NumberText(radius_));
    iterationsEdit_->setText(QString::number(iterations_));
}

// Both edits are read before a field is written, so a refused iteration count leaves the earlier
// radius and colour space in place too.
bool CRepairDlg::ReadValues() {
    const auto radius = Read(radiusEdit_, ParameterOf("repair", 0));
    if (!radius) {
        return false;
    }
    const auto iterations = Read(iterationsEdit_, ParameterOf("repair", 1));
    if (!iterations) {
        return false;
    }
    colorSpace_ = spaces_->currentIndex();
    radius_ = radius->number;
    iterations_ = static_cast<int>(iterations->number);
    return true;
}

// --- Colorize

CColorizeDlg::CColorizeDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Colorize"), prompter, parent)
    , hue_(static_cast<std::uint8_t>(ParameterOf("colorize", 0).preset))
    , saturation_(static_cast<std::uint8_t>(ParameterOf("colorize", 1).preset))
    , red_(static_cast<int>(ParameterOf("shift-rgb", 0).preset))
    , green_(static_cast<int>(ParameterOf("shift-rgb", 1).preset))
    , blue_(static_cast<int>(ParameterOf("shift-rgb", 2).preset)) {
    QButtonGroup* modes = AddOptions(QString(), {tr("HSL"), tr("RGB")});
    hsl_ = qobject_cast<QRadioButton*>(modes->button(0));
    rgb_ = qobject_cast<QRadioButton*>(modes->button(1));
    hueEdit_ = AddEdit(tr("Hue: [0 : 255]"));
    saturationEdit_ = AddEdit(tr("Saturation: [0 : 255]"));
    redEdit_ = AddEdit(tr("Red:    [-255 : 255]"));
    greenEdit_ = AddEdit(tr("Green: [-255 : 255]"));
    blueEdit_ = AddEdit(tr("Blue:    [-255 : 255]"));
}

void CColorizeDlg::ShowValues() {
    (useHsl_ ? hsl_ : rgb_)->setChecked(true);
    hueEdit_->setText(QString::number(hue_));
    saturationEdit_->setText(QString::number(saturation_));
    redEdit_->setText(QString::number(red_));
    greenEdit_->setText(QString::number(green_));
    blueEdit_->setText(QString::number(blue_));
}

bool CColorizeDlg::ReadValues() {
    // Every edit is read, whichever mode is ticked, so that the values kept are all valid.
    const struct {
        QLineEdit* edit;
        const OperationParameter& parameter;
    } edits[] = {{hueEdit_, ParameterOf("colorize", 0)},
                 {saturationEdit_, ParameterOf("colorize", 1)},
                 {redEdit_, ParameterOf("shift-rgb", 0)},
                 {greenEdit_, ParameterOf("shift-rgb", 1)},
                 {blueEdit_, ParameterOf("shift-rgb", 2)}};
    // The numbers wait here until all five are accepted. If the red shift is refused, the new hue
    // and saturation are dropped with it. The places match the order of `edits`: 0 is hue, 1
    // saturation, and 2 to 4 the shifts.
    double read[5] = {};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        const auto value = Read(edits[i].edit, edits[i].parameter);
        if (!value) {
            return false;
        }
        read[i] = value->number;
    }
    useHsl_ = hsl_->isChecked();
    hue_ = static_cast<std::uint8_t>(read[0]);
    saturation_ = static_cast<std::uint8_t>(read[1]);
    red_ = static_cast<int>(read[2]);
    green_ = static_cast<int>(read[3]);
    blue_ = static_cast<int>(read[4]);
    return true;
}

// --- Combine

CCombineDlg::CCombineDlg(Prompter& prompter, QWidget* parent)
    : CParameterDlg(tr("Combine"), prompter, parent) {
    const QString labels[] = {
        tr("Red / H /  Y /  X channel source:"), tr("Green / S / U /  I /  Y channel source:"),
        tr("Blue / L /  V / Q /  Z channel source:"), tr("Alpha channel source:")};
    const DialogUnits units(font());
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(Group());
        edit->setMinimumWidth(units.X(120));
        auto* browse = new CBrowseButton(Group());
        browse->setText(QStringLiteral("..."));
        browse->SetMode(CBrowseButton::Image);
        browse->UseFlatStyle(false);
        // A push button in a dialog is an automatic default button unless told otherwise, and
        // Enter could then open the chooser instead of pressing OK.
        browse->setAutoDefault(false);
        browse->setFixedSize(units.X(16), units.Y(12));
        AddLine(labels[i], {edit, browse});
        edits_[static_cast<std::size_t>(i)] = edit;
        browse_[static_cast<std::size_t>(i)] = browse;
        const auto source = static_cast<Source>(i);
        // The signal also comes when the program sets the text, so typing, browsing and ShowValues
        // all keep the path in step with its edit. As a result, a path typed before Cancel stays
        // in the dialog object. The source is captured by value because the loop's variable is
        // gone when the signal arrives.
        connect(edit, &QLineEdit::textChanged, this,
                [this, source](const QString& text) { paths_[source] = text; });
        connect(browse, &QAbstractButton::clicked, this, [this, source] { Browse(source); });
    }
    spaces_ = AddColourSpaces(tr("Color Space"));
}

void CCombineDlg::Browse(Source source) {
    // The chooser starts from the path shown, so that a cancelled choice keeps what the user
    // typed rather than the button's earlier choice.
    CBrowseButton* button = browse_[source];
    button->SetPath(edits_[source]->text());
    // Setting the edit is enough, as its change signal stores the path.
    edits_[source]->setText(button->Browse(prompter()));
}

void CCombineDlg::ShowValues() {
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        edits_[i]->setText(paths_[i]);
    }
    // The number needs no range check here: it has no setter, so it is either the initial 0 or an
    // index this list gave.
    spaces_->setCurrentIndex(colorSpace_);
}

// The paths are already up to date, so this only checks them. A source's number is also its
// parameter's index in "combine". ReadParameter is called directly because Read would trim the
// text, and spaces can belong to a file name. Alpha is left out, as it may stay empty.
bool CCombineDlg::ReadValues() {
    for (const Source source : {Red, Green, Blue}) {
        const OperationParameter& parameter = ParameterOf("combine", source);
        std::string refusal;
        if (!ReadParameter(parameter, paths_[source].toStdString(), refusal)) {
            Refuse(QString::fromStdString(refusal), edits_[source]);
            return false;
        }
    }
    colorSpace_ = spaces_->currentIndex();
    return true;
}

}  // namespace pagemoor
