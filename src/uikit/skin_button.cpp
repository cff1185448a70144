/*
 * Draws a skinned push button and runs its hover, click and menu behaviour. Input events change a
 * few state flags and ask for a repaint, and paintEvent works out the colours, edge and picture
 * from those flags together with Qt's own down, checked, focus and enabled states. Pictures are
 * held either as an icon pair or as a bitmap pair with masks, so each setter clears both kinds
 * before it stores its own. A click passes through Clicked to ShowMenu, which runs a nested event
 * loop and has to expect that the button or its menu is gone when the loop returns.
 */
#include "uikit/skin_button.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

namespace pagemoor {

namespace {

// One colour shared by every button in the program. It starts as an invalid QColor, which
// paintEvent takes to mean that nothing is to be filled.
QColor& ParentFill() {
    static QColor fill;
    return fill;
}

// The platform's look of a disabled picture: every pixel of the shape that is not white (pixels
// less than half opaque count as outside it, as with an icon's one-bit mask) drawn once one
// pixel right and down in the highlight colour and once in place in the shadow colour, so the
// shape looks pressed into the face.
void DrawEmbossed(QPainter& painter, const QPoint& at, const QImage& picture,
                  const QPalette& palette) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QImage ink(picture.size(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The test ignores alpha once it has passed the threshold: 0x80102030 belongs to the
            // shape, 0x7F102030 does not, and neither does 0xFFFFFFFF.
            if (qAlpha(from[x]) >= 128 && (from[x] & 0xFFFFFF) != 0xFFFFFF) {
                to[x] = 0xFF000000;
            }
        }
    }
    // Without the ratio, a 32-pixel picture at ratio 2 would be drawn 32 units wide instead of 16.
    ink.setDevicePixelRatio(picture.devicePixelRatio());
    // The highlight copy has to come first, because the shadow copy is drawn over it and must stay
    // whole.
    for (const auto& [offset, role] :
         {std::pair{QPoint(1, 1), QPalette::Light}, std::pair{QPoint(0, 0), QPalette::Dark}}) {
        // Painting on the copy detaches it from `ink`, so the second pass starts from the plain
        // black shape again.
        QImage coloured = ink;
        QPainter tinter(&coloured);
        // SourceIn keeps the alpha already in the image, so the fill colours the shape and leaves
        // the rest transparent.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(coloured.rect(), palette.color(role));
        tinter.end();
        painter.drawImage(at + offset, coloured);
    }
}

// Size in layout units, not pixels: a 32x32 picture with a device pixel ratio of 2 counts as
// 16x16.
QSize NaturalSize(const QPixmap& pixmap) {
    return pixmap.deviceIndependentSize().toSize();
}

QSize NaturalSize(const QImage& image) {
    return image.deviceIndependentSize().toSize();
}

}  // namespace

// Mouse tracking makes move events arrive with no button held, and TrackHover depends on them to
// light the button up again after a release.
CSkinButton::CSkinButton(QWidget* parent)
    : QPushButton(parent) {
    ResetColors(QApplication::palette());
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, &CSkinButton::Clicked);
}

// Defined here because the header only declares QMenu, and destroying the unique_ptr needs the
// complete type.
CSkinButton::~CSkinButton() = default;

// The palette serves the edges and the disabled look, the slots serve the face and caption, so
// both are set. Slots changed earlier through SetStateColor are overwritten; set them after this
// call.
void CSkinButton::UseButtonColours(const QPalette& colours) {
    setPalette(colours);
    ResetColors(colours);
    update();
}

void CSkinButton::ResetColors(const QPalette& colours) {
    const QColor face = colours.color(QPalette::Button);
    const QColor text = colours.color(QPalette::ButtonText);
    // The order follows ColorSlot: even slots are faces, odd slots are captions.
    colors_ = {face, text, face, text, face, text};
}

// Clears both kinds of picture. PaintImage and sizeHint look at the icon first, so an icon left
// behind would hide a newly set bitmap.
void CSkinButton::FreePictures() {
    activeIcon_ = normalIcon_ = QPixmap();
    activeBitmap_ = normalBitmap_ = activeMask_ = normalMask_ = QImage();
}

void CSkinButton::SetIconPair(const QPixmap& active, const QPixmap& normal) {
    FreePictures();
    activeIcon_ = active;
    normalIcon_ = normal;
    // The size hint depends on the picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void CSkinButton::SetIconWithGreyCopy(const QPixmap& active) {
    SetIconPair(active, GreyCopy(active));
}

QPixmap CSkinButton::GreyCopy(const QPixmap& picture) {
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            if ((c & 0xFFFFFF) == 0) {
                continue;
            }
            // Pure red (255, 0, 0) gives 76.245, cut to 76, so it becomes (76, 76, 76) with its
            // alpha unchanged.
            const int grey =
                static_cast<int>(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
            row[x] = qRgba(grey, grey, grey, qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

// Changes `bitmap` in place. With magenta as the transparent colour, a magenta pixel becomes black
// with a white mask pixel, so face AND white OR black gives the face; a pixel (10, 20, 30) keeps a
// black mask pixel, so face AND black OR colour gives the colour.
bool CSkinButton::MakeMask(QImage& bitmap, const QColor& transparent, QImage& mask) {
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    mask = QImage(bitmap.size(), QImage::Format_Mono);
    // Catches an empty bitmap as well as a conversion or mask that could not be allocated, before
    // any pixel is touched.
    if (bitmap.isNull() || mask.isNull()) {
        return false;
    }
    // The colour table matters when the mask is converted to RGB32 for painting: index 0 must
    // clear the face and index 1 must keep it.
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    mask.fill(0);
    // Mask and bitmap must cover the same area when both are drawn at one point.
    mask.setDevicePixelRatio(bitmap.devicePixelRatio());
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == key) {
                mask.setPixel(x, y, 1);
                row[x] = qRgb(0, 0, 0);
            }
        }
    }
    return true;
}

// The old pictures go first, so a failed call leaves the button with no picture at all rather than
// with the previous one.
int CSkinButton::SetBitmapPair(const QImage& active, const QColor& activeTransparent,
                               const QImage& normal, const QColor& normalTransparent) {
    FreePictures();
    int result = BitmapsSet;
    if (active.isNull() || active.size().isEmpty()) {
        result = BitmapNotMeasured;
    } else {
        activeBitmap_ = active;
        if (!MakeMask(activeBitmap_, activeTransparent, activeMask_)) {
            result = MaskNotMade;
        } else if (!normal.isNull()) {
            normalBitmap_ = normal;
            if (!MakeMask(normalBitmap_, normalTransparent, normalMask_)) {
                result = MaskNotMade;
            }
        }
    }
    // A bitmap is already in its member when its mask fails, so everything is cleared to avoid
    // painting a bitmap without a usable mask.
    if (result != BitmapsSet) {
        FreePictures();
    }
    updateGeometry();
    update();
    return result;
}

void CSkinButton::UseFlatStyle(bool flat) {
    flat_ = flat;
    update();
}

void CSkinButton::ShowFlatBorder(bool show) {
    flatBorder_ = show;
    update();
}

void CSkinButton::ShowFlatFocus(bool show) {
    flatFocus_ = show;
    update();
}

void CSkinButton::UseParentBackground(bool use) {
    parentBackground_ = use;
    update();
}

// Nothing is repainted here; buttons already on screen pick up the colour at their next paint.
void CSkinButton::SetParentBackgroundFill(const QColor& fill) {
    ParentFill() = fill;
}

int CSkinButton::SetStateColor(int slot, const QColor& color) {
    if (slot < 0 || slot >= static_cast<int>(colors_.size())) {
        return kNoSuchSlot;
    }
    colors_[static_cast<std::size_t>(slot)] = color;
    update();
    return kColorSet;
}

// An unknown slot gives an invalid colour, so a caller can tell it with isValid().
QColor CSkinButton::StateColor(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(colors_.size())) {
        return {};
    }
    return colors_[static_cast<std::size_t>(slot)];
}

// Null and empty differ: an empty text that is not null replaces the stored tip. With `activate`
// false the text is still kept for TipText, but the tooltip is removed.
void CSkinButton::SetTipText(const QString& text, bool activate) {
    if (text.isNull()) {
        return;
    }
    tipText_ = text;
    setToolTip(activate ? text : QString());
}

void CSkinButton::SetChecked(int state) {
    if (isCheckable()) {
        setChecked(state == 1 || state == 2);
        update();
    }
}

// The old menu is dropped before anything is checked, so after MenuNotLoaded the button has no
// menu, not the previous one.
int CSkinButton::AttachPopupMenu(const std::vector<MenuItem>& items, const MenuPictures* pictures) {
    // A menu replaced from a command while it is still up is deleted once its loop has ended.
    if (menuShowing_ && menu_ != nullptr) {
        menu_.release()->deleteLater();
    }
    menu_.reset();
    if (items.empty()) {
        update();
        return MenuAttached;
    }
    // The strip must hold at least one whole picture. Ruling out an empty size here also protects
    // the division by the picture width below.
    if (pictures != nullptr &&
        (pictures->size.isEmpty() || pictures->strip.width() < pictures->size.width() ||
         pictures->strip.height() < pictures->size.height())) {
        update();
        return MenuNotLoaded;
    }
    menu_ = std::make_unique<QMenu>();
    for (const MenuItem& item : items) {
        if (item.command == 0) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(item.text);
        // ShowMenu reads this number back to emit MenuCommand.
        action->setData(item.command);
        if (pictures == nullptr) {
            continue;
        }
        // A partial picture at the right end is ignored: a strip 50 wide with pictures 16 wide
        // gives 3. The loop also stops at the end of `commands` if that list is shorter.
        const int count = pictures->strip.width() / pictures->size.width();
        for (int i = 0; i < count && i < static_cast<int>(pictures->commands.size()); ++i) {
            if (pictures->commands[static_cast<std::size_t>(i)] != item.command) {
                continue;
            }
            QImage picture =
                pictures->strip.copy(QRect(QPoint(i * pictures->size.width(), 0), pictures->size))
                    .convertToFormat(QImage::Format_ARGB32);
            const QRgb key = pictures->transparent.rgb() & 0xFFFFFF;
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x) {
                    if ((row[x] & 0xFFFFFF) == key) {
                        // Zero is a fully transparent pixel; the comparison leaves out alpha, so
                        // the key colour matches whatever its opacity.
                        row[x] = 0;
                    }
                }
            }
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
            // The first picture listed for a command wins if the command appears twice.
            break;
        }
    }
    update();
    return MenuAttached;
}

bool CSkinButton::IsPressedLook() const {
    if (isCheckable()) {
        return isDown() || isChecked();
    }
    return isDown() || menuShowing_;
}

// A check button ignores hovering here, so its picture tells only whether it is down or checked.
bool CSkinButton::ActivePicture() const {
    return isCheckable() ? IsPressedLook() : IsPressedLook() || hovering_;
}

const QPixmap& CSkinButton::ShownIcon() const {
    return ActivePicture() || normalIcon_.isNull() ? activeIcon_ : normalIcon_;
}

const QImage& CSkinButton::ShownBitmap() const {
    return ActivePicture() || normalBitmap_.isNull() ? activeBitmap_ : normalBitmap_;
}

// Tests the normal bitmap, not the normal mask, so that the mask comes from the same pair member
// as ShownBitmap.
const QImage& CSkinButton::ShownMask() const {
    return ActivePicture() || normalBitmap_.isNull() ? activeMask_ : normalMask_;
}

// A 16x16 icon alone gives 16 + 6 + 2 = 24 each way. A caption of 40x13 beside it adds 40 + 3 to
// the width, making 67, while the height stays 24 because 13 + 8 is less.
QSize CSkinButton::sizeHint() const {
    QSize image = !activeIcon_.isNull()     ? NaturalSize(activeIcon_)
                  : !activeBitmap_.isNull() ? NaturalSize(activeBitmap_)
                                            : QSize(0, 0);
    int width = image.width() + 2 * kImageMargin + 2;
    int height = image.height() + 2 * kImageMargin + 2;
    if (!text().isEmpty()) {
        const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
        width += caption.width() + kImageMargin;
        height = std::max(height, caption.height() + 2 * kImageMargin + 2);
    }
    return {width, height};
}

void CSkinButton::PaintBackground(QPainter& painter, const QRect& rect) {
    const ColorSlot slot =
        hovering_ || IsPressedLook() ? BackActive : (hasFocus() ? BackFocused : BackNormal);
    painter.fillRect(rect, colors_[slot]);
}

void CSkinButton::Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                             const QColor& bottomRight) {
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // In a 10x5 rectangle at the origin, the top line covers x 0 to 8 and the left line y 0 to 3.
    // The corners (9, 0) and (0, 4) therefore belong to the `bottomRight` colour.
    painter.fillRect(x, y, w - 1, 1, topLeft);
    painter.fillRect(x, y, 1, h - 1, topLeft);
    painter.fillRect(x + w - 1, y, 1, h, bottomRight);
    painter.fillRect(x, y + h - 1, w, 1, bottomRight);
}

void CSkinButton::PaintBorder(QPainter& painter, const QRect& rect) {
    const QPalette& colours = palette();
    QColor topLeft = colours.color(QPalette::Light);
    QColor bottomRight = colours.color(QPalette::Dark);
    if (IsPressedLook()) {
        std::swap(topLeft, bottomRight);
    }
    Draw3dRect(painter, rect, topLeft, bottomRight);
}

// `at` and `size` are in layout units. An icon takes precedence over a bitmap, and `size` only
// clips the masked drawing at the end.
void CSkinButton::PaintImage(QPainter& painter, const QPoint& at, const QSize& size) {
    if (!activeIcon_.isNull()) {
        const QPixmap& icon = ShownIcon();
        if (isEnabled()) {
            painter.drawPixmap(at, icon);
        } else {
            DrawEmbossed(painter, at, icon.toImage(), palette());
        }
        return;
    }
    const QImage& bitmap = ShownBitmap();
    const QImage& mask = ShownMask();
    if (!isEnabled() && greyDisabledBitmap_) {
        QImage onWhite(bitmap.size(), QImage::Format_RGB32);
        onWhite.setDevicePixelRatio(bitmap.devicePixelRatio());
        // On white, the mask and bitmap steps leave transparent pixels white, and DrawEmbossed
        // treats white as outside the shape. White pixels of the picture itself drop out the same
        // way.
        onWhite.fill(Qt::white);
        QPainter composer(&onWhite);
        composer.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        composer.drawImage(0, 0, mask.convertToFormat(QImage::Format_RGB32));
        composer.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        composer.drawImage(0, 0, bitmap);
        composer.end();
        DrawEmbossed(painter, at, onWhite, palette());
        return;
    }
    // The mask keeps the face where the bitmap is transparent and clears the rest to black,
    // into which the bitmap (black where transparent) is then ORed.
    painter.save();
    painter.setClipRect(QRect(at, size));
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(at, mask.convertToFormat(QImage::Format_RGB32));
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.drawImage(at, bitmap);
    // Puts back the normal composition mode and clip; the caption and focus rectangle are drawn
    // with the same painter afterwards.
    painter.restore();
}

// `area` is a copy, so shifting it does not affect the caller. A check button's caption stays put,
// since it may remain pressed for a long time.
void CSkinButton::PaintCaption(QPainter& painter, QRect area, bool pressed) {
    if (pressed && !isCheckable()) {
        area.translate(1, 1);
    }
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Light));
        // The highlight copy goes first so that the shadow copy in place stays readable on top of
        // it.
        painter.drawText(area.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(area, flags, text());
        return;
    }
    painter.setPen(hovering_ || pressed ? colors_[ForeActive] : colors_[ForeNormal]);
    painter.drawText(area, flags, text());
}

// Paints from back to front: outer frame, face, edge, picture, caption, focus rectangle. Each
// layer draws over the earlier ones, so their order must be kept.
void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    QRect rect = this->rect();
    const bool pressed = IsPressedLook();
    const bool focused = hasFocus();

    if (!flat_ && (focused || isDefault())) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a line at the far side of the rectangle plus one, hence the shrink
        // by one to stay inside the widget. The rectangle then moves in by a pixel so the edge
        // lies within the frame.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }

    if (parentBackground_) {
        // Nothing to paint for the parent's own pixels: the button is not opaque, so they are
        // already beneath it.
        if (ParentFill().isValid()) {
            painter.fillRect(this->rect(), ParentFill());
        }
    } else {
        // Virtual call: CShadedButton replaces the plain fill with its gradient faces here.
        PaintBackground(painter, rect);
    }

    const QPalette& colours = palette();
    // At most one of the four edges is drawn; a flat button that is neither pressed nor hovered
    // gets none.
    if (pressed) {
        if (!flat_) {
            Draw3dRect(painter, rect, colours.color(QPalette::Dark), colours.color(QPalette::Dark));
        } else if (flatBorder_) {
            PaintBorder(painter, rect);
        }
    } else if (!flat_) {
        Draw3dRect(painter, rect, colours.color(QPalette::Light), colours.color(QPalette::Shadow));
        Draw3dRect(painter, rect.adjusted(1, 1, -1, -1), colours.color(QPalette::Midlight),
                   colours.color(QPalette::Dark));
    } else if (hovering_ && flatBorder_) {
        PaintBorder(painter, rect);
    }

    const QString caption = text();
    QRect captionArea = rect;
    // Measured on the picture shown now, since the two of a pair may differ in size. With no
    // picture the default QSize is invalid and the image step is skipped.
    const QSize size = !activeIcon_.isNull()     ? NaturalSize(ShownIcon())
                       : !activeBitmap_.isNull() ? NaturalSize(ShownBitmap())
                                                 : QSize();
    if (size.isValid()) {
        QPoint at;
        if (!caption.isEmpty()) {
            at.setX(rect.left() + kImageMargin);
            // With a 16-wide picture and the rectangle starting at 0, the picture sits at 3 and
            // the caption area starts at 3 + 16 + 3 = 22.
            captionArea.setLeft(at.x() + size.width() + kImageMargin);
        } else {
            at.setX(rect.left() + (rect.width() - size.width()) / 2);
        }
        at.setY(rect.top() + (rect.height() - size.height()) / 2);
        if (pressed && !isCheckable()) {
            at += QPoint(1, 1);  // the image sinks with the button
        }
        PaintImage(painter, at, size);
    }

    if (!caption.isEmpty()) {
        PaintCaption(painter, captionArea, pressed);
    }

    if (focused && (!flat_ || flatFocus_)) {
        QPen dotted(colors_[hovering_ || pressed ? ForeActive : ForeNormal]);
        dotted.setDashPattern({1, 1});
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // For a width of 24 the line runs from x 3 to x 20, leaving three pixels free on both
        // sides.
        painter.drawRect(this->rect().adjusted(3, 3, -4, -4));
    }
}

// Hovering is tracked in the flat style only. If a press is dragged off the button, the light goes
// out and stays out while the left button is held, even back over it; the first move after the
// release brings it back.
void CSkinButton::TrackHover(bool pointerOver) {
    // A button passed over while the left button is held for something else does not light up.
    if (((QApplication::mouseButtons() & Qt::LeftButton) != 0 && !hovering_) || !flat_) {
        return;
    }
    if (!pointerOver) {
        EndHovering();
    } else if (!hovering_) {
        hovering_ = true;
        update();
    }
}

void CSkinButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    TrackHover(true);
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    // During a press the button keeps receiving moves from outside its area, so the position has
    // to be tested.
    TrackHover(rect().contains(event->position().toPoint()));
}

void CSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a fast double click is a click of its own.
    mousePressEvent(event);
}

void CSkinButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    EndHovering();
}

void CSkinButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // Qt moves the focus itself when it can; a button left with it hands it on, or to its
        // parent, so that the keyboard never rests on a disabled button.
        if (hasFocus() && parentWidget() != nullptr && !focusNextChild()) {
            parentWidget()->setFocus();
        }
        EndHovering();
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        EndHovering();
    }
}

bool CSkinButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // All six slots are refilled, so colours set through SetStateColor do not outlast a change
        // of the program's palette.
        ResetColors(QApplication::palette());
        update();
    }
    return QPushButton::event(event);
}

// The light goes out with the focus even if the mouse is still over the button; the next mouse
// move turns it on again.
void CSkinButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    EndHovering();
}

void CSkinButton::hideEvent(QHideEvent* event) {
    QPushButton::hideEvent(event);
    EndHovering();
}

// Repaints only if the button was lit, so the many events that end here cost nothing otherwise.
void CSkinButton::EndHovering() {
    if (flat_ && hovering_) {
        hovering_ = false;
        update();
    }
}

void CSkinButton::Clicked() {
    // A check button has toggled already; it only needs to show it.
    if (isCheckable()) {
        update();
        return;
    }
    // Reached by plain buttons only: a check button returns above and does not open an attached
    // menu.
    if (menu_ != nullptr) {
        ShowMenu();
    }
}

// exec runs its own event loop, in which the button may be destroyed or the menu replaced. `alive`
// detects the first, and no member may be touched before it has been checked.
void CSkinButton::ShowMenu() {
    QPointer<CSkinButton> alive(this);
    menuShowing_ = true;
    // Draws the pressed look at once, before the menu opens; menuShowing_ must already be set for
    // that.
    repaint();
    // Opens at the button's bottom left corner. The result is null if the menu was dismissed, and
    // the QPointer also becomes null if the action is deleted before it is read.
    const QPointer<QAction> chosen = menu_->exec(mapToGlobal(QPoint(0, height())));
    if (alive.isNull()) {
        return;
    }
    menuShowing_ = false;
    repaint();
    if (!chosen.isNull()) {
        // Comes last, after the pressed state is cleared, so a receiver that replaces the menu
        // finds it no longer marked as showing.
        emit MenuCommand(chosen->data().toInt());
    }
}

}  // namespace pagemoor
