#pragma once

// A number edit with its up and down arrows, taking digits only, whose typed value is pulled
// into the arrows' range at every key: a number above the range becomes its upper bound and one
// below it its lower bound, at once and in the text the user sees. The user therefore never
// meets a number the dialog would refuse, and never has to leave the edit to learn it was out
// of range.

#include <QSpinBox>
#include <QString>
#include <QValidator>

#include <optional>

namespace pagemoor {

class CClampedSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit CClampedSpinBox(QWidget* parent = nullptr);

    // The text to show for what was typed, within [minimum, maximum]: the text itself when it is
    // a number in range, the bound it passed otherwise. Nothing for text that is not digits.
    // Empty text stays empty, so that the user can clear the edit and type afresh.
    static std::optional<QString> Clamped(const QString& text, int minimum, int maximum);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
};

}  // namespace pagemoor
