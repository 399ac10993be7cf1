/*
 * Connects one recording receiver to each kind of input widget in turn, changes the widget from
 * code and compares the senders recorded. A call that changes nothing must record nothing. A
 * second test lets the handler throw and checks that the message reaches the box while the edit
 * keeps its new text.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "Dialogs.h"
#include "Errors.h"
#include "Events.h"
#include "SpinEdit.h"

using namespace platform;

namespace {

// Records which handler ran, in order.
struct Receiver : QObject {
    std::vector<QObject*> Calls;
    void Handler(QObject* sender) { Calls.push_back(sender); }
    void Failing(QObject*) { throw Exception("'x' is not a valid integer value"); }
    // Counts and empties in one step, so the next check starts from zero; after a direct
    // comparison of Calls the test has to clear it itself.
    size_t Take() {
        const size_t n = Calls.size();
        Calls.clear();
        return n;
    }
};

}  // namespace

// Changes made from code run the same handlers as the user's input would,
// except a combo box selection, which runs nothing unless the user makes it.
TEST(Events, ChangesFromCodeRunTheHandlersOfUserInput) {
    Receiver r;
    QWidget window;
    // Both buttons share a parent, which makes them exclusive: checking one unchecks the other.
    auto* volts = new QRadioButton(&window);
    auto* millivolts = new QRadioButton(&window);
    OnRadioClick(volts, &r, &Receiver::Handler);
    OnRadioClick(millivolts, &r, &Receiver::Handler);
    volts->setChecked(true);
    EXPECT_EQ(r.Calls, std::vector<QObject*>{volts});
    r.Calls.clear();
    volts->setChecked(true);  // already checked: nothing
    EXPECT_EQ(r.Take(), 0u);
    millivolts->setChecked(true);  // the one unchecked by it runs nothing
    EXPECT_EQ(r.Calls, std::vector<QObject*>{millivolts});
    r.Calls.clear();

    QCheckBox log;
    OnCheckClick(&log, &r, &Receiver::Handler);
    log.setChecked(true);
    log.setChecked(false);
    // The third call finds the box already unchecked, so three calls make two changes.
    log.setChecked(false);
    EXPECT_EQ(r.Take(), 2u);

    QLineEdit edit(QStringLiteral("500"));
    OnChange(&edit, &r, &Receiver::Handler);
    edit.setText(QStringLiteral("500"));
    EXPECT_EQ(r.Take(), 0u);
    edit.setText(QStringLiteral("5100"));
    EXPECT_EQ(r.Calls, std::vector<QObject*>{&edit});
    r.Calls.clear();

    CSpinEdit spin;
    OnSpinChange(&spin, &r, &Receiver::Handler);
    spin.SetValue(spin.Value());
    EXPECT_EQ(r.Take(), 0u);
    // Steps from the current value rather than a fixed one, which needs no knowledge of the
    // starting value, only room for one more below the maximum.
    spin.SetValue(spin.Value() + 1);
    EXPECT_EQ(r.Calls, std::vector<QObject*>{&spin});
    r.Calls.clear();

    QComboBox combo;
    combo.addItems({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("10")});
    OnComboChange(&combo, &r, &Receiver::Handler);
    combo.setCurrentIndex(2);
    // Leaves the selection on the first item, so that the Down key below moves it to index 1.
    combo.setCurrentIndex(0);
    EXPECT_EQ(r.Take(), 0u);
    QTest::keyClick(&combo, Qt::Key_Down);  // the user picks the next item
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(r.Calls, std::vector<QObject*>{&combo});
}

TEST(Events, AnErrorInAChangeHandlerReachesTheBoxAndTheChangeStays) {
    std::vector<QString> boxes;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
        boxes.push_back(request.Text);
        return mrOk;
    });
    Receiver r;
    QLineEdit edit;
    OnChange(&edit, &r, &Receiver::Failing);
    edit.setText(QStringLiteral("x"));
    // The handler refers to the local list, so it has to be removed before the test ends.
    SetMessageBoxHandlerForTesting({});
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("'x' is not a valid integer value.")});
    // The text had changed before the handler ran, and its error does not undo that.
    EXPECT_EQ(edit.text(), QStringLiteral("x"));
}
