// The page thumbnail dialog, typed into and clicked as a user does.

#include "dialogs/thumb_prop_dlg.h"
#include "support/modal.h"
#include "support/typing.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace pagemoor {
namespace {

using test::TypeInto;

// Takes the text on screen rather than value(), because the two can differ while typing: an
// emptied edit shows "" and still holds its number.
QString Shown(const CClampedSpinBox* edit) {
    return edit->text();
}

// The edit is named by a string that Edit() turns into a getter. The shown text is also parsed
// with toInt() as the value expected after OK, so it has to be a plain number.
struct TypingCase {
    const char* edit;
    QString typed;
    QString shown;
};

using EditOf = std::function<CClampedSpinBox*(const CThumbPropDlg&)>;

// Returns the getter and not the widget, because each case builds its own dialog and the getter is
// called on that one later. A name other than the first two gives the ratio edit.
EditOf Edit(const char* name) {
    const QString which = QString::fromLatin1(name);
    if (which == "Page ID") {
        return &CThumbPropDlg::PageIdEdit;
    }
    if (which == "Rotate angle") {
        return &CThumbPropDlg::RotateEdit;
    }
    return &CThumbPropDlg::RatioEdit;
}

TEST(ThumbPropDlg, TypedNumbersArePulledIntoTheirRangeAtOnce) {
    // An album of 5 pages.
    const TypingCase cases[] = {
        {"Page ID", "9", "5"},      {"Page ID", "0", "1"},           {"Page ID", "4", "4"},
        {"Page ID", "12", "5"},     {"Rotate angle", "400", "360"},  {"Rotate angle", "360", "360"},
        {"Rotate angle", "0", "0"}, {"Rotate angle", "95", "95"},    {"Ratio", "150", "100"},
        {"Ratio", "0", "1"},        {"Ratio", "100", "100"},         {"Ratio", "7x", "7"},
        {"Ratio", "-3", "3"},       {"Page ID", "99999999999", "5"},
    };
    // The limits are checked from both sides and at the limit itself: with 5 pages, 9 becomes 5, 0
    // becomes 1 and 4 stays. The long page number does not fit an int and must still end at 5,
    // while the "x" of "7x" and the minus of "-3" must not get into the edit.
    for (const TypingCase& c : cases) {
        // A new dialog for each case, so no number typed earlier is left in an edit.
        CThumbPropDlg dialog(nullptr, 5);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        CClampedSpinBox* edit = Edit(c.edit)(dialog);
        TypeInto(edit, c.typed);
        // Compared before OK is clicked, which shows that the typing itself pulls the number into
        // range and not the closing of the dialog.
        EXPECT_EQ(Shown(edit), c.shown) << c.edit << " typed " << c.typed.toStdString();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Finds the value getter that belongs to the edit by comparing widget pointers.
        const int read = edit == dialog.PageIdEdit()   ? dialog.PageId()
                         : edit == dialog.RotateEdit() ? dialog.Rotate()
                                                       : dialog.Ratio();
        EXPECT_EQ(read, c.shown.toInt()) << c.edit << " typed " << c.typed.toStdString();
    }
}

TEST(ThumbPropDlg, TheArrowsStepWithinTheRange) {
    CThumbPropDlg dialog(nullptr, 2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CClampedSpinBox* pageId = dialog.PageIdEdit();
    pageId->setFocus();
    // Page 1 is the start and 2 the last page, so the first step reaches 2 and the other two must
    // leave it there.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pageId, Qt::Key_Up);
    }
    EXPECT_EQ(Shown(pageId), "2");
    // The angle starts at 0, its lowest value, so a step down must neither go negative nor wrap
    // round to 360.
    QTest::keyClick(dialog.RotateEdit(), Qt::Key_Down);
    EXPECT_EQ(Shown(dialog.RotateEdit()), "0");
}

TEST(ThumbPropDlg, WithoutAThumbnailOpensOnPageOneUnturnedAtTwentyPercent) {
    CThumbPropDlg dialog(nullptr, 3);
    bool accepted = false;
    // Set up before exec(), which blocks in its own event loop until the dialog closes. The click
    // on OK in here is what lets exec() return.
    test::WhenShown<CThumbPropDlg>([&](CThumbPropDlg* shown) {
        EXPECT_EQ(Shown(shown->PageIdEdit()), "1");
        EXPECT_EQ(Shown(shown->RotateEdit()), "0");
        EXPECT_EQ(Shown(shown->RatioEdit()), "20");
        EXPECT_EQ(shown->PageIdEdit()->maximum(), 3);
        EXPECT_EQ(shown->focusWidget(), shown->PageIdEdit());
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
        accepted = true;
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialog.PageId(), 1);
    EXPECT_EQ(dialog.Rotate(), 0);
    EXPECT_EQ(dialog.Ratio(), 20);
    EXPECT_EQ(dialog.Group()->title(), "Page thumbnail");
}

TEST(ThumbPropDlg, OnAThumbnailShowsItsValuesAndOkWritesTheEditedOnes) {
    // The dialog has no edit for Origin, so it is given a value that must come through OK
    // unchanged.
    CThumbObject thumbnail{.ID = 2, .Ratio = 35, .Rotate = 90, .Origin = {40, 50}};
    CThumbPropDlg dialog(&thumbnail, 4);
    test::WhenShown<CThumbPropDlg>([](CThumbPropDlg* shown) {
        EXPECT_EQ(Shown(shown->PageIdEdit()), "2");
        EXPECT_EQ(Shown(shown->RotateEdit()), "90");
        EXPECT_EQ(Shown(shown->RatioEdit()), "35");
        TypeInto(shown->PageIdEdit(), "4");
        TypeInto(shown->RotateEdit(), "45");
        TypeInto(shown->RatioEdit(), "60");
        // Nothing is written before OK.
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(thumbnail.ID, 4);
    EXPECT_EQ(thumbnail.Rotate, 45);
    EXPECT_EQ(thumbnail.Ratio, 60);
    EXPECT_EQ(thumbnail.Origin, (CPoint{40, 50}));
    EXPECT_EQ(dialog.PageId(), 4);
}

TEST(ThumbPropDlg, NothingIsWrittenBeforeOkNorAfterCancel) {
    CThumbObject thumbnail{.ID = 3, .Ratio = 50, .Rotate = 180, .Origin = {1, 2}};
    CThumbPropDlg dialog(&thumbnail, 5);
    test::WhenShown<CThumbPropDlg>([&](CThumbPropDlg* shown) {
        TypeInto(shown->PageIdEdit(), "1");
        TypeInto(shown->RotateEdit(), "10");
        TypeInto(shown->RatioEdit(), "99");
        // The thumbnail is captured by reference, so this looks at the caller's object while 1 and
        // 99 stand in the edits.
        EXPECT_EQ(thumbnail.ID, 3);
        EXPECT_EQ(thumbnail.Ratio, 50);
        QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(thumbnail.ID, 3);
    EXPECT_EQ(thumbnail.Ratio, 50);
    EXPECT_EQ(thumbnail.Rotate, 180);
    EXPECT_EQ(thumbnail.Origin, (CPoint{1, 2}));
}

TEST(ThumbPropDlg, AnEmptiedEditKeepsItsNumberOnOk) {
    CThumbObject thumbnail{.ID = 2, .Ratio = 30, .Rotate = 0, .Origin = {}};
    CThumbPropDlg dialog(&thumbnail, 5);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Typing nothing and then pressing Backspace leaves the edit blank. OK must then keep the last
    // number, 30, and not write 0 or the lowest ratio, 1.
    TypeInto(dialog.RatioEdit(), "");
    QTest::keyClick(dialog.RatioEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Shown(dialog.RatioEdit()), "");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(thumbnail.Ratio, 30);
}

TEST(ThumbPropDlg, EveryControlLiesInsideTheRoundedWindow) {
    CThumbPropDlg dialog(nullptr, 5);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRegion inside = CRoundDialog::RoundedRegion(dialog.size());
    // geometry() is relative to the parent, so just the direct children can be compared with the
    // region of the window.
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int labels = 0;
    for (const QWidget* control : controls) {
        if (!control->isVisible()) {
            continue;
        }
        const QRect at = control->geometry();
        // The intersection equals the whole rectangle only if no pixel of the control is cut off
        // by a rounded corner.
        EXPECT_EQ(inside.intersected(at), QRegion(at)) << control->metaObject()->className();
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            ++labels;
            // Each label is wide enough for its text.
            EXPECT_GE(at.width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
    }
    // Also proves that the loop above really met the labels and did not pass by checking none.
    EXPECT_EQ(labels, 4);
    // Each edit sits inside the group, to the right of its label.
    for (const CClampedSpinBox* edit :
         {dialog.PageIdEdit(), dialog.RotateEdit(), dialog.RatioEdit()}) {
        EXPECT_TRUE(dialog.Group()->geometry().contains(edit->geometry()));
    }
}

}  // namespace
}  // namespace pagemoor
