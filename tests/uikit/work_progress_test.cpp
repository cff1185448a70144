// The progress dialog of long work, driven as the work drives it, with a click on its Cancel.

#include "uikit/work_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

// A shown window for the dialog to be modal over.
struct Window {
    Window() {
        widget.resize(300, 200);
        widget.show();
    }
    QWidget widget;
};

TEST(WorkProgress, ShowsTheStepsDoneOfAllWithTheText) {
    Window window;
    WorkProgress progress(&window.widget, "Export", 0);
    QProgressDialog* dialog = progress.Dialog();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(progress.Update(1, 4, "Wrote page 1 of 4."));
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->windowTitle(), "Export");
    EXPECT_EQ(dialog->labelText(), "Wrote page 1 of 4.");
    EXPECT_EQ(dialog->value(), 1);
    EXPECT_EQ(dialog->maximum(), 4);
    // The last step keeps the dialog up until the work ends.
    EXPECT_TRUE(progress.Update(4, 4, "Wrote page 4 of 4."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->value(), 4);
}

TEST(WorkProgress, StaysHiddenWhileTheWorkIsShorterThanTheDelay) {
    Window window;
    WorkProgress progress(&window.widget, "Export", 3'600'000);
    for (int done = 1; done <= 3; ++done) {
        EXPECT_TRUE(progress.Update(done, 3, "step"));
    }
    EXPECT_FALSE(progress.Dialog()->isVisible());
}

TEST(WorkProgress, AClickOnCancelAtTheFirstStepShownStopsTheWork) {
    Window window;
    WorkProgress progress(&window.widget, "Export", 0);
    // The click comes while the dialog takes its events, as the user's would.
    QTimer click;
    click.setInterval(0);
    QObject::connect(&click, &QTimer::timeout, [&] {
        QProgressDialog* dialog = progress.Dialog();
        if (dialog->isVisible()) {
            click.stop();
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    click.start();
    EXPECT_FALSE(progress.Update(1, 3, "step"));
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Update(2, 3, "step"));
}

TEST(WorkProgress, ClosesWithTheWork) {
    Window window;
    {
        WorkProgress progress(&window.widget, "Export", 0);
        progress.Update(1, 2, "step");
        ASSERT_TRUE(progress.Dialog()->isVisible());
    }
    EXPECT_TRUE(window.widget.findChildren<QProgressDialog*>().isEmpty());
}

}  // namespace
}  // namespace pagemoor
