#pragma once

// The push button behind every tool-bar, menu and dialog button of both programs. It shows an
// icon pair or a bitmap pair (one picture while the mouse is over the button or it is pressed,
// one otherwise) and an optional caption, lights up when hovered, can stay pressed as a check
// button, can pop up a menu below itself, carries its own tooltip, and can draw over its
// parent's background instead of a face of its own.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QMenu;

namespace pagemoor {

// An item of an attached pop-up menu: a command and its text ("&New\tCtrl+N"), or a separator
// (command 0).
struct MenuItem {
    int command = 0;
    QString text;
};

// The pictures of the menu items: a strip of equal pictures side by side, with a colour that
// stands for transparency, and the command each picture belongs to, in strip order (0 for a
// picture no item uses).
struct MenuPictures {
    QImage strip;
    QColor transparent;
    QSize size{16, 16};
    std::vector<int> commands;
};

class CSkinButton : public QPushButton {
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
    // Results of SetStateColor.
    static constexpr int kColorSet = 0;
    static constexpr int kNoSuchSlot = 3;
    // Results of SetBitmapPair.
    enum BitmapResult { BitmapsSet = 0, BitmapNotMeasured = 1, MaskNotMade = 2 };
    // Results of AttachPopupMenu.
    enum MenuResult { MenuAttached = 0, MenuNotLoaded = 1 };
    // Pixels between the image and the button's edge, and between image and caption.
    static constexpr int kImageMargin = 3;

    explicit CSkinButton(QWidget* parent = nullptr);
    ~CSkinButton() override;

    // The icon shown while the mouse is over the button or it is pressed, and the one shown
    // otherwise (null: the first one in both states). Replaces any bitmaps.
    void SetIconPair(const QPixmap& active, const QPixmap& normal = {});
    // The icon in colour while hovered or pressed and its grey copy otherwise.
    void SetIconWithGreyCopy(const QPixmap& active);
    // A grey copy of the picture: every pixel that is not black becomes the grey of its
    // luminance, trunc(0.299 red + 0.587 green + 0.114 blue); black stays black, the alpha too.
    static QPixmap GreyCopy(const QPixmap& picture);

    // Bitmaps whose pixels of the transparent colour let the face show through (null `normal`:
    // the first one in both states). Replaces any icons. BitmapNotMeasured when a given bitmap
    // is empty, MaskNotMade when its mask cannot be made; either way nothing is kept.
    int SetBitmapPair(const QImage& active, const QColor& activeTransparent,
                      const QImage& normal = {}, const QColor& normalTransparent = {});
    // A monochrome mask of the bitmap, set where it has the transparent colour; those pixels of
    // the bitmap are turned black, so that AND with the mask and then OR with the bitmap draws
    // the bitmap over anything.
    static bool MakeMask(QImage& bitmap, const QColor& transparent, QImage& mask);
    // Draw the bitmap embossed while the button is disabled (on by default).
    void UseGreyDisabledBitmap(bool grey) { greyDisabledBitmap_ = grey; }

    // Flat style: no raised edge; in it, the flat border is the one-pixel edge shown while the
    // button is hovered or pressed, and the flat focus the focus rectangle.
    void UseFlatStyle(bool flat);
    void ShowFlatBorder(bool show);
    void ShowFlatFocus(bool show);
    // Draw over the parent's background instead of filling a face: the parent's own pixels
    // beneath the button, or the program's fill (SetParentBackgroundFill).
    void UseParentBackground(bool use = true);
    // What a button in parent-background mode stands on, for the whole program: an invalid
    // colour (the default) lets the parent's pixels show; the editor, whose windows are all
    // black, sets black.
    static void SetParentBackgroundFill(const QColor& fill);
    // Draws the button in these colours instead of the program's: its face, edges and shading
    // from them, and all six colour slots reset to their button face and button text.
    void UseButtonColours(const QPalette& colours);
    // Sets a colour slot: kColorSet, or kNoSuchSlot for a slot that does not exist.
    int SetStateColor(int slot, const QColor& color);
    QColor StateColor(int slot) const;
    // The tooltip text, shown only while `activate` is true. A null text changes nothing.
    void SetTipText(const QString& text, bool activate);
    QString TipText() const { return tipText_; }

    // A check button stays pressed while it is checked and toggles at each click.
    void MakeCheckButton(bool check = true) { setCheckable(check); }
    bool IsCheckButton() const { return isCheckable(); }
    // For a check button: on for the states 1 (checked) and 2 (indeterminate), off otherwise.
    void SetChecked(int state);
    bool IsChecked() const { return isCheckable() && isChecked(); }

    // A menu that a click pops up below the button; the chosen command comes as
    // MenuCommand. No items detaches the menu. MenuNotLoaded (and no menu) when pictures are
    // given that cannot be cut into pictures of their size.
    int AttachPopupMenu(const std::vector<MenuItem>& items, const MenuPictures* pictures = nullptr);
    QMenu* PopupMenu() const { return menu_.get(); }

    bool IsHovering() const { return hovering_; }
    bool IsFlat() const { return flat_; }
    bool FlatBorderShown() const { return flatBorder_; }
    bool DrawsParentBackground() const { return parentBackground_; }
    // Drawn pressed: held down, a checked check button, or its menu up.
    bool IsPressedLook() const;
    // The icon a paint would draw now.
    const QPixmap& ShownIcon() const;
    // The bitmap and mask a paint would draw now.
    const QImage& ShownBitmap() const;
    const QImage& ShownMask() const;

    QSize sizeHint() const override;

signals:
    void MenuCommand(int command);

protected:
    // Fills the face: slot 0 while hovered or pressed, 4 when focused, 2 otherwise.
    virtual void PaintBackground(QPainter& painter, const QRect& rect);
    // The flat style's edge: highlight top-left and shadow bottom-right, swapped while pressed.
    virtual void PaintBorder(QPainter& painter, const QRect& rect);

    // A one-pixel edge as the platform draws it: top and left lines in `topLeft` up to one
    // pixel short of the far corners, right and bottom lines in `bottomRight` over their full
    // length.
    static void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                           const QColor& bottomRight);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void TrackHover(bool pointerOver);
    void EndHovering();
    void Clicked();
    void ShowMenu();
    void ResetColors(const QPalette& colours);
    void FreePictures();
    bool ActivePicture() const;
    void PaintImage(QPainter& painter, const QPoint& at, const QSize& size);
    void PaintCaption(QPainter& painter, QRect area, bool pressed);

    bool flat_ = true;
    bool flatBorder_ = true;
    bool flatFocus_ = false;
    bool parentBackground_ = false;
    bool hovering_ = false;
    bool greyDisabledBitmap_ = true;
    bool menuShowing_ = false;
    QPixmap activeIcon_;
    QPixmap normalIcon_;
    QImage activeBitmap_;
    QImage normalBitmap_;
    QImage activeMask_;
    QImage normalMask_;
    std::unique_ptr<QMenu> menu_;
    std::array<QColor, 6> colors_;
    QString tipText_;
};

}  // namespace pagemoor
