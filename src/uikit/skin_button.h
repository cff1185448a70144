#pragma once

// The push button behind the tool-bar and dialog buttons of both programs: an icon pair (one
// shown while the mouse is over the button or it is pressed, one otherwise), a light-up face
// when hovered in flat style, its own tooltip, and a mode in which it draws over whatever its
// parent painted beneath it instead of a face of its own.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <array>

namespace pagemoor {

class SkinButton : public QAbstractButton {
    Q_OBJECT

public:
    // The colour slots of the face and caption.
    enum ColorSlot {
        BackActive = 0,  // hovered or pressed
        ForeActive = 1,
        BackNormal = 2,
        ForeNormal = 3,
        BackFocused = 4,
        ForeFocused = 5,
    };

    explicit SkinButton(QWidget* parent = nullptr);

    // The icon shown while the mouse is over the button or it is pressed, and the one shown
    // otherwise (null: the first one in both states).
    void SetIconPair(const QPixmap& active, const QPixmap& normal = {});
    // The icon in colour while hovered or pressed and a grey copy of it otherwise.
    void SetIconWithGreyCopy(const QPixmap& active);
    // A grey copy of the picture: every pixel that is not black becomes the grey of its
    // luminance, trunc(0.299 red + 0.587 green + 0.114 blue); black stays black, the alpha too.
    static QPixmap GreyCopy(const QPixmap& picture);

    // Flat style: no raised edge; in it, the flat border is the one-pixel edge shown while the
    // button is hovered or pressed.
    void UseFlatStyle(bool flat);
    void ShowFlatBorder(bool show);
    // Draw over the parent's pixels beneath the button instead of filling a face.
    void UseParentBackground(bool use);
    // Sets a colour slot; false for a slot that does not exist.
    bool SetStateColor(int slot, const QColor& color);
    // The tooltip text, shown only while `activate` is true.
    void SetTipText(const QString& text, bool activate);
    QString TipText() const { return tipText_; }

    bool IsHovering() const { return hovering_; }
    bool IsFlat() const { return flat_; }
    bool FlatBorderShown() const { return flatBorder_; }
    bool DrawsParentBackground() const { return parentBackground_; }
    // The icon a paint would draw now.
    const QPixmap& ShownIcon() const;

    QSize sizeHint() const override;

protected:
    // Fills the face: slot 0 while hovered or pressed, 4 when focused, 2 otherwise.
    virtual void PaintBackground(QPainter& painter, const QRect& rect);
    // The flat style's edge: light top-left and shadow bottom-right, swapped while pressed.
    virtual void PaintBorder(QPainter& painter, const QRect& rect);

    // Pressed as it is drawn: held down by the mouse or the keyboard.
    bool IsPressedLook() const { return isDown(); }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndHovering();

    bool flat_ = true;
    bool flatBorder_ = true;
    bool parentBackground_ = false;
    bool hovering_ = false;
    QPixmap activeIcon_;
    QPixmap normalIcon_;
    std::array<QColor, 6> colors_;
    QString tipText_;
};

}  // namespace pagemoor
