// The calendar moment and the stopwatch, on the program's one clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Clock.h"
#include "Timermillis.h"
#include "Timewrapper.h"

namespace {

// Tests the calendar type and the stopwatch on a clock that can be frozen and moved by hand. The
// fixture fixes the time zone, so local texts and the daylight saving change come out the same on
// any machine, and resets the clock before and after each test, because that clock is shared by
// the whole program. A typical test freezes the clock, creates the object under test, advances the
// clock and compares exact values; the order matters, since both types take their starting moment
// when they are constructed.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take up the new TZ value before any local time is computed.
        tzset();
        platform::clock::ResetForTesting();
    }
    void TearDown() override { platform::clock::ResetForTesting(); }

    // The moment of a local Berlin date and time.
    static std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
        std::tm tm{};
        // The C structure counts years from 1900 and months from 0.
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // A negative value lets mktime work out from the zone's rules whether summer time applies.
        // With 0, the July case would come out an hour off.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
};

TEST_F(TimeTest, DateAndTimeTexts) {
    struct Case {
        std::time_t t;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {Local(2004, 2, 1, 9, 5, 3), "02/01/2004", "09:05:03"},
        {Local(2004, 2, 1, 21, 0, 0), "02/01/2004", "21:00:00"},
        {Local(1999, 12, 31, 23, 59, 59), "12/31/1999", "23:59:59"},
        {Local(2040, 7, 4, 0, 0, 0), "07/04/2040", "00:00:00"},  // past 2038
    };
    for (const Case& c : cases) {
        TimeWrapper w(c.t);
        EXPECT_EQ(w.DateString(), c.date);
        EXPECT_EQ(w.TimeString(), c.time);
    }
    TimeWrapper w(Local(2004, 2, 1, 9, 5, 3));
    EXPECT_EQ(w.Format("%Y-%m-%d %H:%M"), "2004-02-01 09:05");
    EXPECT_EQ(w.Format(std::string(130, 'x').c_str()), "");  // longer than the buffer
}

TEST_F(TimeTest, AddDaysIsCalendarSecondsAcrossDaylightSaving) {
    TimeWrapper w(Local(2004, 3, 27, 12, 0, 0));  // the day before summer time begins
    const std::time_t before = w.Time;
    w.AddDays(1);
    // Noon on the 27th plus 86400 seconds crosses the night in which the clocks go forward, so the
    // local time reads 13:00, not 12:00.
    EXPECT_EQ(w.Time - before, 86400);
    EXPECT_EQ(w.DateString(), "03/28/2004");
    EXPECT_EQ(w.TimeString(), "13:00:00");

    w.AddHours(-2);
    EXPECT_EQ(w.Time - before, 86400 - 7200);
    EXPECT_EQ(w.TimeString(), "11:00:00");
    // The broken-down time must follow the changed Time value rather than keep the hour from
    // before.
    EXPECT_EQ(w.GetTm()->tm_hour, 11);

    w.AddSeconds(61);
    EXPECT_EQ(w.TimeString(), "11:01:01");
}

TEST_F(TimeTest, CompareAndAssign) {
    TimeWrapper a(Local(2010, 5, 5, 10, 0, 0));
    TimeWrapper copy(0);
    EXPECT_EQ(&copy.Assign(a), &copy);
    EXPECT_EQ(a.Compare(copy), 0);
    EXPECT_EQ(copy.TimeString(), "10:00:00");
    TimeWrapper later(a.Time + 60);
    // Compare gives the signed difference in seconds, not just a sign.
    EXPECT_EQ(a.Compare(later), -60);
    EXPECT_EQ(later.Compare(a), 60);
}

TEST_F(TimeTest, NowAndIsPastFollowTheClock) {
    const std::int64_t second = 1700000000;
    platform::clock::FreezeForTesting(second * 1000);
    TimeWrapper now = TimeWrapper::Now();
    EXPECT_EQ(now.Time, second);
    EXPECT_EQ(TimeWrapper().Time, second);
    platform::clock::AdvanceForTesting(999);
    // Only whole seconds are compared, and an equal second is not yet past: 999 ms later is still
    // the same second, and one more millisecond starts the next.
    EXPECT_FALSE(now.IsPast());
    platform::clock::AdvanceForTesting(1);
    EXPECT_TRUE(now.IsPast());
    EXPECT_EQ(TimeWrapper::Now().Time, second + 1);
}

TEST_F(TimeTest, ElapsedSecondsTruncatesTowardZero) {
    struct Case {
        int elapsedMs, seconds;
    };
    // The negative rows tell truncation from rounding down: -1500 ms must give -1, where rounding
    // down would give -2.
    const Case cases[] = {{0, 0},   {999, 0},   {1000, 1},   {1999, 1},  {2000, 2},
                          {-1, 0},  {-999, 0},  {-1000, -1}, {-1500, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        platform::clock::FreezeForTesting(1'000'000'000'000);
        TimerMillis timer;
        platform::clock::AdvanceForTesting(c.elapsedMs);
        EXPECT_EQ(timer.ElapsedMillis(), c.elapsedMs);
        EXPECT_EQ(timer.ElapsedSeconds(), c.seconds);
    }
}

TEST_F(TimeTest, MillisecondClockWrapsIn32Bits) {
    // Only the low 32 bits are kept, read as a signed number: 0x100000005 becomes 5, and
    // 0x80000000 becomes the smallest negative value.
    platform::clock::FreezeForTesting(0x1'0000'0005LL);
    EXPECT_EQ(TimerMillis::NowMillis(), 5);
    platform::clock::FreezeForTesting(0x8000'0000LL);
    EXPECT_EQ(TimerMillis::NowMillis(), INT32_MIN);

    platform::clock::FreezeForTesting(0x7FFF'FFFFLL - 300);  // just before the wrap
    TimerMillis timer;
    platform::clock::AdvanceForTesting(1000);
    // The reading has jumped from near the largest value to INT32_MIN + 699, below the start. The
    // elapsed time is still right because the difference wraps in the same 32 bits.
    EXPECT_LT(TimerMillis::NowMillis(), timer.StartMillis);
    EXPECT_EQ(timer.ElapsedMillis(), 1000);
    EXPECT_EQ(timer.ElapsedSeconds(), 1);
}

TEST_F(TimeTest, StartWithOffsetShiftsTheReading) {
    platform::clock::FreezeForTesting(5'000'000);
    TimerMillis timer;
    platform::clock::AdvanceForTesting(2500);
    timer.StartWithOffset(0);
    EXPECT_EQ(timer.ElapsedMillis(), 0);
    // A positive offset moves the start into the future, so it is taken off the reading: 2500 -
    // 1000 = 1500 ms.
    timer.StartWithOffset(1000);
    platform::clock::AdvanceForTesting(2500);
    EXPECT_EQ(timer.ElapsedSeconds(), 1);
    EXPECT_EQ(timer.ElapsedMillis(), 1500);
}

TEST_F(TimeTest, RealClockAdvancesAndCanBeMovedOn) {
    const std::int64_t before = platform::clock::NowMillis();
    // std::time drops the fraction of a second, so the two readings can differ by nearly a second
    // even when they agree; hence the tolerance of 2000 ms.
    EXPECT_NEAR(static_cast<double>(before), static_cast<double>(std::time(nullptr)) * 1000.0, 2000.0);
    // Advancing also works on a clock that is not frozen: the step is added to the running time.
    platform::clock::AdvanceForTesting(3'600'000);
    EXPECT_GE(platform::clock::NowMillis() - before, 3'600'000);
}

TEST_F(TimeTest, SteadyClockFollowsTheSourceATestGivesIt) {
    // Being static, the variable can be read by the lambda without a capture.
    static std::int64_t source = 0;
    platform::clock::SetSteadySourceForTesting([] { return source; });
    source = 123'456'789;
    EXPECT_EQ(platform::clock::SteadyMicros(), 123'456'789);
    platform::clock::FreezeForTesting(5'000);  // the calendar clock is another one
    EXPECT_EQ(platform::clock::SteadyMicros(), 123'456'789);
    // A null source brings back the real monotonic clock.
    platform::clock::SetSteadySourceForTesting(nullptr);
    const std::int64_t a = platform::clock::SteadyMicros();
    EXPECT_LE(a, platform::clock::SteadyMicros());  // the monotonic clock again
    EXPECT_NE(a, 123'456'789);
}

}  // namespace
