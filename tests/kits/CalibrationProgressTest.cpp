// The calibration progress dialog on the emulated converter: the timed and
// automatic schedules, the stabilisation test with its gauge, the means it
// hands back, Cancel, and a board that is absent or goes away.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "Dialogs.h"
#include "Gauge.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "PhTestSupport.h"
#include "QboxEmulator.h"
#include "Tcalibrationprogressform.h"
#include "Widgets.h"
#include "ui_Tcalibrationprogressform.h"

namespace {

using phtest::SetElectrodeMillivolts;

class CalibrationProgressTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
    }

    // Ticks until the dialog has a result or `limit` ticks passed; before each
    // tick `reading` gives the electrode's millivolts for that tick number.
    static int TickUntilDone(TCalibrationProgressForm& dialog, int limit,
                             const std::function<double(int)>& reading = {}) {
        // Returns the number of the tick that ended the run, counted from 1 for each call, or 0
        // when the limit passed without a result. The result is tested after the tick, so a dialog
        // that is already finished gives 1.
        for (int tick = 1; tick <= limit; ++tick) {
            // An empty function leaves the electrode at the voltage set before the call.
            if (reading) SetElectrodeMillivolts(reading(tick));
            dialog.ProgressTimerTimer(dialog.ProgressTimer);
            if (dialog.result() != platform::mrNone) return tick;
        }
        return 0;
    }
};

TEST_F(CalibrationProgressTest, TimedRunsSampleTheLastTwentySecondsAndEndWithOkAtTheirTime) {
    struct Case {
        int seconds;
        int samples;
        const char* lastLabel;
    };
    // Samples fall on even ticks within the last 20 seconds. A run of 25 takes them at 6, 8, ...,
    // 24, which makes ten; a run of 5 only at 2 and 4. The label changes only on even ticks, so a
    // run of 25 ends with 24/25 although its last tick is the 25th.
    for (const Case c : {Case{30, 10, "30/30"}, Case{25, 10, "24/25"}, Case{5, 2, "4/5"}, Case{3, 1, "2/3"},
                         Case{2, 1, "2/2"}}) {
        SCOPED_TRACE(c.seconds);
        SetElectrodeMillivolts(120);
        TCalibrationProgressForm dialog(nullptr);
        const auto& f = dialog.Form();
        ASSERT_TRUE(dialog.Start(c.seconds, false, false));
        EXPECT_EQ(f.ProgressLabel->text().toStdString(), "0/" + std::to_string(c.seconds));
        EXPECT_EQ(f.ProgressBar->maximum(), c.seconds);
        EXPECT_FALSE(f.ProgressPanel->isHidden());
        EXPECT_TRUE(f.AutomaticStabilizationPanel->isHidden());
        // Without the probe one set-up serves the whole run: Start sends it and the samples only
        // read.
        EXPECT_EQ(phtest::DifferentialSetups(TakeI2cLog()), 1);

        EXPECT_EQ(TickUntilDone(dialog, 400), c.seconds);
        EXPECT_EQ(dialog.result(), platform::mrOk);
        EXPECT_EQ(dialog.SampleCount(), c.samples);
        EXPECT_EQ(f.ProgressLabel->text(), c.lastLabel);
        const std::string log = TakeI2cLog();
        EXPECT_EQ(phtest::Reads(log), c.samples);
        EXPECT_EQ(phtest::DifferentialSetups(log), 0);  // the set-up of Start holds
        // -1 is no expected result, so the checks below show that both values were written.
        // Without the probe the second one is 0.
        double ph = -1;
        double thr = -1;
        ASSERT_TRUE(dialog.GetResults(ph, thr));
        EXPECT_EQ(ph, 120.0);
        EXPECT_EQ(thr, 0.0);
    }
}

TEST_F(CalibrationProgressTest, ThirtySecondsSampleOnTheEvenTicksFromTwelve) {
    // Readings that rise with the ticks reveal a shifted window: sampling at 10 to 28 would give a
    // mean of 19 instead of 21.
    TCalibrationProgressForm dialog(nullptr);
    ASSERT_TRUE(dialog.Start(30, false, false));
    // Each tick's reading is its number: the samples of ticks 12, 14, ..., 30 average 21.
    EXPECT_EQ(TickUntilDone(dialog, 40, [](int tick) { return tick; }), 30);
    EXPECT_EQ(dialog.Form().ProgressBar->value(), 30);
    double ph = 0;
    double thr = 0;
    ASSERT_TRUE(dialog.GetResults(ph, thr));
    EXPECT_EQ(ph, 21.0);
}

TEST_F(CalibrationProgressTest, TheProbeIsReadWithEverySampleInAtcMode) {
    SetElectrodeMillivolts(-177);
    phtest::SetProbeMillivolts(2500);
    TCalibrationProgressForm dialog(nullptr);
    ASSERT_TRUE(dialog.Start(5, true, false));
    EXPECT_EQ(TakeI2cLog(), "");  // with the probe, Start leaves the converter alone
    EXPECT_EQ(TickUntilDone(dialog, 10), 5);
    const std::string log = TakeI2cLog();
    // Electrode and probe need different converter bytes, so each sample sets up and reads twice.
    // Five seconds give two samples, at ticks 2 and 4, hence two set-ups of either kind and four
    // reads.
    EXPECT_EQ(phtest::Count(log, "S 68+ D6+ 04+ P S 69+ r"), 2);
    EXPECT_EQ(phtest::Count(log, "S 68+ D2+ 67+ P S 69+ r"), 2);
    EXPECT_EQ(phtest::Reads(log), 4);
    double ph = 0;
    double thr = 0;
    ASSERT_TRUE(dialog.GetResults(ph, thr));
    EXPECT_EQ(ph, -177.0);
    EXPECT_EQ(thr, 2500.0);
}

TEST_F(CalibrationProgressTest, AutomaticRunsEndWhenStableOrAfterTwoMinutes) {
    struct Case {
        const char* name;
        std::function<double(int)> reading;
        int endTick;
        int samples;
        int gauge;
        double mean;
    };
    // The readings change with the sample, not the tick: ticks 2, 6, 10 give the first value and
    // ticks 4, 8, 12 the second. The test for stability starts at the tenth sample, tick 20, and
    // the time-out comes at tick 120 with 60 samples. In the fourth case ten zeros keep the mean
    // at 0 until sample 11 makes it -5 / 11, which ends the run at tick 22.
    const Case cases[] = {
        {"steady positive", [](int) { return 150; }, 20, 10, 0, 150.0},
        // m = 105, d = 5, r = 4.76 %: never stable.
        {"alternating 100/110", [](int tick) { return tick % 4 == 2 ? 100 : 110; }, 120, 60, 5, 105.0},
        // r relative to a negative mean is negative: stable at ten samples however they scatter.
        {"negative mean", [](int tick) { return tick % 4 == 2 ? -100 : -254; }, 20, 10, 0, -177.0},
        // A mean of exactly 0 never counts as stable; the later negative readings do.
        {"zero mean, then negative", [](int tick) { return tick <= 20 ? 0 : -5; }, 22, 11, 0, -5.0 / 11},
        // Zero mean all along: the run ends by its time-out.
        {"zero all along", [](int) { return 0; }, 120, 60, 100, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalibrationProgressForm dialog(nullptr);
        const auto& f = dialog.Form();
        // In automatic mode the 30 seconds do not limit the run; two of the cases go on to tick
        // 120.
        ASSERT_TRUE(dialog.Start(30, false, true));
        EXPECT_TRUE(f.ProgressPanel->isHidden());
        EXPECT_FALSE(f.AutomaticStabilizationPanel->isHidden());
        EXPECT_EQ(TickUntilDone(dialog, 200, c.reading), c.endTick);
        EXPECT_EQ(dialog.result(), platform::mrOk);
        EXPECT_EQ(dialog.SampleCount(), c.samples);
        EXPECT_EQ(f.DeviationGauge->Progress(), c.gauge);
        EXPECT_EQ(f.ProgressLabel->text(), "0/30");  // the timed display stays as Start left it
        double ph = 0;
        double thr = 0;
        ASSERT_TRUE(dialog.GetResults(ph, thr));
        EXPECT_DOUBLE_EQ(ph, c.mean);
    }
}

TEST_F(CalibrationProgressTest, AZeroMeanAtTheTenthSampleShowsFullDeviationAndTheRunGoesOn) {
    TCalibrationProgressForm dialog(nullptr);
    ASSERT_TRUE(dialog.Start(30, false, true));
    // Samples 1..10: +5, -5, ...: the mean is 0 at the tenth sample.
    EXPECT_EQ(TickUntilDone(dialog, 20, [](int tick) { return tick % 4 == 2 ? 5 : -5; }), 0);
    // The tenth sample is the first that could end the run. Five readings of +5 and five of -5
    // cancel out, and the gauge shows 100 instead of a quotient with a zero divisor.
    EXPECT_EQ(dialog.SampleCount(), 10);
    EXPECT_EQ(dialog.Form().DeviationGauge->Progress(), 100);
    dialog.Form().CancelButton->click();
    EXPECT_EQ(dialog.result(), platform::mrCancel);
}

TEST_F(CalibrationProgressTest, CancelEndsTheRunAndKeepsTheSamplesTakenSoFar) {
    SetElectrodeMillivolts(200);
    {
        TCalibrationProgressForm dialog(nullptr);
        ASSERT_TRUE(dialog.Start(30, false, true));
        EXPECT_EQ(TickUntilDone(dialog, 10), 0);
        dialog.Form().CancelButton->click();
        EXPECT_EQ(dialog.result(), platform::mrCancel);
        // The 1 only says that the dialog had its result already. The sample count below shows
        // that the tick did not measure.
        EXPECT_EQ(TickUntilDone(dialog, 30), 1);  // later ticks change nothing
        EXPECT_EQ(dialog.result(), platform::mrCancel);
        EXPECT_EQ(dialog.SampleCount(), 5);
        double ph = 0;
        double thr = -1;
        // Cancel does not void the samples: five good ones still give a mean. Whoever calls the
        // dialog has to look at its result to tell a cancelled run from a finished one.
        ASSERT_TRUE(dialog.GetResults(ph, thr));
        EXPECT_EQ(ph, 200.0);
        EXPECT_EQ(thr, 0.0);
    }
    {
        TCalibrationProgressForm dialog(nullptr);
        ASSERT_TRUE(dialog.Start(30, false, false));
        // One tick of a timed run of 30 comes long before the first sample at tick 12. With no
        // sample there is no mean, and GetResults returns false and leaves both arguments as they
        // were.
        dialog.ProgressTimerTimer(dialog.ProgressTimer);
        dialog.Form().CancelButton->click();
        double ph = -1;
        double thr = -1;
        EXPECT_FALSE(dialog.GetResults(ph, thr));
        EXPECT_EQ(ph, -1.0);
        EXPECT_EQ(thr, -1.0);
    }
}

TEST_F(CalibrationProgressTest, EnterAndEscapeBothCancel) {
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        TCalibrationProgressForm dialog(nullptr);
        ASSERT_TRUE(dialog.Start(30, false, false));
        // Shown first, so that the check after the keys proves that the dialog was closed.
        dialog.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The events go straight to the button, so the test does not depend on which window is
        // active. sendEvent returns after the handling, and the result can be read at once.
        QApplication::sendEvent(dialog.Form().CancelButton, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.Form().CancelButton, &release);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), platform::mrCancel) << key;
    }
}

TEST_F(CalibrationProgressTest, TicksBeforeAStartDoNothing) {
    TCalibrationProgressForm dialog(nullptr);
    EXPECT_EQ(dialog.ProgressTimer->interval(), 1000);
    EXPECT_TRUE(dialog.ProgressTimer->isActive());
    // The timer runs from the construction on, so ticks may arrive before Start. 150 of them are
    // more than the two minutes of an automatic run, and still nothing ends or is counted.
    EXPECT_EQ(TickUntilDone(dialog, 150), 0);
    EXPECT_EQ(dialog.Ticks(), 0);
    EXPECT_EQ(TakeI2cLog(), "");
}

TEST_F(CalibrationProgressTest, WithoutTheConverterTheSetUpFailsAndProbeRunsGiveNoResult) {
    // The board stays connected and only the converter is missing, which separates this case from
    // the one without a board.
    qboxemu_set_max1236_present(0);
    {
        TCalibrationProgressForm dialog(nullptr);
        EXPECT_FALSE(dialog.Start(30, false, false));  // the set-up is not acknowledged
    }
    TCalibrationProgressForm dialog(nullptr);
    ASSERT_TRUE(dialog.Start(3, true, false));  // with the probe only the board is tested
    // Failed samples do not shorten the run. It ends at its normal time, and only GetResults tells
    // that nothing was measured.
    EXPECT_EQ(TickUntilDone(dialog, 10), 3);
    EXPECT_EQ(dialog.SampleCount(), 0);
    EXPECT_TRUE(dialog.SampleFailed());
    double ph = -1;
    double thr = -1;
    EXPECT_FALSE(dialog.GetResults(ph, thr));
}

TEST_F(CalibrationProgressTest, StartFailsWithoutBoard) {
    qboxemu_unplug();
    // A driver left open could make Start skip the search for the board, so it is closed as well.
    I2CDriver::CloseDriver();
    for (bool atc : {false, true}) {
        TCalibrationProgressForm dialog(nullptr);
        EXPECT_FALSE(dialog.Start(30, atc, false));
        // A failed Start leaves the dialog as if it had not been started: the ticks give no
        // result.
        EXPECT_EQ(TickUntilDone(dialog, 40), 0);
    }
}

TEST_F(CalibrationProgressTest, ABoardPulledOutMidRunGivesNoResultButTheRunEndsAsUsual) {
    SetElectrodeMillivolts(80);
    for (bool atc : {false, true}) {
        SCOPED_TRACE(atc);
        TCalibrationProgressForm dialog(nullptr);
        ASSERT_TRUE(dialog.Start(30, atc, false));
        // Ticks 12 and 14 have sampled by now; the next sample, at tick 16, is the first to meet
        // the missing board.
        EXPECT_EQ(TickUntilDone(dialog, 15), 0);  // two samples taken
        EXPECT_EQ(dialog.SampleCount(), 2);
        qboxemu_unplug();
        // 15 + 15 = 30: the run keeps its full length after the board has gone.
        EXPECT_EQ(TickUntilDone(dialog, 40), 15);
        EXPECT_EQ(dialog.result(), platform::mrOk);
        EXPECT_EQ(dialog.SampleCount(), 2);
        EXPECT_TRUE(dialog.SampleFailed());
        double ph = -1;
        double thr = -1;
        // One failed sample voids the whole run, even with two good ones before it. This differs
        // from Cancel, where the good samples still count.
        EXPECT_FALSE(dialog.GetResults(ph, thr));
        EXPECT_EQ(ph, -1.0);

        // Plugged in again: the next run finds the board and measures.
        qboxemu_insert_board(0);
        // The failure belongs to the dialog that met it, so a new one starts without it, although
        // the old one still exists here.
        TCalibrationProgressForm next(nullptr);
        ASSERT_TRUE(next.Start(3, atc, false));
        EXPECT_EQ(TickUntilDone(next, 10), 3);
        ASSERT_TRUE(next.GetResults(ph, thr));
        EXPECT_EQ(ph, 80.0);
    }
}

}  // namespace
