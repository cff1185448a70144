// The number edit whose typed value is pulled into its range, or turned by a modulus, at once.

#include "uikit/clamped_spin_box.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace pagemoor {
namespace {

struct TypedCase {
    int minimum;
    int maximum;
    int modulus;
    QString typed;
    QString shown;
};

TEST(ClampedSpinBox, TypedDigitsShowInRangeOrTurnedByTheModulus) {
    const TypedCase cases[] = {
        {0, 255, 0, "300", "255"}, {1, 67, 0, "0", "1"},
        {1, 67, 0, "500", "67"},   {0, 360, 360, "400", "40"},
        {0, 360, 360, "360", "0"}, {0, 360, 360, "359", "359"},
        {0, 360, 360, "720", "0"}, {0, 360, 360, "99999999999999999999", "279"},
        {0, 360, 0, "400", "360"}, {0, 360, 360, "", ""},
        {10, 793, 0, "5", "10"},   {0, 360, 360, "12a", "12"},
    };
    for (const TypedCase& c : cases) {
        CClampedSpinBox edit;
        edit.setRange(c.minimum, c.maximum);
        edit.SetModulus(c.modulus);
        edit.setValue(c.minimum);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.shown) << c.typed.toStdString() << " in " << c.minimum << ".."
                                        << c.maximum << " modulo " << c.modulus;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(edit.value(), c.shown.toInt()) << c.typed.toStdString();
        }
    }
}

// The arrows of an angle edit turn past the last degree to 0 in one change, so that whoever
// follows the edit never sees the whole turn; without a modulus they stop at the bound.
TEST(ClampedSpinBox, ArrowsTurnAnAngleEditPastItsLastDegree) {
    CClampedSpinBox angle;
    angle.setRange(0, 360);
    angle.SetModulus(360);
    angle.setValue(359);
    std::vector<int> seen;
    QObject::connect(&angle, &QSpinBox::valueChanged, [&](int value) { seen.push_back(value); });
    QTest::keyClick(&angle, Qt::Key_Up);
    EXPECT_EQ(angle.value(), 0);
    EXPECT_EQ(seen, std::vector<int>{0});
    QTest::keyClick(&angle, Qt::Key_Down);
    EXPECT_EQ(angle.value(), 0);
    EXPECT_EQ(angle.Reduced(725), 5);

    CClampedSpinBox plain;
    plain.setRange(0, 360);
    plain.setValue(359);
    QTest::keyClick(&plain, Qt::Key_Up);
    QTest::keyClick(&plain, Qt::Key_Up);
    EXPECT_EQ(plain.value(), 360);
    EXPECT_EQ(plain.Reduced(725), 725);
}

}  // namespace
}  // namespace pagemoor
