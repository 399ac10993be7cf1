// The event counters: the counting rule and the displays on the advanceable
// clock, and the three-counters panel on emulated switch presses.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "EmulatorLog.h"
#include "Kitcatalog.h"
#include "KitsTestSupport.h"
#include "Pictures.h"
#include "QboxEmulator.h"
#include "Tqbox3countersform.h"
#include "Tqboxcounterform.h"

namespace {

class CounterClockTest : public ::testing::Test {
protected:
    void SetUp() override { platform::clock::FreezeForTesting(5'000'000); }
    void TearDown() override { platform::clock::ResetForTesting(); }
    static void Advance(int ms) { platform::clock::AdvanceForTesting(ms); }
};

// One sample: the input level and the normal level chosen at that moment,
// with what the counter must make of it.
struct Step {
    bool Level;
    bool NormalHigh;
    int Count;         // the count after the sample
    bool WriteOutput;  // the mirror is written at this sample
};

struct LevelCase {
    const char* Name;
    bool NormalHighAtReset;
    std::vector<Step> Steps;
};

TEST_F(CounterClockTest, CountsEachReturnToTheNormalLevelAndWritesTheMirrorOnlyWhenDirty) {
    const std::vector<LevelCase> cases = {
        {"N. High: the press alone does not count, the release does",
         true,
         {{true, true, 0, true}, {false, true, 0, true}, {false, true, 0, false}, {true, true, 1, true},
          {true, true, 1, false}}},
        {"N. Low: each high-to-low change counts",
         false,
         {{false, false, 0, true}, {true, false, 0, true}, {false, false, 1, true}, {true, false, 1, true},
          {false, false, 2, true}, {false, false, 2, false}}},
        {"N. High held low at Run counts once at its return",
         true,
         {{false, true, 0, true}, {false, true, 0, false}, {true, true, 1, true}}},
        {"a steady input after Reset writes the mirror once",
         true,
         {{true, true, 0, true}, {true, true, 0, false}, {true, true, 0, false}}},
        {"the normal level is read at every sample",
         true,
         {{true, true, 0, true}, {false, true, 0, true}, {false, false, 0, false}, {true, false, 0, true},
          {false, false, 1, true}}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.Name);
        counters::EventCount counter;
        counter.Reset(c.NormalHighAtReset);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE("sample " + std::to_string(i + 1));
            const Step& s = c.Steps[i];
            const int before = counter.Count();
            const counters::EventCount::Outcome out = counter.Sample(s.Level, s.NormalHigh);
            EXPECT_EQ(counter.Count(), s.Count);
            EXPECT_EQ(out.Counted, s.Count != before);
            EXPECT_EQ(out.WriteOutput, s.WriteOutput);
            EXPECT_EQ(counter.LastLevel(), s.Level);
            EXPECT_FALSE(counter.OutputDirty());
        }
    }
}

TEST_F(CounterClockTest, ResetStartsAfreshAndMarksTheMirrorDirty) {
    counters::EventCount counter;
    counter.Reset(true);
    counter.Sample(false, true);
    counter.Sample(true, true);
    ASSERT_EQ(counter.Count(), 1);

    counter.Reset(false);  // N. Low now: the input is taken to be low
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_FALSE(counter.LastLevel());
    EXPECT_TRUE(counter.OutputDirty());
    // A high input after the reset is a change away from the normal level.
    const counters::EventCount::Outcome out = counter.Sample(true, false);
    EXPECT_FALSE(out.Counted);
    EXPECT_TRUE(out.WriteOutput);
}

TEST_F(CounterClockTest, TheStopwatchRunsFromTheFirstCountedEvent) {
    counters::EventCount counter;
    counter.Reset(true);
    Advance(7'200'000);  // two hours with nothing counted
    counter.Sample(false, true);
    Advance(5'000);
    EXPECT_EQ(counter.ElapsedSeconds(), 0);

    counter.Sample(true, true);  // the first event restarts the stopwatch
    Advance(3'725'000);
    EXPECT_EQ(counter.ElapsedSeconds(), 3725);
    EXPECT_EQ(counters::ClockText(counter.ElapsedSeconds()), "01:02:05");

    counter.Sample(false, true);
    counter.Sample(true, true);  // the second event does not restart it
    Advance(999);
    EXPECT_EQ(counter.Count(), 2);
    EXPECT_EQ(counter.ElapsedSeconds(), 3725);
    Advance(1);
    EXPECT_EQ(counter.ElapsedSeconds(), 3726);

    counter.Reset(true);  // nothing counted: 0, however long it runs
    Advance(60'000);
    EXPECT_EQ(counter.ElapsedSeconds(), 0);
    counter.Sample(false, true);
    counter.Sample(true, true);
    EXPECT_EQ(counter.ElapsedSeconds(), 0);
    Advance(2'500);
    EXPECT_EQ(counter.ElapsedSeconds(), 2);
}

TEST(CounterTextTest, CountAndClockPictures) {
    const std::vector<std::pair<int, const char*>> counts = {
        {0, "0000000"}, {12, "0000012"}, {9999999, "9999999"}, {12345678, "12345678"}};
    for (const auto& [count, text] : counts) EXPECT_EQ(counters::CountText(count), text) << count;

    const std::vector<std::pair<int, const char*>> clocks = {
        {0, "00:00:00"},    {59, "00:00:59"},    {60, "00:01:00"},     {3599, "00:59:59"},
        {3725, "01:02:05"}, {86400, "24:00:00"}, {360000, "100:00:00"}, {89999, "24:59:59"}};
    for (const auto& [seconds, text] : clocks) EXPECT_EQ(counters::ClockText(seconds), text) << seconds;
}

// ---- the panel on the emulated board ------------------------------------------------

class CounterPanelTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        platform::clock::FreezeForTesting(1'000'000'000);
        qboxemu_insert_board(0);
    }

    // Counter n's sub-form, found in its dock site.
    static QWidget& Counter(const TQBOX3CountersForm& panel, int n) {
        const std::string site = "Counter" + std::to_string(n) + "Panel";
        return *Child<QWidget>(*Child<QWidget>(panel, site.c_str()), "TQBOXCounterForm");
    }
    static QString Count(const TQBOX3CountersForm& panel, int n) { return Label(Counter(panel, n), "CounterLabel")->text(); }
    static QString Elapsed(const TQBOX3CountersForm& panel, int n) {
        return Label(Counter(panel, n), "ElapsedTimeLabel")->text();
    }
    static void Run(TQBOX3CountersForm& panel) {
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
    }
    // One 250 ms tick.
    static void Tick(TQBOX3CountersForm& panel) {
        platform::clock::AdvanceForTesting(250);
        panel.SampleTimerTimer(nullptr);
    }
    // The switch on an input line: pressed pulls the line low.
    static void Switch(int port, int bit, bool low) { qboxemu_set_external_low(port, bit, low ? 1 : 0); }
};

TEST_F(CounterPanelTest, StartsStoppedWithThreeCountersAtTheirBuiltInSettings) {
    TQBOX3CountersForm panel(nullptr);
    EXPECT_EQ(panel.Caption(), "Control 3 counters via QBOX");
    EXPECT_EQ(panel.ClientWidth(), 679);
    EXPECT_EQ(panel.ClientHeight(), 305);
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    int lastX = -1;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QWidget& counter = Counter(panel, n);
        EXPECT_EQ(counter.size(), QSize(163, 228));
        EXPECT_EQ(counter.pos(), QPoint(0, 0));
        EXPECT_GT(counter.parentWidget()->x(), lastX);
        lastX = counter.parentWidget()->x();
        EXPECT_EQ(Check(counter, "PinCheckBox")->text(), QStringLiteral("Counter %1").arg(n));
        EXPECT_TRUE(Check(counter, "PinCheckBox")->isChecked());
        EXPECT_TRUE(Radio(counter, "NHighRadioButton")->isChecked());
        EXPECT_EQ(Count(panel, n), "0000000");
        EXPECT_EQ(Elapsed(panel, n), "00:00:00");
        EXPECT_TRUE(Shows(Label(counter, "LEDImage"), pictures::LedOff));
    }
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    Button(panel, "InformationButton")->click();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, "Counter information");
    EXPECT_TRUE(FBoxes[0].Text.contains("normally high"));
}

TEST_F(CounterPanelTest, RunWithoutTheBoardShowsTheConnectLabelAndSendsNothing) {
    qboxemu_unplug();
    TQBOX3CountersForm panel(nullptr);
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    Tick(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);

    qboxemu_insert_board(0);
    Run(panel);
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");
    EXPECT_FALSE(Button(panel, "DefaultButton")->isEnabled());
}

// Each counter reads its own input and mirrors it on its own output; the
// mirror is written after Run and after each change, not at every tick.
TEST_F(CounterPanelTest, OneTickReadsEachInputAndWritesAMirrorOnlyWhenDue) {
    TQBOX3CountersForm panel(nullptr);
    Run(panel);
    qboxemu_clear_logs();
    Tick(panel);  // after Run every mirror is due; the inputs are high
    EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P0.0", "low P0.5", "level 15 P0.5",  //
                                                   "read P1.0", "low P0.6", "level 15 P0.6",  //
                                                   "read P1.2", "low P0.7", "level 15 P0.7"}));
    qboxemu_clear_logs();
    Tick(panel);
    EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P0.0", "read P1.0", "read P1.2"}));

    Switch(1, 0, true);  // counter 2's switch pressed
    qboxemu_clear_logs();
    Tick(panel);
    EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P0.0", "read P1.0", "release P0.6", "level 15 P0.6",
                                                   "read P1.2"}));
    EXPECT_EQ(qboxemu_line_driven_low(0, 6), 0);
    EXPECT_EQ(qboxemu_line_driven_low(0, 5), 1);
    EXPECT_EQ(qboxemu_line_output_level(0, 6), 15);
}

struct SwitchCase {
    const char* Name;
    bool NormalHigh;
    bool IdleLow;  // the line's level with the switch released
};

// N. High: the switch shorts the input to ground, the release counts. N. Low:
// the input rests low, the press lifts it, the return to low counts. The
// switch is pressed at one tick and released at the next; a press and
// release between two ticks are not seen.
TEST_F(CounterPanelTest, CountsSwitchPressesAtTheReturnToTheNormalLevel) {
    const SwitchCase cases[] = {{"N. High", true, false}, {"N. Low", false, true}};
    for (const SwitchCase& c : cases) {
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(std::string(c.Name) + ", counter " + std::to_string(n));
            qboxemu_reset();
            qboxemu_insert_board(0);
            const counters::CounterLines in = counters::Lines[n - 1];
            Switch(in.InPort, in.InBit, c.IdleLow);
            TQBOX3CountersForm panel(nullptr);
            Radio(Counter(panel, n), c.NormalHigh ? "NHighRadioButton" : "NLowRadioButton")->setChecked(true);
            Run(panel);
            Tick(panel);
            QLabel* led = Label(Counter(panel, n), "LEDImage");
            EXPECT_TRUE(Shows(led, c.IdleLow ? pictures::LedOff : pictures::LedOn));

            Switch(in.InPort, in.InBit, !c.IdleLow);  // pressed
            Tick(panel);
            EXPECT_EQ(Count(panel, n), "0000000");
            EXPECT_TRUE(Shows(led, c.IdleLow ? pictures::LedOn : pictures::LedOff));
            // The mirror: a high input drives the output low (on).
            EXPECT_EQ(qboxemu_line_driven_low(in.OutPort, in.OutBit), c.IdleLow ? 1 : 0);

            Switch(in.InPort, in.InBit, c.IdleLow);  // released
            Tick(panel);
            EXPECT_EQ(Count(panel, n), "0000001");
            EXPECT_EQ(qboxemu_line_driven_low(in.OutPort, in.OutBit), c.IdleLow ? 0 : 1);

            Switch(in.InPort, in.InBit, !c.IdleLow);  // a press and release inside one tick
            Switch(in.InPort, in.InBit, c.IdleLow);
            Tick(panel);
            EXPECT_EQ(Count(panel, n), "0000001");
            for (int other = 1; other <= 3; ++other)
                if (other != n) {
                    EXPECT_EQ(Count(panel, other), "0000000") << "counter " << other;
                }
        }
    }
}

TEST_F(CounterPanelTest, ElapsedTimeRunsFromTheFirstCountedEvent) {
    TQBOX3CountersForm panel(nullptr);
    Run(panel);
    Tick(panel);
    platform::clock::AdvanceForTesting(7'200'000);  // two hours without an event
    Tick(panel);
    EXPECT_EQ(Elapsed(panel, 1), "00:00:00");

    Switch(0, 0, true);
    Tick(panel);
    Switch(0, 0, false);
    Tick(panel);  // counted: the stopwatch starts here
    platform::clock::AdvanceForTesting(3'725'000 - 250);
    Tick(panel);
    EXPECT_EQ(Elapsed(panel, 1), "01:02:05");
    EXPECT_EQ(Elapsed(panel, 2), "00:00:00");
    for (int i = 0; i < 12; ++i) {
        Switch(0, 0, true);
        Tick(panel);
        Switch(0, 0, false);
        Tick(panel);
    }
    EXPECT_EQ(Count(panel, 1), "0000013");
    EXPECT_EQ(Elapsed(panel, 1), "01:02:11");  // later events do not restart it
}

// Stop keeps the last count and time on show; Default touches neither; the
// next Run starts from "0000000" and "00:00:00".
TEST_F(CounterPanelTest, StopKeepsTheLabelsAndTheNextRunStartsAfresh) {
    TQBOX3CountersForm panel(nullptr);
    Run(panel);
    Tick(panel);
    Switch(0, 0, true);
    Tick(panel);
    Switch(0, 0, false);
    Tick(panel);
    platform::clock::AdvanceForTesting(5'000);
    Tick(panel);
    ASSERT_EQ(Count(panel, 1), "0000001");
    ASSERT_EQ(Elapsed(panel, 1), "00:00:05");

    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    EXPECT_EQ(Count(panel, 1), "0000001");
    EXPECT_EQ(Elapsed(panel, 1), "00:00:05");

    Radio(Counter(panel, 2), "NLowRadioButton")->setChecked(true);
    Check(Counter(panel, 3), "PinCheckBox")->setChecked(false);
    Button(panel, "DefaultButton")->click();
    EXPECT_TRUE(Radio(Counter(panel, 2), "NHighRadioButton")->isChecked());
    EXPECT_TRUE(Check(Counter(panel, 3), "PinCheckBox")->isChecked());
    EXPECT_EQ(Count(panel, 1), "0000001");

    Run(panel);
    EXPECT_EQ(Count(panel, 1), "0000000");
    EXPECT_EQ(Elapsed(panel, 1), "00:00:00");
}

TEST_F(CounterPanelTest, ResetAndResetAllStartAfreshRunningOrNot) {
    TQBOX3CountersForm panel(nullptr);
    Run(panel);
    Tick(panel);
    for (const counters::CounterLines& in : counters::Lines) Switch(in.InPort, in.InBit, true);
    Tick(panel);
    for (const counters::CounterLines& in : counters::Lines) Switch(in.InPort, in.InBit, false);
    Tick(panel);
    platform::clock::AdvanceForTesting(2'000);
    Tick(panel);
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(Count(panel, n), "0000001");

    Button(Counter(panel, 2), "ResetButton")->click();
    EXPECT_EQ(Count(panel, 1), "0000001");
    EXPECT_EQ(Count(panel, 2), "0000000");
    EXPECT_EQ(Elapsed(panel, 2), "00:00:00");
    qboxemu_clear_logs();
    Tick(panel);  // the reset counter's mirror is written again
    EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P0.0", "read P1.0", "low P0.6", "level 15 P0.6",
                                                   "read P1.2"}));

    Button(panel, "RunStopButton")->click();
    Button(panel, "ResetAllButton")->click();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Count(panel, n), "0000000");
        EXPECT_EQ(Elapsed(panel, n), "00:00:00");
    }
}

// A counter switched off is frozen: no read, no write, no display; switched
// on again, its first sample compares with the level seen before.
TEST_F(CounterPanelTest, ACounterSwitchedOffIsFrozen) {
    TQBOX3CountersForm panel(nullptr);
    Run(panel);
    Tick(panel);
    Switch(0, 0, true);
    Tick(panel);  // pressed, seen
    Check(Counter(panel, 1), "PinCheckBox")->setChecked(false);
    Switch(0, 0, false);
    qboxemu_clear_logs();
    Tick(panel);
    EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P1.0", "read P1.2"}));
    EXPECT_TRUE(Shows(Label(Counter(panel, 1), "LEDImage"), pictures::LedOff));
    Check(Counter(panel, 1), "PinCheckBox")->setChecked(true);
    Tick(panel);  // low before, high now: the release counts
    EXPECT_EQ(Count(panel, 1), "0000001");
}

TEST_F(CounterPanelTest, TheBoardHandleIsClosedOnceAfterExitWhileRunningAndNotAgainAfterStop) {
    {
        auto panel = std::make_unique<TQBOX3CountersForm>(nullptr);
        Run(*panel);
        Tick(*panel);
        Button(*panel, "ExitButton")->click();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(panel->Running());
        EXPECT_EQ(qboxemu_open_handle_count(), 1);
        qboxemu_clear_logs();
        Tick(*panel);
        EXPECT_EQ(qboxemu_output_report_count(), 0u);  // no longer served
        panel.reset();
        EXPECT_EQ(qboxemu_open_handle_count(), 0);
    }
    {
        auto panel = std::make_unique<TQBOX3CountersForm>(nullptr);
        Run(*panel);
        Button(*panel, "RunStopButton")->click();
        EXPECT_EQ(qboxemu_open_handle_count(), 0);
        // Another program's handle stays open when the stopped panel goes.
        HidDevice other;
        ASSERT_NE(HidOpenDevice(&other), HidInvalidHandle);
        panel.reset();
        EXPECT_EQ(qboxemu_open_handle_count(), 1);
        HidCloseDevice(&other);
    }
}

// The longest one line read may wait: the first report and the answer, up
// to 100 ms each.
constexpr long long LineReadBoundUs = 200'000;

struct Fault : BoardFault {
    // The device link answers again at the first tick after the fault ends
    // (a pulled-out board is found again then); a board that answered for
    // another port is asked again only after a while.
    bool AnswersAtOnce;
};

const Fault Faults[] = {
    {faults::Silent, true},
    {faults::FailingReads, true},
    {faults::OtherPort, false},
    {faults::Unplugged, true},
};

// No answer is no level: while the board does not answer (the switch is
// pressed meanwhile) nothing is counted or mirrored, the LED shows no state,
// the panel runs on without a box, and a tick waits no longer than its three
// reads' bound. Once the board answers, the mirror is written afresh and the
// release counts.
TEST_F(CounterPanelTest, ABoardThatStopsAnsweringCountsNothingAndStallsNothing) {
    for (const Fault& fault : Faults) {
        SCOPED_TRACE(fault.Name);
        qboxemu_reset();
        qboxemu_insert_board(0);
        qboxemu_set_virtual_time(1);
        TQBOX3CountersForm panel(nullptr);
        Run(panel);
        Tick(panel);
        ASSERT_TRUE(Shows(Label(Counter(panel, 1), "LEDImage"), pictures::LedOn));

        fault.Begin();
        Switch(0, 0, true);
        qboxemu_clear_read_stats();
        qboxemu_clear_logs();
        for (int i = 0; i < 3; ++i) Tick(panel);
        EXPECT_LE(qboxemu_waited_us(), 3 * 3 * LineReadBoundUs);
        for (const std::string& report : LineOperations()) EXPECT_EQ(report.rfind("read ", 0), 0u) << report;
        EXPECT_EQ(Count(panel, 1), "0000000");
        EXPECT_TRUE(Label(Counter(panel, 1), "LEDImage")->pixmap().isNull());
        EXPECT_TRUE(panel.Running());
        EXPECT_TRUE(FBoxes.empty());
        fault.End();
        if (!fault.AnswersAtOnce) continue;

        qboxemu_clear_logs();
        Tick(panel);  // still pressed: the mirror is written again, nothing counted
        EXPECT_EQ(LineOperations(), (std::vector<std::string>{"read P0.0", "release P0.5", "level 15 P0.5",  //
                                                       "read P1.0", "low P0.6", "level 15 P0.6",      //
                                                       "read P1.2", "low P0.7", "level 15 P0.7"}));
        EXPECT_EQ(Count(panel, 1), "0000000");
        EXPECT_TRUE(Shows(Label(Counter(panel, 1), "LEDImage"), pictures::LedOff));
        Switch(0, 0, false);
        Tick(panel);
        EXPECT_EQ(Count(panel, 1), "0000001");
        EXPECT_EQ(qboxemu_line_driven_low(0, 5), 1);
    }
}

TEST_F(CounterPanelTest, KitsRow18DocksTheCountersPanel) {
    std::unique_ptr<platform::KitForm> panel(kits::CreateKitPanel(18, nullptr));
    ASSERT_NE(dynamic_cast<TQBOX3CountersForm*>(panel.get()), nullptr);
    EXPECT_EQ(panel->Caption(), "Control 3 counters via QBOX");
}

TEST_F(CounterPanelTest, EveryCaptionFitsAndNoControlsOverlap) {
    TQBOX3CountersForm panel(nullptr);
    Label(panel, "ConnectUSBLabel")->show();
    CheckLayout(panel);
    // The connect label under the Run button, clear of the lowest 16 pixels
    // that the main window's footer covers.
    QLabel* connect = Label(panel, "ConnectUSBLabel");
    EXPECT_TRUE(connect->font().bold());
    EXPECT_EQ(connect->x(), Button(panel, "RunStopButton")->x());
    EXPECT_TRUE(ClearOfTheFooter(panel, *connect));
}

}  // namespace
