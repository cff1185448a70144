#pragma once

// The small dialogs in which the image editor asks for an operation's parameters before it runs
// it. Each holds only its values: they are shown when the dialog opens and read back on OK.
// The edits take their values, and refuse the others in the same words, through the picture
// operations' own parameter table, so a dialog accepts what `pagemoor-cli convert` accepts
// (with spaces around a number besides). A refused value is named in a message and the dialog
// stays open on it.

#include "imaging/picture_operations.h"
#include "platform/prompter.h"
#include "uikit/round_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace pagemoor {

class CBrowseButton;

// The frame the parameter dialogs share: a group box titled with the operation, one line of
// controls under another, and OK and Cancel beside it.
class CParameterDlg : public CRoundDialog {
    Q_OBJECT

public:
    QGroupBox* Group() const { return group_; }

    // Reads the controls back into the values and closes; with a refused value the dialog names
    // it and stays open on that control.
    void accept() override;

protected:
    CParameterDlg(const QString& title, Prompter& prompter, QWidget* parent);

    // Lines of the group, each with its label on the left.
    QLineEdit* AddEdit(const QString& label);
    QCheckBox* AddCheck(const QString& text);
    // Option buttons that form a group of their own; a button's id is its place in `texts`.
    QButtonGroup* AddOptions(const QString& label, const QStringList& texts);
    // The list of colour spaces, whose index is the kit's colour space.
    QComboBox* AddColourSpaces(const QString& label);
    // A line of several controls side by side.
    void AddLine(const QString& label, const QList<QWidget*>& controls);

    // The value typed into the edit, read as the parameter takes it; nothing, after the message
    // was shown and the edit's text selected, when it refuses it.
    std::optional<ParameterValue> Read(QLineEdit* edit, const OperationParameter& parameter);
    // Names the refusal and puts the user back on the control.
    void Refuse(const QString& text, QWidget* control);
    Prompter& prompter() const { return prompter_; }

    // Shows the values in the controls when the dialog opens.
    virtual void ShowValues() = 0;
    // Reads the controls into the values; false, with the refusal shown, when one is refused.
    virtual bool ReadValues() = 0;

    void InitDialog() override;

private:
    Prompter& prompter_;
    QGroupBox* group_;
    QGridLayout* lines_;
};

// The parameter of the shared operation `operation` at `index`; both are this program's own.
const OperationParameter& ParameterOf(const char* operation, std::size_t index);

// A number as a dialog's edit shows it: "12.345", "2", "-50".
QString NumberText(double value);

class CRotateDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CRotateDlg(Prompter& prompter, QWidget* parent = nullptr);

    double Angle() const { return angle_; }
    void SetAngle(double angle) { angle_ = angle; }
    QLineEdit* AngleEdit() const { return angleEdit_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    double angle_;
    QLineEdit* angleEdit_;
};

class CResampleDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CResampleDlg(Prompter& prompter, QWidget* parent = nullptr);

    double Factor() const { return factor_; }
    bool Fast() const { return fast_; }
    void SetFactor(double factor) { factor_ = factor; }
    void SetFast(bool fast) { fast_ = fast; }
    QLineEdit* FactorEdit() const { return factorEdit_; }
    QCheckBox* FastBox() const { return fastBox_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    double factor_;
    bool fast_;
    QLineEdit* factorEdit_;
    QCheckBox* fastBox_;
};

class CDecreaseBppDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CDecreaseBppDlg(Prompter& prompter, QWidget* parent = nullptr);

    // 1, 4 or 8. The dialog opens on "8" for 8, on "4" for 4 and on "1" for anything else.
    int Bits() const { return bits_; }
    void SetBits(int bits) { bits_ = bits; }
    // The palette the quantizer finds rather than the standard one of the depth.
    bool Optimized() const { return optimized_; }
    void SetOptimized(bool optimized) { optimized_ = optimized; }
    bool ErrorDiffusion() const { return errorDiffusion_; }
    void SetErrorDiffusion(bool diffuse) { errorDiffusion_ = diffuse; }

    // The "1", "4" and "8" buttons.
    QRadioButton* BitsButton(int bits) const;
    QRadioButton* StandardButton() const { return standard_; }
    QRadioButton* OptimizedButton() const { return optimizedButton_; }
    QCheckBox* DiffusionBox() const { return diffusionBox_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    int bits_;
    bool optimized_;
    bool errorDiffusion_;
    QButtonGroup* bitsGroup_;
    QRadioButton* standard_;
    QRadioButton* optimizedButton_;
    QCheckBox* diffusionBox_;
};

class CIncreaseBppDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CIncreaseBppDlg(Prompter& prompter, QWidget* parent = nullptr);

    // 4, 8 or 24. The dialog opens on "4" for 4, on "8" for 8 and on "24" for anything else.
    int Bits() const { return bits_; }
    void SetBits(int bits) { bits_ = bits; }
    // The "4", "8" and "24" buttons.
    QRadioButton* BitsButton(int bits) const;

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    int bits_;
    QButtonGroup* bitsGroup_;
};

class CDitherDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CDitherDlg(Prompter& prompter, QWidget* parent = nullptr);

    // 0 for Floyd-Steinberg error diffusion, 1 for the ordered dither.
    int Method() const { return method_; }
    void SetMethod(int method) { method_ = method; }
    QRadioButton* MethodButton(int method) const;

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    int method_;
    QButtonGroup* methods_;
};

class CThresholdDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CThresholdDlg(Prompter& prompter, QWidget* parent = nullptr);

    std::uint8_t Level() const { return level_; }
    void SetLevel(std::uint8_t level) { level_ = level; }
    QLineEdit* LevelEdit() const { return levelEdit_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    std::uint8_t level_ = 0;
    QLineEdit* levelEdit_;
};

class CGammaDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CGammaDlg(Prompter& prompter, QWidget* parent = nullptr);

    double Correction() const { return correction_; }
    void SetCorrection(double correction) { correction_ = correction; }
    QLineEdit* CorrectionEdit() const { return correctionEdit_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    double correction_;
    QLineEdit* correctionEdit_;
};

class CRepairDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CRepairDlg(Prompter& prompter, QWidget* parent = nullptr);

    // 0 RGB, 1 HSL, 2 YUV, 3 YIQ, 4 XYZ.
    int ColorSpace() const { return colorSpace_; }
    void SetColorSpace(int space) { colorSpace_ = space; }
    double Radius() const { return radius_; }
    void SetRadius(double radius) { radius_ = radius; }
    int Iterations() const { return iterations_; }
    void SetIterations(int iterations) { iterations_ = iterations; }

    QComboBox* ColorSpaceList() const { return spaces_; }
    QLineEdit* RadiusEdit() const { return radiusEdit_; }
    QLineEdit* IterationsEdit() const { return iterationsEdit_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    int colorSpace_ = 0;
    double radius_;
    int iterations_;
    QComboBox* spaces_;
    QLineEdit* radiusEdit_;
    QLineEdit* iterationsEdit_;
};

class CColorizeDlg : public CParameterDlg {
    Q_OBJECT

public:
    explicit CColorizeDlg(Prompter& prompter, QWidget* parent = nullptr);

    // Hue and saturation when true; the three shifts of red, green and blue when false.
    bool UseHsl() const { return useHsl_; }
    void SetUseHsl(bool hsl) { useHsl_ = hsl; }
    std::uint8_t Hue() const { return hue_; }
    std::uint8_t Saturation() const { return saturation_; }
    int Red() const { return red_; }
    int Green() const { return green_; }
    int Blue() const { return blue_; }

    QRadioButton* HslButton() const { return hsl_; }
    QRadioButton* RgbButton() const { return rgb_; }
    QLineEdit* HueEdit() const { return hueEdit_; }
    QLineEdit* SaturationEdit() const { return saturationEdit_; }
    QLineEdit* RedEdit() const { return redEdit_; }
    QLineEdit* GreenEdit() const { return greenEdit_; }
    QLineEdit* BlueEdit() const { return blueEdit_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    bool useHsl_ = true;
    std::uint8_t hue_;
    std::uint8_t saturation_;
    int red_;
    int green_;
    int blue_;
    QRadioButton* hsl_;
    QRadioButton* rgb_;
    QLineEdit* hueEdit_;
    QLineEdit* saturationEdit_;
    QLineEdit* redEdit_;
    QLineEdit* greenEdit_;
    QLineEdit* blueEdit_;
};

class CCombineDlg : public CParameterDlg {
    Q_OBJECT

public:
    // The four sources, in the order the dialog lists them.
    enum Source { Red = 0, Green = 1, Blue = 2, Alpha = 3 };

    explicit CCombineDlg(Prompter& prompter, QWidget* parent = nullptr);

    // The picture file each channel comes from; the alpha source may stay empty.
    QString SourcePath(Source source) const { return paths_[source]; }
    // 0 RGB, 1 HSL, 2 YUV, 3 YIQ, 4 XYZ: how the three channels are read.
    int ColorSpace() const { return colorSpace_; }

    QLineEdit* SourceEdit(Source source) const { return edits_[source]; }
    CBrowseButton* BrowseButton(Source source) const { return browse_[source]; }
    QComboBox* ColorSpaceList() const { return spaces_; }

protected:
    void ShowValues() override;
    bool ReadValues() override;

private:
    void Browse(Source source);

    std::array<QString, 4> paths_;
    int colorSpace_ = 0;
    std::array<QLineEdit*, 4> edits_{};
    std::array<CBrowseButton*, 4> browse_{};
    QComboBox* spaces_;
};

}  // namespace pagemoor
