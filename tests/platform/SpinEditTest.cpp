/*
 * Drives the spin box through its text, its value, its steps and the keyboard, starting each test
 * at 5 in a range of 1 to 10. The text is what is stored and the value is read from it, so the two
 * can disagree with the range while the user types. Limits are enforced when a value is set or
 * stepped, or when the focus leaves.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "SpinEdit.h"

using platform::CSpinEdit;

namespace {

struct SpinFixture : ::testing::Test {
    void SetUp() override {
        // Limits come first, since SetValue clamps to those in force at the time.
        spin.SetMinValue(1);
        spin.SetMaxValue(10);
        spin.SetValue(5);
    }
    CSpinEdit spin;
};

}  // namespace

TEST_F(SpinFixture, ValueReadsTheTextAndANonIntegerAsTheMinimum) {
    spin.SetText("7");
    EXPECT_EQ(spin.Value(), 7);
    // The last text is an integer too large for int, so it counts as no integer and gives the
    // minimum 1, not the maximum 10.
    for (const char* text : {"", "-", "abc", "3.5", "99999999999"}) {
        spin.SetText(QString::fromLatin1(text));
        EXPECT_EQ(spin.Value(), 1) << text;
    }
}

TEST_F(SpinFixture, OutOfRangeTextStaysUntilFocusIsLost) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    spin.setParent(&window);
    layout->addWidget(&spin);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    spin.setFocus();
    ASSERT_TRUE(spin.hasFocus());

    spin.SetText("25");
    EXPECT_EQ(spin.Value(), 25);  // no clamping while it has the focus
    other->setFocus();
    EXPECT_EQ(spin.Text(), QStringLiteral("10"));
    EXPECT_EQ(spin.Value(), 10);

    // Text within the range, or no integer at all, is left as typed and
    // raises no change.
    for (const char* text : {"x", "007"}) {
        spin.setFocus();
        spin.SetText(QString::fromLatin1(text));
        int changes = 0;
        // Connected after the text is set, so only a change made by losing the focus is counted.
        QObject::connect(&spin, &CSpinEdit::Changed, &spin, [&changes] { ++changes; });
        other->setFocus();
        EXPECT_EQ(spin.Text(), QString::fromLatin1(text));
        EXPECT_EQ(changes, 0) << text;
        // The lambda refers to this pass's counter, which is gone in the next pass.
        QObject::disconnect(&spin, &CSpinEdit::Changed, &spin, nullptr);
    }
    EXPECT_EQ(spin.Value(), 7);
    // The spin box is a member of the fixture; left as a child, it would be deleted by the window
    // and then destroyed again.
    spin.setParent(nullptr);
}

TEST_F(SpinFixture, SetValueClampsAndStepsUseTheIncrement) {
    spin.SetValue(40);
    EXPECT_EQ(spin.Text(), QStringLiteral("10"));
    spin.SetValue(-3);
    EXPECT_EQ(spin.Text(), QStringLiteral("1"));

    spin.SetIncrement(3);
    // With steps of 3: 5 goes to 8, then 11 is clamped to 10, and two steps down give 4.
    spin.SetValue(5);
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 8);
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 10);
    spin.stepBy(-2);
    EXPECT_EQ(spin.Value(), 4);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 7);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.Value(), 4);
}

TEST_F(SpinFixture, ChangedFiresOnEveryDifferentText) {
    int changes = 0;
    QObject::connect(&spin, &CSpinEdit::Changed, [&] { ++changes; });
    spin.SetText("6");
    spin.SetText("6");
    spin.SetValue(7);
    // "5" to "6" and "6" to "7" count; setting "6" again does not.
    EXPECT_EQ(changes, 2);
}

TEST_F(SpinFixture, TypingAdmitsOnlyAnInteger) {
    spin.SetText("");
    // The letter and the point are dropped as typed, while -12 stays although it is below the
    // minimum.
    QTest::keyClicks(&spin, "-1a2.");
    EXPECT_EQ(spin.Text(), QStringLiteral("-12"));
}
