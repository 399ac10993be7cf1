/*
 * Gives each kit test its own directory, an emulator in its start state, the emulator's clock and
 * a recorder for message boxes, and undoes this afterwards. Current directory, driver, emulator
 * and clock source belong to the whole process, so tests cannot share one process at the same
 * time. The fault functions change the emulator's state, and SampleThrough ticks a panel before,
 * during and after such a change and returns what it showed. The remaining helpers send keys to
 * widgets and check focus, pictures and layout without needing a visible window.
 */
#include "KitsTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <cstdint>
#include <dlfcn.h>

#include "Clock.h"
#include "EmulatorLog.h"
#include "I2cdriver.h"
#include "Pictures.h"
#include "QboxEmulator.h"
#include "Samplelog.h"

void KitsTest::SetUp() {
    // A fatal failure in SetUp keeps the test body from running, so no test writes its files into
    // the directory the suite was started from.
    ASSERT_TRUE(FDir.isValid());
    FSavedDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    // A test may leave the shared driver open. Closing it before the emulator is reset keeps a
    // handle to the old state out of the new test.
    I2CDriver::CloseDriver();
    qboxemu_reset();
    SetHidReadsFail(false);
    platform::clock::SetSteadySourceForTesting([] { return static_cast<std::int64_t>(qboxemu_now_us()); });
    kits::SampleLogCounters::ResetAllForTesting();
    // The handler answers OK at once, so code that waits for the user goes on. It holds a pointer
    // to this fixture, so TearDown has to remove it before the fixture is destroyed.
    platform::SetMessageBoxHandlerForTesting([this](const platform::MessageBoxRequest& request) {
        FBoxes.push_back(request);
        return platform::mrOk;
    });
}

void KitsTest::TearDown() {
    platform::SetMessageBoxHandlerForTesting({});
    platform::clock::ResetForTesting();
    platform::clock::SetSteadySourceForTesting(nullptr);
    I2CDriver::CloseDriver();
    // Leaves the temporary directory before FDir's destructor removes it; the next test then saves
    // a directory that still exists.
    QDir::setCurrent(FSavedDir);
}

void KitsTest::WriteFile(const char* name, const QByteArray& bytes) {
    QFile file(QString::fromLatin1(name));
    // A failed assertion ends only this function; the calling test records the failure and goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray KitsTest::ReadFile(const char* name) {
    QFile file(QString::fromLatin1(name));
    // A file that cannot be opened reads the same as an empty one. A test that cares about the
    // difference must check that the file exists.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::string KitsTest::TakeI2cLog() {
    std::string text = I2cLog();
    qboxemu_clear_logs();
    return text;
}

void SetHidReadsFail(bool fail) {
    // The suite's HID library, loaded by the device layer at start-up.
    static const auto set = [] {
        void* library = dlopen(QBOX_FAILING_HID_FILE, RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<void (*)(int)>(dlsym(library, "forwardinghid_set_reads_fail")) : nullptr;
    }();
    ASSERT_NE(set, nullptr) << "the suite runs on " << QBOX_FAILING_HID_FILE;
    set(fail ? 1 : 0);
}

::testing::AssertionResult KitsTest::OneBox(const char* text, std::optional<platform::BoxIcon> icon) const {
    // Comes first because the checks below read FBoxes[0]. Each check returns its own message, so
    // a failure names the first thing that differs.
    if (FBoxes.size() != 1) return ::testing::AssertionFailure() << FBoxes.size() << " boxes shown";
    const platform::MessageBoxRequest& box = FBoxes[0];
    if (box.Text != QString::fromUtf8(text))
        return ::testing::AssertionFailure() << "the box says \"" << box.Text.toStdString() << "\"";
    if (box.Caption != "QBOX Kits")
        return ::testing::AssertionFailure() << "the box's caption is \"" << box.Caption.toStdString() << "\"";
    // Without an icon argument the icon is not compared.
    if (icon && box.Icon != *icon)
        return ::testing::AssertionFailure() << "the box's icon is " << static_cast<int>(box.Icon);
    return ::testing::AssertionSuccess();
}

namespace faults {
// Plain functions without arguments, so the constexpr BoardFault constants can hold their
// addresses as Begin and End.
void Unplug() { qboxemu_unplug(); }
void Replug() { qboxemu_insert_board(0); }
void Silence() { qboxemu_set_silent(1); }
void Unsilence() { qboxemu_set_silent(0); }
void FailReads() { SetHidReadsFail(true); }
void MendReads() { SetHidReadsFail(false); }
void AnswerForAnotherPort() { qboxemu_set_answer_port_offset(1); }
void AnswerForThisPort() { qboxemu_set_answer_port_offset(0); }
void RemoveConverter() { qboxemu_set_max1236_present(0); }
void RestoreConverter() { qboxemu_set_max1236_present(1); }
}  // namespace faults

// The panel must already be running and must have a ConnectUSBLabel, or the lookup throws. The
// order of the steps matters: each reading belongs to the tick just before it.
FaultRun SampleThrough(kits::KitPanel& panel, const BoardFault& fault, const std::function<QString()>& shown) {
    const QLabel* connect = Label(panel, "ConnectUSBLabel");
    FaultRun run;
    panel.SampleTimerTimer(nullptr);
    run.Before = shown();
    fault.Begin();
    panel.SampleTimerTimer(nullptr);
    run.During1 = shown();
    panel.SampleTimerTimer(nullptr);  // an unplugged board is searched for again, in vain
    run.During2 = shown();
    // Both flags are taken before the fault ends, since the next tick may hide the label again.
    run.RunningInFault = panel.Running();
    run.ConnectShownInFault = !connect->isHidden();
    fault.End();
    // Cleared between the end of the fault and the next tick, so I2cAfter holds the traffic of the
    // recovery tick alone.
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    run.After = shown();
    run.ConnectShownAfter = !connect->isHidden();
    run.I2cAfter = I2cLog();
    qboxemu_clear_logs();
    return run;
}

// Run.Before is not checked here; a caller who relies on it has to compare it itself.
void ExpectNaThroughFault(const FaultRun& run, const QString& reading, const QString& na) {
    EXPECT_EQ(run.During1, na) << "the first tick in the fault";
    EXPECT_EQ(run.During2, na) << "the second tick in the fault";
    EXPECT_TRUE(run.RunningInFault);
    EXPECT_EQ(run.After, reading) << "the tick after the fault";
}

// sendEvent delivers at once, so the effects are there on return. The widget must outlive the key
// press, because the release goes to it too.
void KeyClick(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Only the widget for the chosen end is used; the other pointers are not touched.
void EndDialog(DialogEnd end, QAbstractButton* cancel, QAbstractButton* ok, QWidget* escapeIn, QWidget* enterIn) {
    switch (end) {
        case DialogEnd::CancelButton: cancel->click(); break;
        case DialogEnd::EscapeKey: KeyClick(escapeIn, Qt::Key_Escape); break;
        case DialogEnd::OkButton: ok->click(); break;
        case DialogEnd::EnterKey: KeyClick(enterIn, Qt::Key_Return); break;
    }
}

::testing::AssertionResult HasFocus(const QWidget& form, const char* name) {
    // Asks the form, not the application, so the answer does not depend on the form's window being
    // active.
    const QWidget* focus = form.focusWidget();
    if (!focus) return ::testing::AssertionFailure() << "nothing has the focus, not " << name;
    if (focus->objectName() != QString::fromLatin1(name))
        return ::testing::AssertionFailure() << focus->objectName().toStdString() << " has the focus, not " << name;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Shows(const QLabel* image, const char* picture, int width, int height) {
    // Compares pixels, not names. The picture is drawn at the label's own pixel ratio, because
    // images of different size are never equal.
    if (image->pixmap().toImage() == pictures::Picture(picture, width, height, image->devicePixelRatioF()).toImage())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << image->objectName().toStdString() << " does not show " << picture;
}

void CheckLayout(QWidget& form) {
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&form)) continue;
        const std::string name = w->objectName().toStdString();
        // Labels with word wrap are left out, as their text may take several lines and its full
        // width says nothing about the fit.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && !label->wordWrap()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << name;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The caption with room for the button's frame (its size hint has a minimum width).
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            // The ampersand only marks the shortcut: "&Run" is measured as "Run", plus 12 pixels.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 12, button->width()) << name;
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_LE(box->sizeHint().width(), box->width()) << name;
        }
        // Only direct children are compared, because geometry() is relative to the parent and a
        // child naturally lies over its own container.
        std::vector<const QWidget*> siblings;
        for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(&form) && !c->objectName().isEmpty() && !c->objectName().startsWith("qt_"))
                siblings.push_back(c);
        CheckApart(siblings);
    }
}

void CheckApart(const std::vector<const QWidget*>& controls,
                const std::function<bool(const QWidget*, const QWidget*)>& overlaid) {
    // Starting j at i + 1 visits each pair once, earlier control first, so `overlaid` must accept
    // a pair in that order. Rectangles that only touch pass: x 0 to 9 and x 10 to 19 share no
    // pixel.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (overlaid && overlaid(controls[i], controls[j])) continue;
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " and " << controls[j]->objectName().toStdString();
        }
}

::testing::AssertionResult ClearOfTheFooter(const QWidget& panel, const QWidget& control) {
    // The control's last pixel row in panel coordinates; the panel must be an ancestor of the
    // control. In a panel 136 high the limit is 120: a control 20 high at y 100 ends at 119 and
    // passes, at y 101 it ends at 120 and fails.
    const int bottom = control.mapTo(&panel, QPoint(0, control.height() - 1)).y();
    if (bottom < panel.height() - 16) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << control.objectName().toStdString() << " under the footer (bottom "
                                         << bottom << ", panel " << panel.height() << " high)";
}
