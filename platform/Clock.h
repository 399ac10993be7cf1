// The program's one millisecond clock (the calendar clock, CLOCK_REALTIME),
// and its one wait. Tests can freeze and advance the clock and take over the
// wait; everything time-dependent reads and waits here.
#pragma once

#include <cstdint>

namespace platform::clock {

// Milliseconds since the epoch.
std::int64_t NowMillis();
// Whole seconds since the epoch, as time() gives them.
std::int64_t NowSeconds();

// For tests: hold the clock at `millis` until ResetForTesting.
void FreezeForTesting(std::int64_t millis);
// For tests: move the clock on (or back, with a negative value).
void AdvanceForTesting(std::int64_t millis);
// For tests: back to the real clock (and the real wait).
void ResetForTesting();

// Waits ms milliseconds on the calling thread; while a test's sleep hook is
// set, the hook is called instead and no real time passes.
void SleepMillis(int ms);
// For tests: what SleepMillis does instead of waiting (null: the default).
// A hook can move the frozen clock and an emulator's virtual time together.
using SleepHook = void (*)(int ms);
void SetSleepHookForTesting(SleepHook hook);

}  // namespace platform::clock
