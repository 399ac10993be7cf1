// The pH calibration dialog on the emulated converter: the initial, buffer 7,
// 4 and 10 steps with their values, flags, buttons, labels and check images,
// cancelled and failing steps, the Auto boxes and the probe's temperature.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "Dialogs.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "Nernstvalues.h"
#include "PhTestSupport.h"
#include "QboxEmulator.h"
#include "SpinEdit.h"
#include "Tcalibrationprogressform.h"
#include "Thrvalues.h"
#include "Tphcalibrationform.h"
#include "Widgets.h"
#include "ui_Tcalibrationprogressform.h"
#include "ui_Tphcalibrationform.h"

namespace {

using phtest::SetElectrodeMillivolts;

// Runs the dialog against the emulated converter. The tests call the progress timer's handler
// themselves, so a run of 300 seconds takes no real time, and they read the results from FNernst,
// which the dialog writes through the pointer it was given.
class PhCalibrationTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
        FDialog = std::make_unique<TPhCalibrationForm>(nullptr, &FNernst, &FThermistor);
        // Sets the decimals of the response, slope, temperature and pH labels. The E0 label does
        // not follow it and shows whole millivolts.
        FDialog->FDisplayFormat = QStringLiteral("0.00");
    }
    void TearDown() override {
        // The dialog goes before the base class tears down the surroundings it was built in, the
        // reverse of SetUp.
        FDialog.reset();
        KitsTest::TearDown();
    }

    const Ui::TPhCalibrationForm& F() const { return FDialog->Form(); }

    // Clicks a step button; while the progress dialog of the step runs
    // modally, `drive` acts on it. Returns whether the progress dialog showed.
    bool Step(QPushButton* button, const std::function<void(TCalibrationProgressForm&)>& drive) {
        return Step([button] { button->click(); }, drive);
    }
    // The same for a step that `press` starts.
    bool Step(const std::function<void()>& press, const std::function<void(TCalibrationProgressForm&)>& drive) {
        // The press does not return while the progress dialog runs modally, so the test has to act
        // from inside that dialog's event loop. A timer of interval 0 fires there, looks for the
        // progress dialog among the children and hands it to `drive`. If the step ends without
        // opening one, as with no board, `shown` stays false.
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = FDialog->findChild<TCalibrationProgressForm*>();
            if (!progress || !progress->isVisible()) return;
            // Stopped before `drive` runs, so that events handled during `drive` can't start it a
            // second time.
            watch.stop();
            shown = true;
            drive(*progress);
        });
        watch.start();
        press();
        return shown;
    }

    // A timed step on a steady electrode potential, run to its end.
    bool Measured(QPushButton* button, double mv) {
        // The potential has to be set before the press, because the step samples it while it runs.
        SetElectrodeMillivolts(mv);
        return Step(button, [](TCalibrationProgressForm& p) {
            // Each call stands for one second of the run. The bound of 400 lies above the longest
            // time of 300, so a normal run ends by closing the dialog, and one that hangs still
            // leaves the loop. The returned bool tells only that the dialog appeared, not that the
            // step was completed.
            for (int tick = 0; tick < 400 && p.isVisible(); ++tick) p.ProgressTimerTimer(p.ProgressTimer);
        });
    }

    // The step's progress dialog cancelled after `ticks` ticks.
    bool Cancelled(QPushButton* button, double mv, int ticks) {
        SetElectrodeMillivolts(mv);
        return Step(button, [ticks](TCalibrationProgressForm& p) {
            for (int tick = 0; tick < ticks; ++tick) p.ProgressTimerTimer(p.ProgressTimer);
            p.Form().CancelButton->click();
        });
    }

    // Order of the parts: E0, response, slope, temperature, pH 4, pH 10. "N/A" stands for a value
    // that no step has given yet.
    std::string Labels() const {
        std::string s;
        for (QLabel* l : {F().E0Label, F().ResponseLabel, F().SlopeLabel, F().TemperatureLabel, F().Ph4Label,
                          F().Ph10Label})
            s += (s.empty() ? "" : " | ") + l->text().toStdString();
        return s;
    }

    // Visibility of the initial, one-, two- and three-point check images.
    std::string Checks() const {
        // Asks isHidden() and not isVisible(): most tests never show the dialog, and the children
        // of an unshown window all count as invisible, whatever was set on them.
        std::string s;
        for (QLabel* l : {F().InitialCheckImage, F().OnePointCheckImage, F().TwoPointCheckImage,
                          F().ThreePointCheckImage})
            s += l->isHidden() ? '-' : 'X';
        return s;
    }

    bool Buffers4And10Enabled() const {
        // Buffers 4 and 10 have to be released together, so a difference between them fails here
        // and the state of one can stand for both.
        EXPECT_EQ(F().Buffer4Button->isEnabled(), F().Buffer10Button->isEnabled());
        return F().Buffer4Button->isEnabled();
    }

    // The dialog keeps pointers to these two, so they are declared before it and outlive it.
    NernstValues FNernst;
    ThrValues FThermistor;
    std::unique_ptr<TPhCalibrationForm> FDialog;
};

TEST_F(PhCalibrationTest, StartsWithoutCompletedStepsAndShowsTheManualTemperature) {
    EXPECT_EQ(FDialog->windowTitle(), "Standardizing and calibrating the electrode");
    EXPECT_EQ(Labels(), "N/A | N/A | N/A | N/A | N/A | N/A");
    EXPECT_EQ(Checks(), "----");
    EXPECT_FALSE(Buffers4And10Enabled());
    EXPECT_TRUE(F().ConnectUSBLabel->isHidden());
    EXPECT_TRUE(F().TwoPointHintLabel->isHidden());
    EXPECT_FALSE(FDialog->IsCalibrated());
    const platform::CSpinEdit* spins[] = {F().InitialTimeSpinEdit, F().Buffer7TimeSpinEdit,
                                          F().Buffer4TimeSpinEdit, F().Buffer10TimeSpinEdit};
    const int seconds[] = {5, 30, 30, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spins[i]->Value(), seconds[i]);
        EXPECT_EQ(spins[i]->MinValue(), 2);
        EXPECT_EQ(spins[i]->MaxValue(), 300);
    }
    // The temperature is given in kelvin and shown in Celsius: 298.15 - 273.15 = 25.00. Setting it
    // completes no step, so the check images stay hidden.
    FDialog->SetManualTemperature(298.15);
    EXPECT_EQ(Labels(), "N/A | N/A | N/A | 25.00 C | N/A | N/A");
    EXPECT_EQ(Checks(), "----");
}

TEST_F(PhCalibrationTest, OpensWithTheFocusOnTheFirstStepsButton) {
    FDialog->show();
    // A widget gets the keyboard focus only in an active window, so the test has to activate the
    // dialog and wait for it before asking.
    QApplication::setActiveWindow(FDialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FDialog.get()));
    EXPECT_TRUE(HasFocus(*FDialog, "InitialCalibrationButton"));
}

// A time typed outside 2..300 and the step pressed by its shortcut, so that
// the time's edit keeps the focus and has not clamped it: the run takes the
// nearest limit, the edit shows it, and the step is done with its samples
// (the four steps of the worked example).
TEST_F(PhCalibrationTest, ATimeOutsideItsRangeRunsForTheNearestLimitAndTheEditShowsIt) {
    struct Case {
        const char* Typed;
        int Seconds;
        platform::CSpinEdit* Time;
        Qt::Key Shortcut;
        double Mean;  // the steady potential, the mean of the run
        const char* Checks;
    };
    // The order of the rows matters, since they share one dialog: buffers 4 and 10 are enabled
    // only once buffer 7 is done, and the check images add up from row to row.
    const Case cases[] = {
        {"0", 2, F().InitialTimeSpinEdit, Qt::Key_I, 2, "X---"},
        {"1", 2, F().Buffer7TimeSpinEdit, Qt::Key_7, 10, "XX--"},
        {"301", 300, F().Buffer4TimeSpinEdit, Qt::Key_4, 190, "XXX-"},
        {"-5", 2, F().Buffer10TimeSpinEdit, Qt::Key_0, -165, "XXXX"},
    };
    FDialog->SetManualTemperature(298.15);
    FDialog->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time->objectName().toStdString() + " " + c.Typed);
        QApplication::setActiveWindow(FDialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FDialog.get()));
        c.Time->setFocus();
        ASSERT_TRUE(c.Time->hasFocus());
        // Sets the text without leaving the edit, so the value outside the range is still there
        // when the shortcut starts the step.
        c.Time->SetText(QString::fromLatin1(c.Typed));
        SetElectrodeMillivolts(c.Mean);
        QString firstLabel, lastLabel;
        int maximum = 0;
        int ticks = 0;
        bool focusKept = false;
        bool ended = false;
        ASSERT_TRUE(Step(
            [&] {
                QTest::keyClick(c.Time, c.Shortcut, Qt::AltModifier);
                // The shortcut's click follows once the button has shown
                // itself pressed.
                EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }));
            },
            [&](TCalibrationProgressForm& p) {
                // Read while the run is on: a focus that had moved to the button would mean that
                // the edit had already had its chance to clamp the text.
                focusKept = FDialog->focusWidget() == c.Time;
                firstLabel = p.Form().ProgressLabel->text();
                maximum = p.Form().ProgressBar->maximum();
                while (p.isVisible() && ticks < 400) {
                    p.ProgressTimerTimer(p.ProgressTimer);
                    ++ticks;
                }
                lastLabel = p.Form().ProgressLabel->text();
                if (p.isVisible()) p.Form().CancelButton->click();  // a run that never ends
                // Releases the wait in the press function. It is set after a cancelled run as
                // well, so that a failing run does not also hold up the wait.
                ended = true;
            }));
        EXPECT_TRUE(focusKept);
        // One tick per second of the clamped time: "0" and "-5" both run for 2 ticks, "301" for
        // 300.
        EXPECT_EQ(ticks, c.Seconds);
        EXPECT_EQ(firstLabel, QStringLiteral("0/%1").arg(c.Seconds));
        EXPECT_EQ(lastLabel, QStringLiteral("%1/%1").arg(c.Seconds));
        EXPECT_EQ(maximum, c.Seconds);
        EXPECT_EQ(c.Time->Text(), QString::number(c.Seconds));
        EXPECT_EQ(Checks(), c.Checks);
    }
    EXPECT_EQ(FNernst.ZeroOffset, 2.0);
    // The same results as in the worked example with the default times, because on a steady
    // potential the length of the run does not change the mean.
    EXPECT_EQ(Labels(), "8 mV | 100.01% | 59.17mV/pH | 25.00 C | 3.92 | 9.92");
}

TEST_F(PhCalibrationTest, TheFourStepsOfTheWorkedExampleAndASecondInitialStep) {
    FDialog->SetManualTemperature(298.15);

    // The mean of 2 mV becomes the zero offset, and CalibrationE0 becomes its negative until
    // buffer 7 has been measured.
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 2));
    EXPECT_EQ(FNernst.ZeroOffset, 2.0);
    EXPECT_EQ(FNernst.CalibrationE0, -2.0);
    EXPECT_EQ(Checks(), "X---");
    EXPECT_EQ(Labels(), "N/A | N/A | N/A | 25.00 C | N/A | N/A");
    EXPECT_FALSE(Buffers4And10Enabled());

    // CalibrationE0 is the mean less the zero offset: 10 - 2 = 8. Only now can buffers 4 and 10 be
    // measured, as their slopes start from this value.
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    EXPECT_EQ(FNernst.CalibrationE0, 8.0);
    EXPECT_EQ(Checks(), "XX--");
    EXPECT_EQ(Labels(), "8 mV | N/A | N/A | 25.00 C | N/A | N/A");
    EXPECT_TRUE(Buffers4And10Enabled());
    EXPECT_FALSE(FDialog->IsCalibrated());

    // Slope (190 - 8) / 3 = 60.667 mV/pH, which is 102.547% of the theoretical 59.160 at 25 C. The
    // pH label uses the theoretical slope, not the measured one: 7 - 182 / 59.160 = 3.92.
    ASSERT_TRUE(Measured(F().Buffer4Button, 190));
    EXPECT_EQ(Checks(), "XXX-");
    EXPECT_EQ(Labels(), "8 mV | 102.55% | 60.67mV/pH | 25.00 C | 3.92 | N/A");
    EXPECT_NEAR(FDialog->FResponse, 102.547, 5e-4);
    EXPECT_FALSE(F().TwoPointHintLabel->isHidden());
    EXPECT_TRUE(FDialog->IsCalibrated());

    // The slope of this side is (8 + 165) / 3 = 57.667, and the label shows the mean of both
    // sides, (60.667 + 57.667) / 2 = 59.167, or 100.011%. The pH is 7 + 173 / 59.160 = 9.92.
    ASSERT_TRUE(Measured(F().Buffer10Button, -165));
    EXPECT_EQ(Checks(), "XXXX");
    EXPECT_EQ(Labels(), "8 mV | 100.01% | 59.17mV/pH | 25.00 C | 3.92 | 9.92");
    EXPECT_NEAR(FDialog->FResponse, 100.011, 5e-4);
    EXPECT_EQ(FNernst.CalibrationE0, 8.0);  // the buffer steps write no value of the panel

    const double response = FDialog->FResponse;
    // A new zero offset makes the buffer steps outdated, so the labels, check images and buttons
    // go back to the state after a first initial step.
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 3));
    EXPECT_EQ(FNernst.ZeroOffset, 3.0);
    EXPECT_EQ(FNernst.CalibrationE0, -3.0);
    EXPECT_EQ(Checks(), "X---");
    EXPECT_EQ(Labels(), "N/A | N/A | N/A | 25.00 C | N/A | N/A");
    EXPECT_TRUE(F().TwoPointHintLabel->isHidden());
    EXPECT_FALSE(Buffers4And10Enabled());
    EXPECT_FALSE(FDialog->IsCalibrated());
    // The response keeps its last number although no calibration is in force, so it has a meaning
    // only together with IsCalibrated().
    EXPECT_EQ(FDialog->FResponse, response);
}

TEST_F(PhCalibrationTest, BufferSevenAloneUsesTheEarlierZeroOffsetAndTruncatesE0) {
    FNernst.ZeroOffset = 7.9;  // from an earlier run of the dialog
    FDialog->SetManualTemperature(298.15);
    ASSERT_TRUE(Measured(F().Buffer7Button, 0));
    EXPECT_DOUBLE_EQ(FNernst.CalibrationE0, -7.9);
    // CalibrationE0 keeps the fraction of 0 - 7.9; only the label cuts it off, towards zero, so it
    // shows -7 and not -8.
    EXPECT_EQ(F().E0Label->text(), "-7 mV");
    EXPECT_EQ(Checks(), "-X--");

    // A buffer 4 mean equal to CalibrationE0 (-8, since readings are whole
    // counts): a measured slope of 0.
    FNernst.ZeroOffset = 8;
    ASSERT_TRUE(Measured(F().Buffer7Button, 0));
    ASSERT_TRUE(Measured(F().Buffer4Button, -8));
    // The slope is (-8 + 8) / 3 = 0. The step still counts as done and shows 0.00%, but the pH
    // label stays at N/A.
    EXPECT_EQ(Labels(), "-8 mV | 0.00% | 0.00mV/pH | 25.00 C | N/A | N/A");
    EXPECT_EQ(Checks(), "-XX-");
}

TEST_F(PhCalibrationTest, ACancelledStepChangesNothing) {
    FDialog->SetManualTemperature(298.15);
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 2));
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    const std::string labels = Labels();

    // After some samples of each step.
    ASSERT_TRUE(Cancelled(F().InitialCalibrationButton, 50, 4));
    // Thirty ticks are the whole default time of buffer 7, so Cancel comes right after the last
    // sample and still has to win. The buffer 4 step below is cancelled one tick before its end.
    ASSERT_TRUE(Cancelled(F().Buffer7Button, 50, 30));
    ASSERT_TRUE(Cancelled(F().Buffer4Button, 190, 29));
    EXPECT_EQ(FNernst.ZeroOffset, 2.0);
    EXPECT_EQ(FNernst.CalibrationE0, 8.0);
    EXPECT_EQ(Labels(), labels);
    EXPECT_EQ(Checks(), "XX--");
    EXPECT_TRUE(Buffers4And10Enabled());
    EXPECT_FALSE(FDialog->IsCalibrated());
    EXPECT_TRUE(F().ConnectUSBLabel->isHidden());
}

TEST_F(PhCalibrationTest, AutoBoxesDisableTheirTimeAndRunTheStepAutomatically) {
    QCheckBox* boxes[] = {F().InitialAutoCheckBox, F().Buffer7AutoCheckBox, F().Buffer4AutoCheckBox,
                          F().Buffer10AutoCheckBox};
    platform::CSpinEdit* spins[] = {F().InitialTimeSpinEdit, F().Buffer7TimeSpinEdit, F().Buffer4TimeSpinEdit,
                                    F().Buffer10TimeSpinEdit};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(boxes[i]->isChecked());
        boxes[i]->click();
        EXPECT_FALSE(spins[i]->isEnabled());
        // The boxes are ticked from first to last, so after box i the times up to i are disabled
        // and the later ones still enabled: each box acts on its own time only.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(spins[j]->isEnabled(), j > i);
    }
    F().Buffer10AutoCheckBox->click();
    EXPECT_TRUE(F().Buffer10TimeSpinEdit->isEnabled());

    FDialog->SetManualTemperature(298.15);
    SetElectrodeMillivolts(-20);
    int ticks = 0;
    bool automatic = false;
    ASSERT_TRUE(Step(F().InitialCalibrationButton, [&](TCalibrationProgressForm& p) {
        // Noted while the progress dialog is open, and checked only after the step has returned.
        automatic = !p.Form().AutomaticStabilizationPanel->isHidden();
        while (p.isVisible() && ticks < 200) {
            p.ProgressTimerTimer(p.ProgressTimer);
            ++ticks;
        }
    }));
    EXPECT_TRUE(automatic);
    EXPECT_EQ(ticks, 20);  // ten steady samples
    EXPECT_EQ(FNernst.ZeroOffset, -20.0);
}

TEST_F(PhCalibrationTest, InAtcModeTheTemperatureComesFromTheProbe) {
    // No manual temperature is set in this test, so the steps read the probe. The format with one
    // decimal shows in the four labels checked below.
    FDialog->FDisplayFormat = QStringLiteral("0.0");
    phtest::SetProbeMillivolts(2500);  // 298.1497 K with the probe's defaults
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 2));
    EXPECT_EQ(F().TemperatureLabel->text(), "25.0 C");
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    // Changed between two steps to show that each step reads the probe anew. The measured slope
    // stays (190 - 8) / 3 = 60.667; only the theoretical slope, and with it the response and the
    // pH, follows the temperature.
    phtest::SetProbeMillivolts(1000);  // 40 kOhm: 269.222 K, slope 53.420 mV/pH
    ASSERT_TRUE(Measured(F().Buffer4Button, 190));
    EXPECT_EQ(F().TemperatureLabel->text(), "-3.9 C");
    EXPECT_EQ(F().SlopeLabel->text(), "60.7mV/pH");
    EXPECT_EQ(F().ResponseLabel->text(), "113.6%");  // 60.667 / 53.420
    EXPECT_EQ(F().Ph4Label->text(), "3.6");          // 7 - 182 / 53.420
}

TEST_F(PhCalibrationTest, NoBoardShowsTheConnectLabelUntilAStepStartsAgain) {
    FDialog->SetManualTemperature(298.15);
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 2));
    qboxemu_unplug();
    // Closes the driver as well, so that the next step has to look for the board again and finds
    // none. It then ends without opening the progress dialog, which is why Measured returns false.
    I2CDriver::CloseDriver();
    EXPECT_FALSE(Measured(F().Buffer7Button, 10));
    EXPECT_FALSE(F().ConnectUSBLabel->isHidden());
    EXPECT_EQ(F().ConnectUSBLabel->text(), "Please connect the QBOX cable");
    EXPECT_EQ(Checks(), "X---");
    EXPECT_EQ(FNernst.CalibrationE0, -2.0);

    qboxemu_insert_board(0);
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    EXPECT_TRUE(F().ConnectUSBLabel->isHidden());
    // 10 - 2 = 8: the zero offset measured before the board was pulled out is still used, and the
    // step finds the new board without any help from the test.
    EXPECT_EQ(FNernst.CalibrationE0, 8.0);
}

TEST_F(PhCalibrationTest, ABoardPulledOutDuringAStepLeavesTheStepUndoneAndTheDialogCancels) {
    FDialog->SetManualTemperature(298.15);
    ASSERT_TRUE(Measured(F().InitialCalibrationButton, 2));
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    // Both ways out after the loss are tried, Cancel and letting the run go on, and both have to
    // leave the same state. Buffer 4 stays undone, so the second pass can start from the same
    // point.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        SetElectrodeMillivolts(190);
        ASSERT_TRUE(Step(F().Buffer4Button, [cancel](TCalibrationProgressForm& p) {
            // 14 ticks with the board and 4 without stay below the 30 seconds of the step, so the
            // run is still open when the two ways part. The further 40 ticks then go well past its
            // end.
            for (int tick = 0; tick < 14; ++tick) p.ProgressTimerTimer(p.ProgressTimer);
            qboxemu_unplug();
            for (int tick = 0; tick < 4; ++tick) p.ProgressTimerTimer(p.ProgressTimer);
            if (cancel)
                p.Form().CancelButton->click();
            else
                for (int tick = 0; tick < 40 && p.isVisible(); ++tick) p.ProgressTimerTimer(p.ProgressTimer);
        }));
        EXPECT_FALSE(FDialog->IsCalibrated());
        EXPECT_EQ(Checks(), "XX--");
        EXPECT_EQ(Labels(), "8 mV | N/A | N/A | 25.00 C | N/A | N/A");
        EXPECT_FALSE(F().ConnectUSBLabel->isHidden());
        qboxemu_insert_board(0);
    }
}

TEST_F(PhCalibrationTest, AZeroTheoreticalSlopeNeverMarksABufferStepDone) {
    // The theoretical slope is proportional to the temperature in kelvin, so it is 0 here and a
    // response in percent of it would need a division by 0. Buffer 7 needs no slope and is still
    // marked done, with 10 - 0 = 10 mV.
    FDialog->SetManualTemperature(0);  // 0 K
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    ASSERT_TRUE(Measured(F().Buffer4Button, 190));
    ASSERT_TRUE(Measured(F().Buffer10Button, -165));
    EXPECT_FALSE(FDialog->IsCalibrated());
    EXPECT_EQ(Checks(), "-X--");
    EXPECT_EQ(Labels(), "10 mV | N/A | N/A | -273.15 C | N/A | N/A");
    EXPECT_EQ(FDialog->FResponse, 0.0);
}

TEST_F(PhCalibrationTest, CloseAndEscapeEndTheDialogWithTheValuesWrittenSoFar) {
    FDialog->SetManualTemperature(298.15);
    ASSERT_TRUE(Measured(F().Buffer7Button, 10));
    for (bool escape : {false, true}) {
        // The same dialog is opened again for the second way of closing it, so closing must not
        // use it up.
        FDialog->show();
        if (escape) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent to a button, not to the dialog: the button does not use Escape, so the key is
            // passed up to the dialog, as when a user presses it there.
            QApplication::sendEvent(F().Buffer4Button, &press);
        } else {
            F().CloseButton->click();
        }
        EXPECT_FALSE(FDialog->isVisible()) << escape;
        EXPECT_EQ(FDialog->result(), platform::mrCancel) << escape;
    }
    // The step wrote its value when it ended, so the mrCancel result does not mean that the values
    // are unchanged.
    EXPECT_EQ(FNernst.CalibrationE0, 10.0);
}

}  // namespace
