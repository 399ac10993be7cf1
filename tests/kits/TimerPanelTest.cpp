// The countdown switch timers: positions, the countdown on the advanceable
// clock, and the setting's seconds.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "EmulatorLog.h"
#include "Kitcatalog.h"
#include "KitsTestSupport.h"
#include "Pictures.h"
#include "QboxEmulator.h"
#include "SpinEdit.h"
#include "Tqbox3timersform.h"
#include "Tqboxtimerform.h"

namespace {

using timers::LineWrite;
using K = LineWrite::Kind;

// Tests the countdown on two levels: first the bare timer logic on a frozen clock, then the whole
// panel against an emulated board. Time moves only when a test advances it, and nothing reacts
// until a tick is then called, so each expiry can be pinned to one tick. Panel tests insert the
// board, start the panel, let the first tick write the normal positions and clear the logs before
// they act. Results are read both from the logged reports, which show what was sent and in which
// order, and from the line states, which show what the board holds.
class TimerClockTest : public ::testing::Test {
protected:
    // The clock functions are static to the whole process, so the freeze made here has to be
    // undone in TearDown or it would carry over into later tests.
    void SetUp() override { platform::clock::FreezeForTesting(9'000'000); }
    void TearDown() override { platform::clock::ResetForTesting(); }
    static void Advance(int ms) { platform::clock::AdvanceForTesting(ms); }
};

TEST(TimerPositionTest, LinesAAndBInOppositionWithLevel15OnB) {
    struct Case {
        const char* Name;
        timers::TimerLines Lines;
        bool On;
        // The order is part of the expectation: line A, line B, then the level of B. In a Bit
        // write the numbers are port, bit and value, where 1 drives the line low and 0 releases
        // it. Timer 3 on therefore reads as P1.2 released, P0.7 low, level 15 on P0.7.
        std::array<LineWrite, 3> Writes;
    };
    const std::vector<Case> cases = {
        {"timer 1 on: A released, B low", timers::Lines[0], true,
         {{{K::Bit, 0, 0, 0}, {K::Bit, 0, 5, 1}, {K::Level, 0, 5, 15}}}},
        {"timer 1 off: A low, B released", timers::Lines[0], false,
         {{{K::Bit, 0, 0, 1}, {K::Bit, 0, 5, 0}, {K::Level, 0, 5, 15}}}},
        {"timer 3 on", timers::Lines[2], true, {{{K::Bit, 1, 2, 0}, {K::Bit, 0, 7, 1}, {K::Level, 0, 7, 15}}}},
        {"timer 2 off", timers::Lines[1], false, {{{K::Bit, 1, 0, 1}, {K::Bit, 0, 6, 0}, {K::Level, 0, 6, 15}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(timers::PositionWrites(c.Lines, c.On), c.Writes);
    }
    // N.O.: normal on, switched off; N.C. the other way round.
    EXPECT_TRUE(timers::NormalPosition(true));
    EXPECT_FALSE(timers::SwitchedPosition(true));
    EXPECT_FALSE(timers::NormalPosition(false));
    EXPECT_TRUE(timers::SwitchedPosition(false));
}

TEST(TimerSettingTest, SecondsOfASetting) {
    // Worked out: 1 h 1 min 1 s is 3600 + 60 + 1 = 3661, and 24:59:59 is 86400 + 3540 + 59 =
    // 89999, the largest setting the spin edits offer.
    EXPECT_EQ(timers::SettingSeconds(0, 0, 0), 0);
    EXPECT_EQ(timers::SettingSeconds(1, 1, 1), 3661);
    EXPECT_EQ(timers::SettingSeconds(24, 59, 59), 89999);
    // Values typed beyond the spin edits' ranges count as typed, within an int.
    EXPECT_EQ(timers::SettingSeconds(0, 90, 75), 5475);
    // The hours times 3600 do not fit an int here, so the result has to stop at the nearest limit
    // instead of wrapping to the other sign.
    EXPECT_EQ(timers::SettingSeconds(INT_MAX, 0, 0), INT_MAX);
    EXPECT_EQ(timers::SettingSeconds(INT_MIN, 0, 0), INT_MIN);
}

TEST_F(TimerClockTest, ZeroSecondsWritesBothPositionsInOneTick) {
    timers::Countdown timer;
    timer.Load(0);
    timer.Start();
    // Even a setting of zero counts as running after Start(); only Tick() discovers the expiry.
    // One outcome then carries both flags, and the caller has to write the normal position before
    // the switched one.
    ASSERT_TRUE(timer.CountingDown());
    const timers::Countdown::Outcome out = timer.Tick();
    EXPECT_TRUE(out.WriteNormal);
    EXPECT_TRUE(out.Expired);
    EXPECT_FALSE(timer.CountingDown());
    EXPECT_EQ(timer.RemainingSeconds(), 0);
    // Idle afterwards: the switched position stays, nothing more is written.
    Advance(250);
    const timers::Countdown::Outcome next = timer.Tick();
    EXPECT_FALSE(next.WriteNormal);
    EXPECT_FALSE(next.Expired);
}

// Ticks every 250 ms: one second off at each tick that sees a new whole
// second; the countdown of n seconds ends at the first tick at n seconds.
TEST_F(TimerClockTest, CountsDownOneSecondPerTickThatSeesANewSecond) {
    timers::Countdown timer;
    timer.Load(3);
    timer.Start();
    std::vector<int> remaining;
    int expiredAtTick = 0;
    // The ticks fall at 250, 500, 750 ms and so on. Whole seconds are first seen at ticks 4, 8 and
    // 12, which take the count from 3 to 2, 1 and 0. The bound of 20 ends the loop if the
    // countdown never expires.
    for (int tick = 1; tick <= 20 && expiredAtTick == 0; ++tick) {
        Advance(250);
        const timers::Countdown::Outcome out = timer.Tick();
        // Start() requests the normal position once, and the first tick hands the request over;
        // later ticks must not repeat it.
        EXPECT_EQ(out.WriteNormal, tick == 1);
        if (out.Redisplay) remaining.push_back(timer.RemainingSeconds());
        if (out.Expired) expiredAtTick = tick;
    }
    EXPECT_EQ(expiredAtTick, 12);  // 3000 ms
    EXPECT_EQ(remaining, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(timer.CountingDown());
}

TEST_F(TimerClockTest, ALateTickTakesOneSecondOnly) {
    timers::Countdown timer;
    timer.Load(5);
    timer.Start();
    Advance(250);
    timer.Tick();
    Advance(4'000);  // the window was blocked for four seconds
    // The tick before saw second 0 and this one, at 4250 ms, sees second 4. The two differ, so one
    // second comes off, 5 to 4, no matter how many passed in between.
    const timers::Countdown::Outcome late = timer.Tick();
    EXPECT_TRUE(late.Redisplay);
    EXPECT_FALSE(late.Expired);
    EXPECT_EQ(timer.RemainingSeconds(), 4);
    // Then on, second by second: it ends at 8 s on the stopwatch, late by the 3 s missed.
    int ticks = 0;
    // The remaining four seconds go at 5000, 6000, 7000 and 8000 ms, which makes 15 ticks after
    // 4250 ms. The limit of 100 keeps a stuck countdown from hanging the test.
    while (timer.CountingDown() && ticks < 100) {
        Advance(250);
        timer.Tick();
        ++ticks;
    }
    EXPECT_EQ(250 + 4'000 + ticks * 250, 8'000);
}

TEST_F(TimerClockTest, StartWhileCountingDownChangesNothing) {
    timers::Countdown timer;
    timer.Load(10);
    timer.Start();
    Advance(250);
    timer.Tick();  // writes the normal position
    Advance(1'000);
    timer.Tick();
    ASSERT_EQ(timer.RemainingSeconds(), 9);
    timer.Start();  // neither restarts the stopwatch nor asks for a write
    // The stopwatch is now at 1500 ms, still inside second 1 that the last tick saw, so nothing is
    // redisplayed. The next tick, at 2250 ms, sees second 2 and takes the count to 8.
    Advance(250);
    const timers::Countdown::Outcome out = timer.Tick();
    EXPECT_FALSE(out.WriteNormal);
    EXPECT_FALSE(out.Redisplay);
    Advance(750);
    EXPECT_TRUE(timer.Tick().Redisplay);
    EXPECT_EQ(timer.RemainingSeconds(), 8);
}

TEST_F(TimerClockTest, ResetAndANewNormalPositionAreWrittenAtTheNextTickOnce) {
    struct Case {
        const char* Name;
        // A plain function pointer suffices because the lambdas in the table capture nothing and
        // take the timer as their argument.
        void (*Act)(timers::Countdown&);
        bool WriteNormal;
    };
    const std::vector<Case> cases = {
        {"cancel: Reset with the normal position", [](timers::Countdown& t) { t.Reset(true); }, true},
        {"expiry's Reset: no normal position", [](timers::Countdown& t) { t.Reset(false); }, false},
        {"N.O./N.C. changed", [](timers::Countdown& t) { t.NormalPositionChanged(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        timers::Countdown timer;
        timer.Load(30);
        timer.Start();
        // Uses up the normal-position request made by Start(), so a WriteNormal seen afterwards
        // can only come from the action under test.
        timer.Tick();
        c.Act(timer);
        EXPECT_EQ(timer.Tick().WriteNormal, c.WriteNormal);
        EXPECT_FALSE(timer.Tick().WriteNormal);
    }
    timers::Countdown timer;
    timer.Load(30);
    timer.Start();
    // Cancels before any tick has run. The clock then passes the 30 s setting by far, and the tick
    // must still report no expiry.
    timer.Reset(true);
    EXPECT_FALSE(timer.CountingDown());
    EXPECT_EQ(timer.RemainingSeconds(), 0);
    Advance(60'000);
    EXPECT_FALSE(timer.Tick().Expired);  // a cancelled countdown never expires
}

// ---- the panel on the emulated board ------------------------------------------------

// The reports of one position write on lines A (port.bit) and B (port.bit):
// on releases A and drives B low, off drives A low and releases B; level 15 on B.
std::vector<Report> Position(int portA, int bitA, int portB, int bitB, bool on) {
    // The second byte holds the port in its upper half and the operation in its lower half: 1
    // releases, 2 drives low, 5 sets the level. A release names its line by a set bit, so P1.0
    // gives 0x11, 0x01.
    const auto release = [](int port, int bit) {
        return Report{0x00, static_cast<unsigned char>(port << 4 | 1), static_cast<unsigned char>(1 << bit)};
    };
    // Driving low uses the inverted mask: bit 5 gives ~0x20, so 0xDF. The cast is required, since
    // ~ yields a negative int that braces would refuse to narrow.
    const auto low = [](int port, int bit) {
        return Report{0x00, static_cast<unsigned char>(port << 4 | 2), static_cast<unsigned char>(~(1 << bit))};
    };
    // The level byte carries 15 in its upper half and the bit number in its lower half, which
    // makes 0xF5 for bit 5. The level report is the same for on and off.
    return {on ? release(portA, bitA) : low(portA, bitA), on ? low(portB, bitB) : release(portB, bitB),
            Report{0x00, static_cast<unsigned char>(portB << 4 | 5), static_cast<unsigned char>(0xF0 | bitB)}};
}

// Takes the timer number as the panel shows it, from 1 to 3, while the line table counts from 0.
std::vector<Report> Position(int timer, bool on) {
    const timers::TimerLines& l = timers::Lines[timer - 1];
    return Position(l.PortA, l.BitA, l.PortB, l.BitB, on);
}

// Takes the left list by value and appends to that copy, so expectations for several timers can be
// chained in the order in which the reports must arrive.
std::vector<Report> operator+(std::vector<Report> a, const std::vector<Report>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TimerPanelTest : public KitsTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the clock and the board come on top of it. The board
        // has to be present before a test calls Run(), which asserts that the panel really
        // started.
        KitsTest::SetUp();
        platform::clock::FreezeForTesting(2'000'000'000);
        qboxemu_insert_board(0);
    }

    // Searches in two steps because the three timer forms contain children with identical names.
    // Only the surrounding site panel, such as "Timer2Panel", tells them apart.
    static QWidget& Timer(const TQBOX3timersForm& panel, int n) {
        const std::string site = "Timer" + std::to_string(n) + "Panel";
        return *Child<QWidget>(*Child<QWidget>(panel, site.c_str()), "TQBOXTimerForm");
    }
    static QString Display(const TQBOX3timersForm& panel, int n) {
        return Label(Timer(panel, n), "TimerDisplayLabel")->text();
    }
    // One button serves both purposes. Its caption, "&Start" when idle and "&Cancel" while
    // counting, is what several tests use to tell whether a timer is running.
    static QAbstractButton* StartCancel(const TQBOX3timersForm& panel, int n) {
        return Button(Timer(panel, n), "StartCancelButton");
    }
    // Changes only the spin edits. A setting takes effect when its timer is started, so calling
    // this during a countdown leaves the running count alone.
    static void Set(const TQBOX3timersForm& panel, int n, int hours, int minutes, int seconds) {
        Spin(Timer(panel, n), "HoursCSpinEdit")->SetValue(hours);
        Spin(Timer(panel, n), "MinutesCSpinEdit")->SetValue(minutes);
        Spin(Timer(panel, n), "SecondsCSpinEdit")->SetValue(seconds);
    }
    // The button toggles, so this must be called on a stopped panel. A failed ASSERT leaves only
    // this helper, not the test that called it.
    static void Run(TQBOX3timersForm& panel) {
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
    }
    // One tick after ms milliseconds (250: on time).
    static void Tick(TQBOX3timersForm& panel, int ms = 250) {
        // The clock has to move before the handler runs, because the handler measures the elapsed
        // seconds itself. Calling it directly replaces the window's real timer, so no event loop
        // is needed.
        platform::clock::AdvanceForTesting(ms);
        panel.SampleTimerTimer(nullptr);
    }
    // Runs the panel and takes the first tick, which writes every normal position.
    static void RunAndSettle(TQBOX3timersForm& panel) {
        // A countdown started after this begins at zero on its own stopwatch, so the 250 ms spent
        // here do not count towards it.
        Run(panel);
        Tick(panel);
        qboxemu_clear_logs();
    }
    // Line A driven low, line B driven low, B's level.
    static std::array<int, 3> Lines(int timer) {
        // Reads the state the board holds, not the log, so it also works after the logs were
        // cleared. On reads as {0, 1, 15} and off as {1, 0, 15}.
        const timers::TimerLines& l = timers::Lines[timer - 1];
        return {qboxemu_line_driven_low(l.PortA, l.BitA), qboxemu_line_driven_low(l.PortB, l.BitB),
                qboxemu_line_output_level(l.PortB, l.BitB)};
    }
};

TEST_F(TimerPanelTest, StartsStoppedWithThreeIdleTimers) {
    TQBOX3timersForm panel(nullptr);
    EXPECT_EQ(panel.Caption(), "Control 3 timers via QBOX");
    EXPECT_EQ(panel.ClientWidth(), 677);
    EXPECT_EQ(panel.ClientHeight(), 369);
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    // Stopped, the panel keeps Start all disabled but leaves Default and Reset all usable.
    EXPECT_FALSE(Button(panel, "StartAllButton")->isEnabled());
    EXPECT_TRUE(Button(panel, "ResetAllButton")->isEnabled());
    int lastX = -1;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QWidget& timer = Timer(panel, n);
        EXPECT_EQ(timer.size(), QSize(210, 298));
        // Each timer must stand strictly to the right of the one before; starting lastX at -1 lets
        // the first one sit at x = 0.
        EXPECT_GT(timer.parentWidget()->x(), lastX);
        lastX = timer.parentWidget()->x();
        EXPECT_EQ(Label(timer, "TimerIndexLabel")->text(), QStringLiteral("Timer %1").arg(n));
        EXPECT_EQ(Display(panel, n), "00:00:00");
        EXPECT_EQ(StartCancel(panel, n)->text(), "&Start");
        EXPECT_FALSE(StartCancel(panel, n)->isEnabled());
        EXPECT_TRUE(Radio(timer, "NOpenRadioButton")->isChecked());
        EXPECT_TRUE(Child<QWidget>(timer, "NormalStatusPanel")->isEnabled());
        EXPECT_TRUE(Shows(Label(timer, "LEDImage"), pictures::LedOff));
        for (const auto& [edit, max] : {std::pair{"HoursCSpinEdit", 24}, {"MinutesCSpinEdit", 59}, {"SecondsCSpinEdit", 59}}) {
            EXPECT_EQ(Spin(timer, edit)->MinValue(), 0) << edit;
            EXPECT_EQ(Spin(timer, edit)->MaxValue(), max) << edit;
            EXPECT_EQ(Spin(timer, edit)->Value(), 0) << edit;
        }
    }
}

TEST_F(TimerPanelTest, RunWithoutTheBoardShowsTheConnectLabelAndLeavesTheButtons) {
    qboxemu_unplug();
    TQBOX3timersForm panel(nullptr);
    // Clicks the button directly, since the Run() helper would fail on a panel that is expected to
    // stay stopped.
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    EXPECT_FALSE(Button(panel, "StartAllButton")->isEnabled());
    EXPECT_FALSE(StartCancel(panel, 1)->isEnabled());
    Tick(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);

    // The same panel must start once the board is there: a failed attempt leaves nothing behind
    // that blocks the next click.
    qboxemu_insert_board(0);
    Run(panel);
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");
    EXPECT_FALSE(Button(panel, "DefaultButton")->isEnabled());
    EXPECT_TRUE(Button(panel, "StartAllButton")->isEnabled());
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(StartCancel(panel, n)->isEnabled()) << n;
}

// The first tick after Run writes each timer's normal position, in timer
// order; timer 1 with N.O.: release P0.0, drive P0.5 low, level 15 on P0.5.
// Then an idle or counting panel sends nothing and never reads.
TEST_F(TimerPanelTest, TheFirstTickWritesTheNormalPositionsAndThenNothing) {
    TQBOX3timersForm panel(nullptr);
    Run(panel);
    qboxemu_clear_logs();
    Tick(panel);
    // Timer 1 is spelled out byte by byte, and the line for timer 2 below does the same for
    // Position(). The helper is thus checked against literal bytes before other tests rely on it.
    EXPECT_EQ(OutputReports(), (std::vector<Report>{{0x00, 0x01, 0x01}, {0x00, 0x02, 0xDF}, {0x00, 0x05, 0xF5}} +
                          Position(2, true) + Position(3, true)));
    EXPECT_EQ(Position(2, true), (std::vector<Report>{{0x00, 0x11, 0x01}, {0x00, 0x02, 0xBF}, {0x00, 0x05, 0xF6}}));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Shows(Label(Timer(panel, n), "LEDImage"), pictures::LedOn)) << n;
    qboxemu_clear_logs();
    Tick(panel);
    Set(panel, 1, 0, 0, 30);
    StartCancel(panel, 1)->click();
    Tick(panel);  // Start asks for the normal position once
    qboxemu_clear_logs();
    // Eight ticks cover two seconds of the 30 s countdown, so the display changes twice while the
    // board receives nothing.
    for (int i = 0; i < 8; ++i) Tick(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_input_report_count(), 0u);
}

// N.O.: normal on (B low, A released, LED on), expired off (A low, B
// released, LED off); N.C. the other way round. Level 15 on B in both.
TEST_F(TimerPanelTest, PositionsOfNOAndNCBeforeAndAfterExpiry) {
    for (const bool normallyOpen : {true, false}) {
        SCOPED_TRACE(normallyOpen ? "N.O." : "N.C.");
        // Both passes share one fixture, so the emulator is reset to keep the lines and logs of
        // the first from leaking into the second.
        qboxemu_reset();
        qboxemu_insert_board(0);
        TQBOX3timersForm panel(nullptr);
        // Only timer 3 is switched to N.C. Timer 1 stays at N.O. in both passes, which is why its
        // lines can be compared with the same value at the end.
        if (!normallyOpen) Radio(Timer(panel, 3), "NCloseRadioButton")->setChecked(true);
        RunAndSettle(panel);
        const std::array<int, 3> on{0, 1, 15}, off{1, 0, 15};
        EXPECT_EQ(Lines(3), normallyOpen ? on : off);
        EXPECT_TRUE(Shows(Label(Timer(panel, 3), "LEDImage"), normallyOpen ? pictures::LedOn : pictures::LedOff));

        Set(panel, 3, 0, 0, 1);
        StartCancel(panel, 3)->click();
        Tick(panel);
        qboxemu_clear_logs();
        // The tick before the clear was at 250 ms, so these run from 500 to 1250 ms. The expiry
        // falls on the one at 1000 ms, and the last tick finds an idle timer that adds no report.
        for (int i = 0; i < 4; ++i) Tick(panel);  // 1000 ms: expired at the fourth
        EXPECT_EQ(OutputReports(), Position(3, !normallyOpen));
        EXPECT_EQ(Lines(3), normallyOpen ? off : on);
        EXPECT_TRUE(Shows(Label(Timer(panel, 3), "LEDImage"), normallyOpen ? pictures::LedOff : pictures::LedOn));
        EXPECT_EQ(StartCancel(panel, 3)->text(), "&Start");
        EXPECT_EQ(Lines(1), on);  // the others untouched
    }
}

TEST_F(TimerPanelTest, AZeroSecondStartWritesBothPositionsInOneTick) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    StartCancel(panel, 2)->click();
    EXPECT_EQ(StartCancel(panel, 2)->text(), "&Cancel");
    // The choice between N.O. and N.C. is locked while the timer counts and returns with the
    // expiry, so the normal position cannot change in mid-countdown.
    EXPECT_FALSE(Child<QWidget>(Timer(panel, 2), "NormalStatusPanel")->isEnabled());
    Tick(panel);
    // Six reports from one tick, normal first and switched last, so the lines end in the switched
    // position.
    EXPECT_EQ(OutputReports(), Position(2, true) + Position(2, false));
    EXPECT_EQ(StartCancel(panel, 2)->text(), "&Start");
    EXPECT_TRUE(Child<QWidget>(Timer(panel, 2), "NormalStatusPanel")->isEnabled());
    EXPECT_EQ(Display(panel, 2), "00:00:00");
}

TEST_F(TimerPanelTest, TheDisplayShowsTheSettingAtStartAndCountsDownBySeconds) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 1, 1, 1, 1);
    Set(panel, 2, 24, 59, 59);
    Button(panel, "StartAllButton")->click();
    EXPECT_EQ(Display(panel, 1), "01:01:01");
    EXPECT_EQ(Display(panel, 2), "24:59:59");
    EXPECT_EQ(Display(panel, 3), "00:00:00");
    std::vector<QString> shown;
    for (int i = 0; i < 8; ++i) {
        Tick(panel);
        // Records only changes of the display. In 2000 ms there are two, and the second crosses a
        // minute: 01:01:00 is followed by 01:00:59.
        if (shown.empty() || shown.back() != Display(panel, 1)) shown.push_back(Display(panel, 1));
    }
    EXPECT_EQ(shown, (std::vector<QString>{"01:01:01", "01:01:00", "01:00:59"}));
    // Both timers have lost two seconds by now, and this tick takes the third, which gives
    // 01:00:58 and 24:59:56.
    Tick(panel, 3'600'000);  // a tick that comes an hour late takes one second only
    EXPECT_EQ(Display(panel, 1), "01:00:58");
    EXPECT_EQ(Display(panel, 2), "24:59:56");
}

// A countdown of n seconds ends at the first tick at which the stopwatch shows
// n seconds, or later by the seconds that late ticks missed.
TEST_F(TimerPanelTest, ExpiryComesAtTheTickOfTheLastSecondOrLaterAfterALateTick) {
    struct Case {
        const char* Name;
        int LateMs;  // one tick delayed by this much after the first
        int ExpiresAtMs;
    };
    // On time, 3 s end at 3000 ms. In the late case the ticks come at 250 and 4250 ms; the second
    // takes 3 to 2, then 5000 and 6000 ms take the rest. Seconds 1 to 3 went by without a tick,
    // hence 3000 ms more.
    for (const Case c : {Case{"on time", 0, 3'000}, Case{"one tick 4 s late", 4'000, 6'000}}) {
        SCOPED_TRACE(c.Name);
        qboxemu_reset();
        qboxemu_insert_board(0);
        TQBOX3timersForm panel(nullptr);
        RunAndSettle(panel);
        Set(panel, 1, 0, 0, 3);
        StartCancel(panel, 1)->click();
        int elapsed = 250;
        Tick(panel);
        if (c.LateMs) {
            Tick(panel, c.LateMs);
            elapsed += c.LateMs;
        }
        // The caption turning back to "&Start" marks the expiry. The bound of 60 s ends the loop
        // if that never happens.
        while (StartCancel(panel, 1)->text() == "&Cancel" && elapsed < 60'000) {
            Tick(panel);
            elapsed += 250;
        }
        EXPECT_EQ(elapsed, c.ExpiresAtMs);
        EXPECT_EQ(Lines(1), (std::array<int, 3>{1, 0, 15}));
    }
}

TEST_F(TimerPanelTest, CancelAndResetAllMakeTheTimersIdleAndWriteTheNormalPositionNext) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 1, 0, 1, 0);
    Set(panel, 3, 0, 0, 5);
    Button(panel, "StartAllButton")->click();
    Tick(panel);
    Tick(panel, 1'000);
    ASSERT_EQ(Display(panel, 1), "00:00:59");
    qboxemu_clear_logs();
    // Cancel resets the display and the caption at once but sends nothing itself; the write waits
    // for the next tick, and only timer 1 is written then.
    StartCancel(panel, 1)->click();  // Cancel
    EXPECT_EQ(Display(panel, 1), "00:00:00");
    EXPECT_EQ(StartCancel(panel, 1)->text(), "&Start");
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    Tick(panel);
    EXPECT_EQ(OutputReports(), Position(1, true));

    qboxemu_clear_logs();
    // Reset all requests the normal position for every timer, whatever its state: timer 1 was
    // cancelled, timer 2 expired at once with its setting of 0, and timer 3 is still counting.
    Button(panel, "ResetAllButton")->click();
    Tick(panel);
    EXPECT_EQ(OutputReports(), Position(1, true) + Position(2, true) + Position(3, true));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(StartCancel(panel, n)->text(), "&Start") << n;
    // Goes well past the 5 s of timer 3, so a countdown that had survived the reset would have
    // switched its lines.
    Tick(panel, 10'000);
    EXPECT_EQ(Lines(3), (std::array<int, 3>{0, 1, 15}));  // timer 3 never expires now
}

TEST_F(TimerPanelTest, StartAllLeavesACountingTimerAsItIs) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 2, 0, 0, 10);
    StartCancel(panel, 2)->click();
    Tick(panel);
    Tick(panel, 1'000);
    ASSERT_EQ(Display(panel, 2), "00:00:09");
    for (int n = 1; n <= 3; ++n) Set(panel, n, 0, 0, 20);
    qboxemu_clear_logs();
    Button(panel, "StartAllButton")->click();
    EXPECT_EQ(Display(panel, 1), "00:00:20");
    EXPECT_EQ(Display(panel, 2), "00:00:09");
    EXPECT_EQ(Display(panel, 3), "00:00:20");
    Tick(panel);
    // Only the two newly started timers ask for their normal position. Timer 2 keeps its count of
    // 9 and is not written, although its spin edits now say 20.
    EXPECT_EQ(OutputReports(), Position(1, true) + Position(3, true));
}

// Stop cancels every countdown; the lines stay as last written until the
// first tick of the next Run writes the normal positions.
TEST_F(TimerPanelTest, StopMakesEveryTimerIdleAndTheNextRunWritesTheNormalPositions) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 1, 0, 0, 1);
    Set(panel, 2, 0, 0, 30);
    Button(panel, "StartAllButton")->click();
    // Five ticks reach 1250 ms, enough for timer 1 to expire at 1000 ms while timer 2 is still
    // counting, so Stop meets both states.
    for (int i = 0; i < 5; ++i) Tick(panel);
    ASSERT_EQ(Lines(1), (std::array<int, 3>{1, 0, 15}));  // expired
    qboxemu_clear_logs();
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    // Stop closes the board handle and sends no report, so timer 1 remains switched off as its
    // expiry left it.
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(StartCancel(panel, n)->text(), "&Start") << n;
        EXPECT_FALSE(StartCancel(panel, n)->isEnabled()) << n;
        EXPECT_EQ(Display(panel, n), "00:00:00") << n;
    }
    EXPECT_TRUE(Button(panel, "DefaultButton")->isEnabled());
    EXPECT_FALSE(Button(panel, "StartAllButton")->isEnabled());
    EXPECT_EQ(Lines(1), (std::array<int, 3>{1, 0, 15}));

    // Selects N.C. while stopped so that Default has something to undo. The next run must then
    // write timer 2 as N.O., not the position chosen in between.
    Radio(Timer(panel, 2), "NCloseRadioButton")->setChecked(true);
    Button(panel, "DefaultButton")->click();
    EXPECT_TRUE(Radio(Timer(panel, 2), "NOpenRadioButton")->isChecked());
    EXPECT_EQ(Spin(Timer(panel, 2), "SecondsCSpinEdit")->Value(), 30);  // settings untouched

    Run(panel);
    qboxemu_clear_logs();
    Tick(panel);
    EXPECT_EQ(OutputReports(), Position(1, true) + Position(2, true) + Position(3, true));
}

// The radio button that becomes checked writes the new normal position at the
// next tick; after an expiry that is the position the lines already hold.
// Clicking the checked one again writes nothing.
TEST_F(TimerPanelTest, ANewNormalPositionIsWrittenAtTheNextTick) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    QWidget& timer = Timer(panel, 1);
    // A click only records the new choice; the lines are written by the following tick. N.C. makes
    // off the normal position.
    Radio(timer, "NCloseRadioButton")->click();
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    Tick(panel);
    EXPECT_EQ(OutputReports(), Position(1, false));
    qboxemu_clear_logs();
    Radio(timer, "NCloseRadioButton")->click();
    Tick(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);

    StartCancel(panel, 1)->click();  // 0 s: expires at once in the switched position, on
    Tick(panel);
    ASSERT_EQ(Lines(1), (std::array<int, 3>{0, 1, 15}));
    qboxemu_clear_logs();
    Radio(timer, "NOpenRadioButton")->click();
    Tick(panel);
    // The lines already stood at on, yet the three reports are sent: a new normal position is
    // written without comparing it with the present state.
    EXPECT_EQ(OutputReports(), Position(1, true));
    EXPECT_EQ(Lines(1), (std::array<int, 3>{0, 1, 15}));
}

TEST_F(TimerPanelTest, ASettingThatIsNoNumberCountsAsZeroAndIsReplaced) {
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 1, 0, 2, 5);
    // Leaves two edits without a number. At Start each counts as 0 and its text is replaced by
    // "0", while the minutes keep their 2, so the display begins at 00:02:00.
    Spin(Timer(panel, 1), "SecondsCSpinEdit")->SetText("");
    Spin(Timer(panel, 1), "HoursCSpinEdit")->SetText("-");
    StartCancel(panel, 1)->click();
    EXPECT_EQ(Display(panel, 1), "00:02:00");
    EXPECT_EQ(Spin(Timer(panel, 1), "SecondsCSpinEdit")->Text(), "0");
    EXPECT_EQ(Spin(Timer(panel, 1), "HoursCSpinEdit")->Text(), "0");
    EXPECT_EQ(Spin(Timer(panel, 1), "MinutesCSpinEdit")->Text(), "2");
}

TEST_F(TimerPanelTest, TheBoardHandleIsClosedOnceAfterExitWhileRunningAndNotAgainAfterStop) {
    {
        auto panel = std::make_unique<TQBOX3timersForm>(nullptr);
        RunAndSettle(*panel);
        Set(*panel, 1, 0, 0, 1);
        StartCancel(*panel, 1)->click();
        // Exit hides the panel and ends its running state, but the handle remains open until the
        // panel is destroyed. The two kinds of ending therefore release the board at different
        // moments.
        Button(*panel, "ExitButton")->click();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(panel->Running());
        EXPECT_EQ(qboxemu_open_handle_count(), 1);
        // Two seconds pass, beyond the 1 s setting. As the panel no longer runs, the ticks do
        // nothing and the lines stay at the normal position.
        for (int i = 0; i < 8; ++i) Tick(*panel);  // the countdown is no longer served
        EXPECT_EQ(qboxemu_output_report_count(), 0u);
        EXPECT_EQ(Lines(1), (std::array<int, 3>{0, 1, 15}));
        panel.reset();
        EXPECT_EQ(qboxemu_open_handle_count(), 0);
    }
    {
        auto panel = std::make_unique<TQBOX3timersForm>(nullptr);
        Run(*panel);
        Button(*panel, "RunStopButton")->click();
        HidDevice other;
        // Opens a handle of the test's own after Stop has closed the panel's. If the destructor
        // closed its handle a second time, the open count could drop below the 1 expected here.
        ASSERT_NE(HidOpenDevice(&other), HidInvalidHandle);
        panel.reset();
        EXPECT_EQ(qboxemu_open_handle_count(), 1);
        HidCloseDevice(&other);
    }
}

// A board pulled out while a countdown runs: no crash, no wait (a timer never
// reads), the countdown goes on; the expiry that could not be written reaches
// the board once it is back.
TEST_F(TimerPanelTest, AnUnpluggedBoardStallsNothingAndGetsTheUnwrittenPositionWhenBack) {
    qboxemu_set_virtual_time(1);
    TQBOX3timersForm panel(nullptr);
    RunAndSettle(panel);
    Set(panel, 1, 0, 0, 2);
    StartCancel(panel, 1)->click();
    // Writes the normal position while the board is still present, so the later write can only be
    // the missed expiry.
    Tick(panel);
    qboxemu_unplug();
    qboxemu_clear_read_stats();
    // These ticks run from 500 to 2250 ms, so the 2 s countdown ends at the seventh, with no board
    // to take the write. The timer still becomes idle and the panel keeps running, with the
    // connect label as its only notice.
    for (int i = 0; i < 8; ++i) Tick(panel);  // expires at 2 s, unwritten
    EXPECT_EQ(qboxemu_waited_us(), 0);
    EXPECT_TRUE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(StartCancel(panel, 1)->text(), "&Start");
    EXPECT_EQ(Lines(1), (std::array<int, 3>{0, 1, 15}));

    qboxemu_insert_board(0);
    // Cleared after the board is back, so the log holds just what the next tick sends: the one
    // position still owed by timer 1. The other timers were written before the unplugging and are
    // not repeated.
    qboxemu_clear_logs();
    Tick(panel);
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(OutputReports(), Position(1, false));
    EXPECT_EQ(Lines(1), (std::array<int, 3>{1, 0, 15}));
    qboxemu_clear_logs();
    // Once delivered, the owed position is forgotten, so this tick sends nothing.
    Tick(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(TimerPanelTest, KitsRow19DocksTheTimersPanel) {
    // The test takes ownership of the created panel. The cast that follows proves which class row
    // 19 creates, which the caption alone would not.
    std::unique_ptr<platform::KitForm> panel(kits::CreateKitPanel(19, nullptr));
    ASSERT_NE(dynamic_cast<TQBOX3timersForm*>(panel.get()), nullptr);
    EXPECT_EQ(panel->Caption(), "Control 3 timers via QBOX");
}

TEST_F(TimerPanelTest, EveryCaptionFitsAndNoControlsOverlap) {
    TQBOX3timersForm panel(nullptr);
    // The label is hidden in a new panel, so it is shown first to have its space checked together
    // with the other controls.
    Label(panel, "ConnectUSBLabel")->show();
    CheckLayout(panel);
    QLabel* connect = Label(panel, "ConnectUSBLabel");
    EXPECT_TRUE(connect->font().bold());
    EXPECT_TRUE(ClearOfTheFooter(panel, *connect));
}

}  // namespace
