/*
 * Checks how errors become message boxes and how modal dialogs return their result. Errors thrown
 * in a guarded call or a connected handler end up in a replaceable box handler, which a recorder
 * fills in so that no real box blocks the run. The dialog tests queue their user action before the
 * modal call, because that call returns only once the dialog has ended.
 */
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "Dialogs.h"
#include "Errors.h"
#include "Events.h"

using namespace platform;

namespace {

// Collects the boxes shown during one test instead of showing them.
class BoxRecorder {
public:
    BoxRecorder() {
        // The handler keeps a pointer to this recorder and answers as if OK had been pressed.
        SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& r) {
            Boxes.push_back(r);
            return mrOk;
        });
    }
    // Without this, a box in a later test would call into a destroyed recorder.
    ~BoxRecorder() { SetMessageBoxHandlerForTesting({}); }
    std::vector<MessageBoxRequest> Boxes;
};

}  // namespace

// The last character alone decides: '5' (0x35) and ']' (0x5D) come after '.' (0x2E) and get a
// stop, while ')' (0x29) and a blank (0x20) come before it and get none. Empty text has no last
// character and stays empty.
TEST(ExceptionBox, FullStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"Vref allowed range is [500 .. 5100] mV", "Vref allowed range is [500 .. 5100] mV."},
        {"Factor allowed range is [0.01 .. 2.00]", "Factor allowed range is [0.01 .. 2.00]."},
        {"Value 5", "Value 5."},
        {"Done.", "Done."},
        {"Really?", "Really?."},   // '?' sorts after '.'
        {"Stop!", "Stop!"},        // '!' sorts before it
        {"(see above)", "(see above)"},
        {"ends in a blank ", "ends in a blank "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionBoxText(QString::fromLatin1(c.message)), QString::fromLatin1(c.shown)) << c.message;
    // Kept out of the table because a narrow literal may hold the degree sign as several bytes,
    // which fromLatin1 would read as separate characters.
    EXPECT_EQ(ExceptionBoxText(QStringLiteral("25 \u00b0C")), QStringLiteral("25 \u00b0C."));
}

TEST(ExceptionBox, HasTheTitleAStopIconAndTheMessage) {
    BoxRecorder recorder;
    ShowException("Internet explorer cannot be found on your system path");
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Caption, QStringLiteral("QBOX Kits"));
    EXPECT_EQ(recorder.Boxes[0].Icon, BoxIcon::Stop);
    EXPECT_EQ(recorder.Boxes[0].Text, QStringLiteral("Internet explorer cannot be found on your system path."));
}

TEST(RunGuarded, AnEscapingErrorReachesTheExceptionBox) {
    BoxRecorder recorder;
    RunGuarded([] { throw EConvertError("'x' is not a valid integer value"); });
    // A standard exception must give the same kind of box as the program's own type, and the call
    // before must have returned normally to get here.
    RunGuarded([] { throw std::runtime_error("disk full"); });
    bool ran = false;
    RunGuarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    // Still two boxes: the call that threw nothing added none.
    ASSERT_EQ(recorder.Boxes.size(), 2u);
    EXPECT_EQ(recorder.Boxes[0].Text, QStringLiteral("'x' is not a valid integer value."));
    EXPECT_EQ(recorder.Boxes[1].Text, QStringLiteral("disk full."));
}

TEST(RunGuarded, ConnectedHandlerErrorDoesNotLeaveTheSignal) {
    struct Receiver : QObject {
        void Click(QObject*) { throw Exception("Broken handler"); }
    } receiver;
    BoxRecorder recorder;
    QPushButton button;
    OnClick(&button, &receiver, &Receiver::Click);
    // Must return normally, as Qt does not support exceptions passing through its signal delivery.
    button.click();
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, QStringLiteral("Broken handler."));
}

TEST(ShowModal, CloseBoxGivesCancelAndButtonsGiveTheirResult) {
    QDialog dialog;
    QPushButton ok(QStringLiteral("OK"), &dialog);
    QPushButton cancel(QStringLiteral("Cancel"), &dialog);
    SetModalResult(&ok, &dialog, mrOk);
    SetModalResult(&cancel, &dialog, mrCancel);

    // Queued now and run by the dialog's own event loop; called directly, it would act before the
    // dialog is shown. The same dialog serves three runs, so an earlier result must not show
    // through in a later one.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    EXPECT_EQ(ShowModal(&dialog), mrCancel);
    QTimer::singleShot(0, &dialog, [&] { ok.click(); });
    EXPECT_EQ(ShowModal(&dialog), mrOk);
    QTimer::singleShot(0, &dialog, [&] { cancel.click(); });
    EXPECT_EQ(ShowModal(&dialog), mrCancel);
}

TEST(ShowModal, EscapePressesTheCancelButtonWithItsOwnResult) {
    QDialog dialog;
    QPushButton close(QStringLiteral("Close"), &dialog);
    // mrOk tells the two paths apart: closing the dialog without its button would give mrCancel.
    SetModalResult(&close, &dialog, mrOk);
    SetCancelButton(&dialog, &close);
    int clicks = 0;
    QObject::connect(&close, &QPushButton::clicked, [&] { ++clicks; });
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowModal(&dialog), mrOk);
    EXPECT_EQ(clicks, 1);
}

TEST(ShowModal, TimersOfOtherWindowsKeepTickingDuringTheRun) {
    QDialog dialog;
    QTimer ticker;
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Ends the run from the third tick; if the modal loop held back other timers, ShowModal
        // would never return.
        if (++ticks == 3) dialog.done(mrOk);
    });
    ticker.start(5);
    EXPECT_EQ(ShowModal(&dialog), mrOk);
    EXPECT_EQ(ticks, 3);
}
