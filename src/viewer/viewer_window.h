#pragma once

// The viewer's one window: frameless and full-screen, a black band with twelve icon buttons
// along the top and the page view below it. It shows the pages of its page set one at a time,
// zoomed and fitted, dragged with the mouse, turned with the buttons, the keys or a slide show.

#include "viewer/page_source.h"
#include "viewer/shown_page.h"
#include "viewer/viewer_model.h"

#include <QCursor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace pagemoor {
class CSkinButton;
}

namespace pagemoor::viewer {

class ViewerWindow;

// The page view: paints the window's page as its model says, and nothing of its own. Mouse
// events pass through it to the window, which drags the page.
class PageView : public QWidget {
public:
    explicit PageView(ViewerWindow& owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewerWindow& owner_;
};

class ViewerWindow : public QWidget {
public:
    // The buttons, left to right.
    enum Button {
        SlideShow,
        First,
        Previous,
        Next,
        Last,
        ZoomOut,
        ZoomIn,
        ActualSize,
        FitWidth,
        FitHeight,
        FitWindow,
        Close,
    };
    static constexpr int kButtonCount = 12;
    // How often the slide show turns the page.
    static constexpr int kSlideShowMilliseconds = 1000;

    // A window over the page set; Start shows it.
    explicit ViewerWindow(QStringList pages, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // The pages beside the running program: the picture files in its image/ folder.
    static QStringList PagesBesideProgram();

    // Shows the window maximised and the first page.
    void Start();

    // Carries out a button's command, as a click does.
    void Command(Button button);
    // Loads and shows the page; false, leaving the page shown before and its title, when there
    // is no such page or its file cannot be decoded (the current index and path still move).
    bool ShowPage(int index);
    // What the slide show does every second: the next page, or the first after the last.
    void SlideShowTick();
    bool SlideShowRunning() const { return slideShow_.isActive(); }

    const ViewerModel& Model() const { return model_; }
    // The page shown, at its natural size, and with the copy it is painted from below 100 %.
    const QImage& Page() const { return page_.Page(); }
    const ShownPage& Shown() const { return page_; }
    CSkinButton* ButtonAt(Button button) const { return buttons_[button]; }
    PageView* View() const { return view_; }
    // The page view's place in the window, below the button row.
    QRect PageViewRect() const { return viewRect_; }
    // The bottom edge of the button row: the black band ends there.
    static int ButtonRowBottom();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayOut();
    void Navigate(int target);
    void Repaint();
    void ZoomChanged();
    void PrepareNext();
    void Pan(QPoint to);

    ViewerModel model_;
    PagePreparer preparer_;
    ShownPage page_;
    QRect viewRect_;
    PageView* view_ = nullptr;
    std::array<CSkinButton*, kButtonCount> buttons_{};
    QTimer slideShow_;
    QCursor openHand_;
    QCursor closedHand_;
    bool initialised_ = false;
    bool dragging_ = false;
    QPoint lastMouse_;
};

}  // namespace pagemoor::viewer
