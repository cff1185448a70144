#pragma once

// A number edit with its up and down arrows, taking digits only, whose typed value is pulled
// into the arrows' range at every key: a number above the range becomes its upper bound and one
// below it its lower bound, at once and in the text the user sees. The user therefore never
// meets a number the dialog would refuse, and never has to leave the edit to learn it was out
// of range.
//
// An angle edit turns instead: with a modulus set, a typed number of the modulus or more becomes
// what is left of it after whole turns (400 shows 40 for a modulus of 360), and so does a step of
// the arrows or the wheel that reaches the modulus (359 and up shows 0).

#include <QSpinBox>
#include <QString>
#include <QValidator>

#include <optional>

namespace pagemoor {

class CClampedSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit CClampedSpinBox(QWidget* parent = nullptr);

    // Typed numbers of `modulus` or more are reduced modulo it before the range applies; 0 (the
    // default) reduces nothing.
    void SetModulus(int modulus) { modulus_ = modulus; }
    int Modulus() const { return modulus_; }
    // What the edit shows for `value`: with a modulus, a value of the modulus or more reduced by
    // whole turns; the value itself otherwise.
    int Reduced(int value) const;

    // The text to show for what was typed, within [minimum, maximum]: the text itself when it is
    // a number in range, the bound it passed otherwise. Nothing for text that is not digits.
    // Empty text stays empty, so that the user can clear the edit and type afresh. A positive
    // modulus first reduces a number of the modulus or more to its remainder.
    static std::optional<QString> Clamped(const QString& text, int minimum, int maximum,
                                          int modulus = 0);

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;

private:
    int modulus_ = 0;
};

}  // namespace pagemoor
