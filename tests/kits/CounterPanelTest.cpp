// The event counters: the counting rule and the displays on the advanceable
// clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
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

}  // namespace
