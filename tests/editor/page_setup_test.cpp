/*
 * Checks the conversion between CPaperInfo, which counts in hundredths of a millimetre, and Qt's
 * QPageLayout, and then the page setup dialog that takes and returns a CPaperInfo. AskPageSetup
 * does not return until its dialog is closed, so the dialog tests first register their answer with
 * WhenShown, which runs it once the dialog appears. The answers click the dialog's real buttons,
 * found among its child widgets.
 */
#include "editor/page_setup.h"
#include "support/modal.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pagemoor::editor {
namespace {

// Margins are given as left, top, right, bottom. A4, 210 by 297 mm, is written 21000 by 29700.
CPaperInfo Paper(int width, int height, CRect margins) {
    CPaperInfo paper;
    paper.Size = {width, height};
    paper.Margin = margins;
    return paper;
}

void ExpectPaper(const CPaperInfo& actual, const CPaperInfo& expected, const std::string& name) {
    EXPECT_EQ(actual.Size, expected.Size) << name;
    EXPECT_EQ(actual.Margin, expected.Margin) << name;
}

// A paper with the page size and orientation that Qt's layout should report for it; the name only
// labels failures.
struct PaperCase {
    std::string name;
    CPaperInfo paper;
    QPageSize::PageSizeId id;
    QPageLayout::Orientation orientation;
};

TEST(PageSetup, PaperAndLayoutConvertBothWaysExactly) {
    // Orientation follows from the size alone: 29700 by 21000 must be recognised as A4 turned on
    // its side, not as a custom size. The square has no longer side and counts as portrait. The
    // uneven margins would reveal two sides being mixed up.
    const PaperCase cases[] = {
        {"A4", Paper(21000, 29700, {3170, 2540, 3170, 2540}), QPageSize::A4, QPageLayout::Portrait},
        {"Letter", Paper(21590, 27940, {1905, 2540, 1905, 2540}), QPageSize::Letter,
         QPageLayout::Portrait},
        {"A4 landscape", Paper(29700, 21000, {1000, 1500, 2000, 2500}), QPageSize::A4,
         QPageLayout::Landscape},
        {"custom", Paper(12345, 16789, {101, 203, 305, 407}), QPageSize::Custom,
         QPageLayout::Portrait},
        {"square", Paper(15000, 15000, {0, 0, 0, 0}), QPageSize::Custom, QPageLayout::Portrait},
    };
    for (const PaperCase& c : cases) {
        const QPageLayout layout = PageLayoutOf(c.paper);
        ASSERT_TRUE(layout.isValid()) << c.name;
        EXPECT_EQ(layout.pageSize().id(), c.id) << c.name;
        EXPECT_EQ(layout.orientation(), c.orientation) << c.name;
        EXPECT_EQ(layout.units(), QPageLayout::Millimeter) << c.name;
        // fullRect takes the orientation into account, so its width is 297 mm for landscape A4 and
        // can be compared with Size.cx directly.
        const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
        EXPECT_DOUBLE_EQ(sheet.width(), c.paper.Size.cx / 100.0) << c.name;
        EXPECT_DOUBLE_EQ(sheet.height(), c.paper.Size.cy / 100.0) << c.name;
        EXPECT_DOUBLE_EQ(layout.margins().left(), c.paper.Margin.left / 100.0) << c.name;
        // The way back must be exact to the unit: 12345 becomes 123.45 mm and has to return as
        // 12345, so a conversion that lost a fraction and gave 12344 would fail.
        ExpectPaper(PaperInfoOf(layout), c.paper, c.name);
    }
}

TEST(PageSetup, ALayoutInInchesComesBackInHundredthsOfAMillimetre) {
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(1, 0.5, 0.75, 1.25), QPageLayout::Inch);
    // One inch is 2540 units: 8.5 by 11 inches give 21590 by 27940, and the margin of 0.75 gives
    // 1905.
    ExpectPaper(PaperInfoOf(letter), Paper(21590, 27940, {2540, 1270, 1905, 3175}), "Letter");
}

TEST(PageSetup, APaperWithoutASizeHasNoLayout) {
    // One side that is zero or negative is enough to make the layout invalid, even when the other
    // is good.
    EXPECT_FALSE(PageLayoutOf(Paper(0, 29700, {})).isValid());
    EXPECT_FALSE(PageLayoutOf(Paper(21000, -5, {})).isValid());
}

// The real dialog, answered with its own buttons.
QAbstractButton* DialogButton(QPageSetupDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box != nullptr ? box->button(which) : nullptr;
}

TEST(PageSetup, TheDialogOpensOnThePaperAndGivesBackWhatItShows) {
    // Wider than high, so the dialog has to open in landscape; losing the orientation would return
    // 21590 by 27940.
    const CPaperInfo letter = Paper(27940, 21590, {3170, 2540, 3170, 2540});
    test::WhenShown<QPageSetupDialog>([](QPageSetupDialog* dialog) {
        QAbstractButton* ok = DialogButton(dialog, QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    const std::optional<CPaperInfo> chosen = AskPageSetup(nullptr, letter);
    ASSERT_TRUE(chosen.has_value());
    ExpectPaper(*chosen, letter, "landscape Letter");
}

TEST(PageSetup, TurningThePageInTheDialogSwapsWidthAndHeight) {
    test::WhenShown<QPageSetupDialog>([](QPageSetupDialog* dialog) {
        // The radio button belongs to Qt's own dialog and is found by its object name there.
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_NE(landscape, nullptr);
        // On its round indicator: the button is wider than its text.
        QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(8, landscape->height() / 2));
        // Confirms that the click hit the indicator before the dialog is accepted.
        ASSERT_TRUE(landscape->isChecked());
        QTest::mouseClick(DialogButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const std::optional<CPaperInfo> chosen = AskPageSetup(nullptr, CPaperInfo());
    ASSERT_TRUE(chosen.has_value());
    // The default paper is upright A4, so 21000 by 29700 comes back with its sides exchanged.
    EXPECT_EQ(chosen->Size, (CSize{29700, 21000}));
}

TEST(PageSetup, CancellingTheDialogAnswersNothing) {
    test::WhenShown<QPageSetupDialog>([](QPageSetupDialog* dialog) {
        QTest::mouseClick(DialogButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // An empty result keeps cancelling apart from confirming an unchanged paper.
    EXPECT_FALSE(AskPageSetup(nullptr, CPaperInfo()).has_value());
}

}  // namespace
}  // namespace pagemoor::editor
