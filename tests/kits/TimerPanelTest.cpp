// The countdown switch timers: positions, the countdown on the advanceable
// clock, and the setting's seconds.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Clock.h"
#include "Tqboxtimerform.h"

namespace {

using timers::LineWrite;
using K = LineWrite::Kind;

class TimerClockTest : public ::testing::Test {
protected:
    void SetUp() override { platform::clock::FreezeForTesting(9'000'000); }
    void TearDown() override { platform::clock::ResetForTesting(); }
    static void Advance(int ms) { platform::clock::AdvanceForTesting(ms); }
};

TEST(TimerPositionTest, LinesAAndBInOppositionWithLevel15OnB) {
    struct Case {
        const char* Name;
        timers::TimerLines Lines;
        bool On;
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
    EXPECT_EQ(timers::SettingSeconds(0, 0, 0), 0);
    EXPECT_EQ(timers::SettingSeconds(1, 1, 1), 3661);
    EXPECT_EQ(timers::SettingSeconds(24, 59, 59), 89999);
    // Values typed beyond the spin edits' ranges count as typed, within an int.
    EXPECT_EQ(timers::SettingSeconds(0, 90, 75), 5475);
    EXPECT_EQ(timers::SettingSeconds(INT_MAX, 0, 0), INT_MAX);
    EXPECT_EQ(timers::SettingSeconds(INT_MIN, 0, 0), INT_MIN);
}

TEST_F(TimerClockTest, ZeroSecondsWritesBothPositionsInOneTick) {
    timers::Countdown timer;
    timer.Load(0);
    timer.Start();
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
    for (int tick = 1; tick <= 20 && expiredAtTick == 0; ++tick) {
        Advance(250);
        const timers::Countdown::Outcome out = timer.Tick();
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
    const timers::Countdown::Outcome late = timer.Tick();
    EXPECT_TRUE(late.Redisplay);
    EXPECT_FALSE(late.Expired);
    EXPECT_EQ(timer.RemainingSeconds(), 4);
    // Then on, second by second: it ends at 8 s on the stopwatch, late by the 3 s missed.
    int ticks = 0;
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
        timer.Tick();
        c.Act(timer);
        EXPECT_EQ(timer.Tick().WriteNormal, c.WriteNormal);
        EXPECT_FALSE(timer.Tick().WriteNormal);
    }
    timers::Countdown timer;
    timer.Load(30);
    timer.Start();
    timer.Reset(true);
    EXPECT_FALSE(timer.CountingDown());
    EXPECT_EQ(timer.RemainingSeconds(), 0);
    Advance(60'000);
    EXPECT_FALSE(timer.Tick().Expired);  // a cancelled countdown never expires
}

}  // namespace
