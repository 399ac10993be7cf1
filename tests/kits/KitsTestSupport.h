// A fresh temporary current directory, an emulator in its start state (no
// board unless a test inserts one), every panel class's log counters at their
// start values, and message boxes recorded instead of shown. The steady clock
// reads the emulator's clock, which follows the real monotonic clock until a
// test turns on virtual time (qboxemu_set_virtual_time(1)): then bounded waits
// are counted on the emulator and nothing waits in real time.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Kitpanel.h"
#include "SpinEdit.h"

class KitsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file of the current directory.
    static void WriteFile(const char* name, const QByteArray& bytes);
    static QByteArray ReadFile(const char* name);
    // The emulator's I2C log as text, cleared afterwards.
    static std::string TakeI2cLog();

    // Exactly one message box was shown, with this text and the program's
    // caption (and this icon, where given).
    ::testing::AssertionResult OneBox(const char* text, std::optional<platform::BoxIcon> icon = {}) const;

    QTemporaryDir FDir;
    QString FSavedDir;
    std::vector<platform::MessageBoxRequest> FBoxes;
};

// Every HID read fails (-1) while writes still reach the board.
void SetHidReadsFail(bool fail);

// A board or chip that stops answering mid-run, and what ends the fault.
struct BoardFault {
    const char* Name;
    void (*Begin)();
    void (*End)();
};

namespace faults {
void Unplug();
void Replug();  // the board inserted again at index 0
void Silence();
void Unsilence();
void FailReads();
void MendReads();
void AnswerForAnotherPort();
void AnswerForThisPort();
void RemoveConverter();
void RestoreConverter();

inline constexpr BoardFault Unplugged{"unplugged", Unplug, Replug};
inline constexpr BoardFault Silent{"silent", Silence, Unsilence};
inline constexpr BoardFault FailingReads{"failing reads", FailReads, MendReads};
inline constexpr BoardFault OtherPort{"answers for another port", AnswerForAnotherPort, AnswerForThisPort};
inline constexpr BoardFault AbsentConverter{"absent converter", RemoveConverter, RestoreConverter};
}  // namespace faults

// A running panel sampled through a fault: one tick before it, two while it
// lasts, one after it ends, with what `shown` reads after each tick.
struct FaultRun {
    QString Before, During1, During2, After;
    bool RunningInFault = false;       // the panel still ran after the ticks in the fault
    bool ConnectShownInFault = false;  // the connect label showed then
    bool ConnectShownAfter = false;
    std::string I2cAfter;  // the I2C traffic of the tick after the fault
};
FaultRun SampleThrough(kits::KitPanel& panel, const BoardFault& fault, const std::function<QString()>& shown);
// Both ticks in the fault showed `na` and the panel ran on; the tick after it
// showed `reading` again.
void ExpectNaThroughFault(const FaultRun& run, const QString& reading, const QString& na = QStringLiteral("N/A"));

// A key pressed and released in the widget, delivered as the window system would.
void KeyClick(QWidget* widget, int key);

// The four ways a dialog ends: its Cancel and OK buttons, Escape and Return.
enum class DialogEnd { CancelButton, EscapeKey, OkButton, EnterKey };
inline constexpr DialogEnd DialogEnds[] = {DialogEnd::CancelButton, DialogEnd::EscapeKey, DialogEnd::OkButton,
                                           DialogEnd::EnterKey};
inline bool EndsWithOk(DialogEnd end) { return end == DialogEnd::OkButton || end == DialogEnd::EnterKey; }
// Ends a dialog the given way; the keys go to the widgets named.
void EndDialog(DialogEnd end, QAbstractButton* cancel, QAbstractButton* ok, QWidget* escapeIn, QWidget* enterIn);

// The form's focus is on the control of that object name.
::testing::AssertionResult HasFocus(const QWidget& form, const char* name);

// The label shows the picture, drawn at the label's pixel ratio.
::testing::AssertionResult Shows(const QLabel* image, const char* picture, int width = 32, int height = 32);

// Every caption fits its control at the program's font, and no two visible
// named controls of one container overlap.
void CheckLayout(QWidget& form);

// No two of the controls overlap, apart from the pairs `overlaid` allows.
void CheckApart(const std::vector<const QWidget*>& controls,
                const std::function<bool(const QWidget*, const QWidget*)>& overlaid = {});

// The control ends above the lowest 16 pixels of the panel, which the main
// window's footer covers.
::testing::AssertionResult ClearOfTheFooter(const QWidget& panel, const QWidget& control);

// The control of a form by its object name, as the form file names it; the
// test fails (and stops) when the form has no such control.
template <class T>
T* Child(const QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        ADD_FAILURE() << form.metaObject()->className() << " has no " << name;
        throw std::runtime_error(name);
    }
    return child;
}

inline QAbstractButton* Button(const QWidget& form, const char* name) { return Child<QAbstractButton>(form, name); }
inline QLabel* Label(const QWidget& form, const char* name) { return Child<QLabel>(form, name); }
inline QCheckBox* Check(const QWidget& form, const char* name) { return Child<QCheckBox>(form, name); }
inline QRadioButton* Radio(const QWidget& form, const char* name) { return Child<QRadioButton>(form, name); }
inline platform::CSpinEdit* Spin(const QWidget& form, const char* name) {
    return Child<platform::CSpinEdit>(form, name);
}
