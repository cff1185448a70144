#pragma once

// The editor's About box: the program icon, the program's name and version, one line about it,
// and OK. Its owner hides Cancel before showing it.

#include "uikit/round_dialog.h"
#include "uikit/small_controls.h"

#include <QLabel>

namespace pagemoor {

class CAboutDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The dialog's size in dialog units.
    static constexpr int kWidth = 230;
    static constexpr int kHeight = 66;

    explicit CAboutDlg(QWidget* parent = nullptr);

    CColorLabel* NameLabel() const { return name_; }
    CColorLabel* LineLabel() const { return line_; }
    QLabel* Icon() const { return icon_; }

protected:
    void InitDialog() override;

private:
    QLabel* icon_;
    CColorLabel* name_;
    CColorLabel* line_;
};

}  // namespace pagemoor
