#include "viewer/viewer_window.h"

#include "base/units.h"
#include "lang/lang.h"
#include "platform/app_paths.h"
#include "platform/device_context.h"
#include "uikit/dialog_units.h"
#include "uikit/skin_button.h"
#include "viewer/page_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

// The icons, cursors and program icon are built into the program, which travels alone.
static void InitViewerResources() {
    Q_INIT_RESOURCE(viewer);
}

namespace pagemoor::viewer {

namespace {

// The buttons are laid out in dialog units whose base units are 6 pixels across and 13 down
// (those of an 8-point dialog font), so a button's size in pixels depends on where it stands
// (23 units make 34 or 35 pixels).
const DialogUnits kUnits(6, 13);
constexpr int kButtonTop = 7;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 27;

struct ButtonEntry {
    int left;           // dialog units
    std::uint16_t tip;  // text id of the tooltip
    const char* icon;   // name of the icon pair
};

constexpr std::array<ButtonEntry, ViewerWindow::kButtonCount> kButtons{{
    {7, 103, "slideshow"},
    {31, 105, "first"},
    {55, 106, "previous"},
    {79, 107, "next"},
    {103, 108, "last"},
    {132, 109, "zoom-out"},
    {156, 110, "zoom-in"},
    {183, 111, "actual-size"},
    {207, 112, "fit-width"},
    {231, 113, "fit-height"},
    {255, 114, "fit-window"},
    {279, 115, "close"},
}};

QCursor HandCursor(const char* name) {
    // The hot spot is the middle of the hand.
    return QCursor(QPixmap(QStringLiteral(":/viewer/cursors/%1.png").arg(name)), 16, 16);
}

}  // namespace

PageView::PageView(ViewerWindow& owner)
    : QWidget(&owner)
    , owner_(owner) {
    // Every pixel is painted each time, the page once and black around it: no erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPageView(painter, owner_.Shown(), owner_.Model());
}

ViewerWindow::ViewerWindow(QStringList pages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    InitViewerResources();
    model_.SetPages(std::move(pages));
    setWindowIcon(QIcon(QStringLiteral(":/viewer/folivo-256.png")));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    openHand_ = HandCursor("hand-open");
    closedHand_ = HandCursor("hand-closed");

    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonEntry& entry = kButtons[static_cast<std::size_t>(i)];
        auto* button = new CSkinButton(this);
        const QString icon = QStringLiteral(":/viewer/icons/%1").arg(entry.icon);
        button->SetIconPair(QPixmap(icon + QStringLiteral("-hot.png")),
                            QPixmap(icon + QStringLiteral(".png")));
        button->ShowFlatBorder(false);
        button->SetTipText(LoadLangString(entry.tip), true);
        button->UseParentBackground(true);
        // The keys belong to the window: Space and Enter turn pages, never click a button.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(kUnits.Rect(entry.left, kButtonTop, kButtonWidth, kButtonHeight));
        connect(button, &QAbstractButton::clicked, this,
                [this, i] { Command(static_cast<Button>(i)); });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    view_ = new PageView(*this);
    view_->hide();

    slideShow_.setInterval(kSlideShowMilliseconds);
    connect(&slideShow_, &QTimer::timeout, this, [this] { SlideShowTick(); });
}

ViewerWindow::~ViewerWindow() = default;

QStringList ViewerWindow::PagesBesideProgram() {
    return BuildPageSet(ProgramFolder() + QStringLiteral("/image"));
}

int ViewerWindow::ButtonRowBottom() {
    return kUnits.Y(kButtonTop + kButtonHeight);
}

void ViewerWindow::Start() {
    initialised_ = true;
    // Covering the screen first keeps the window full-screen where no window manager is there
    // to maximise it (a kiosk, a bare X server).
    if (const QScreen* screen = this->screen()) {
        setGeometry(screen->availableGeometry());
    }
    showMaximized();
    LayOut();
    setFocus();
    ShowPage(model_.CurrentIndex());
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (initialised_) {
        LayOut();
    }
}

void ViewerWindow::LayOut() {
    const int top = ButtonRowBottom() + 1;
    viewRect_ = QRect(0, top, std::max(0, width()), std::max(0, height() - top));
    view_->setGeometry(viewRect_);
    view_->show();
    model_.SetViewSize(viewRect_.size());
    model_.Refit();
    PrepareNext();
    Repaint();
    // A fit re-applied to the new size is a zoom command like the button's, so the title follows
    // the new zoom; in the other modes the zoom, and with it the title, stays.
    if (model_.Fit() != FitMode::None && model_.Fit() != FitMode::Manual) {
        setWindowTitle(model_.Title());
    }
}

void ViewerWindow::paintEvent(QPaintEvent*) {
    // The band behind the buttons is black; the buttons draw their icons over it.
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), ButtonRowBottom()), Qt::black);
}

bool ViewerWindow::ShowPage(int index) {
    if (!model_.Choose(index)) {
        return false;
    }
    ShownPage page = preparer_.Take(model_.CurrentPath());
    PrepareNext();
    if (page.IsNull()) {
        return false;
    }
    page_ = std::move(page);
    model_.SetImageSize(page_.Page().size());
    model_.Refit();
    Repaint();
    setWindowTitle(model_.Title());
    return true;
}

void ViewerWindow::PrepareNext() {
    // While the page is looked at, the one after it is decoded and reduced to the size it will
    // be shown at, so turning to it is quick. A new zoom or view size asks for it again, and a
    // page decoded already is then only reduced again.
    if (const int next = model_.PageDownTarget(); next >= 0 && next != model_.CurrentIndex()) {
        preparer_.Prepare(model_.Pages().at(next), model_.Rule());
    }
}

void ViewerWindow::Navigate(int target) {
    if (target >= 0) {
        ShowPage(target);
    }
}

void ViewerWindow::Repaint() {
    view_->update();
}

void ViewerWindow::ZoomChanged() {
    buttons_[ActualSize]->setEnabled(model_.ActualSizeEnabled());
    PrepareNext();
    Repaint();
    setWindowTitle(model_.Title());
}

void ViewerWindow::Command(Button button) {
    switch (button) {
    case SlideShow:
        if (slideShow_.isActive()) {
            slideShow_.stop();
        } else if (model_.PageCount() > 0) {
            slideShow_.start();
        }
        break;
    case First:
        Navigate(model_.FirstTarget());
        break;
    case Previous:
        Navigate(model_.PreviousTarget());
        break;
    case Next:
        Navigate(model_.NextTarget());
        break;
    case Last:
        Navigate(model_.LastTarget());
        break;
    case ZoomOut:
        model_.ZoomOut();
        ZoomChanged();
        break;
    case ZoomIn:
        model_.ZoomIn();
        ZoomChanged();
        break;
    case ActualSize:
        model_.ActualSize();
        ZoomChanged();
        break;
    case FitWidth:
        model_.FitWidth();
        ZoomChanged();
        break;
    case FitHeight:
        model_.FitHeight();
        ZoomChanged();
        break;
    case FitWindow:
        model_.FitWindow();
        ZoomChanged();
        break;
    case Close:
        slideShow_.stop();
        close();
        break;
    }
}

void ViewerWindow::SlideShowTick() {
    Navigate(model_.PageDownTarget());
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
        Navigate(model_.PageUpTarget());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
        Navigate(model_.PageDownTarget());
        break;
    case Qt::Key_Asterisk:
        if (!keypad) {
            return QWidget::keyPressEvent(event);
        }
        Command(FitWindow);
        break;
    case Qt::Key_Slash:
        if (!keypad) {
            return QWidget::keyPressEvent(event);
        }
        Command(ActualSize);
        break;
    case Qt::Key_Escape:
        Command(Close);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void ViewerWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && viewRect_.contains(event->position().toPoint())) {
        lastMouse_ = event->position().toPoint();
        dragging_ = true;
        setCursor(closedHand_);
    }
}

void ViewerWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!viewRect_.contains(at)) {
        dragging_ = false;
        unsetCursor();
        return;
    }
    if (dragging_) {
        Pan(at);
        lastMouse_ = at;
    }
    const bool leftAlone =
        event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    setCursor(leftAlone ? closedHand_ : openHand_);
}

void ViewerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (dragging_) {
        Pan(event->position().toPoint());
    }
    setCursor(openHand_);
    dragging_ = false;
}

void ViewerWindow::Pan(QPoint to) {
    if (model_.Pan(lastMouse_, to)) {
        Repaint();
    }
}

}  // namespace pagemoor::viewer
