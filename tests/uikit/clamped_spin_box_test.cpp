// The number edit whose typed value is pulled into its range, or turned by a modulus, at once.

#include "uikit/clamped_spin_box.h"

#include <QTest>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pagemoor
