#pragma once

// The frame of the editor's dialogs: a black window with rounded corners and a light-blue edge,
// whose OK and Cancel buttons are shaded buttons with icons. A dialog derives from it, creates
// its controls and places OkButton() and CancelButton(); the first show then shades both
// buttons at their size at that moment.

#include "uikit/shaded_button.h"

#include <QDialog>
#include <QRegion>

namespace pagemoor {

class CRoundDialog : public QDialog {
    Q_OBJECT

public:
    // The corner ellipse, the edge's pen width and colour.
    static constexpr int kCornerEllipse = 80;
    static constexpr int kEdgeWidth = 10;
    static QColor EdgeColour() { return QColor(200, 200, 255); }

    explicit CRoundDialog(QWidget* parent = nullptr);

    // Hide Cancel, so that OK is the only button; set before the dialog is shown.
    void SetHideCancel(bool hide) { hideCancel_ = hide; }
    bool HidesCancel() const { return hideCancel_; }

    CShadedButton* OkButton() const { return ok_; }
    CShadedButton* CancelButton() const { return cancel_; }

    // The area of a rounded rectangle of the size with the corner ellipse: a pixel belongs to
    // it when its centre lies inside.
    static QRegion RoundedRegion(const QSize& size, int ellipse = kCornerEllipse);

protected:
    // Runs once, before the dialog is first shown: centres it over its parent and shades and
    // decorates the buttons. Dialogs that add to it call it first.
    virtual void InitDialog();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CShadedButton* ok_;
    CShadedButton* cancel_;
    bool hideCancel_ = false;
    bool initialised_ = false;
};

}  // namespace pagemoor
