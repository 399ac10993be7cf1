// The program's clocks. The millisecond clock is the calendar clock
// (CLOCK_REALTIME): time stamps and stopwatches follow it, and tests can
// freeze and advance it. The steady clock (CLOCK_MONOTONIC) times the bounded
// waits of the device link; tests can give it another source, such as the
// board emulator's virtual clock, so that waits are counted on that clock.
// The program's one wait, SleepMillis, can be taken over by tests too.
#pragma once

#include <cstdint>

namespace platform::clock {

// Milliseconds since the epoch.
std::int64_t NowMillis();
// Whole seconds since the epoch, as time() gives them.
std::int64_t NowSeconds();

// Microseconds of the steady clock; only differences are meaningful.
std::int64_t SteadyMicros();

// For tests: hold the clock at `millis` until ResetForTesting.
void FreezeForTesting(std::int64_t millis);
// For tests: move the clock on (or back, with a negative value).
void AdvanceForTesting(std::int64_t millis);
// For tests: back to the real clock (and the real wait).
void ResetForTesting();

// For tests: the steady clock reads `source` (microseconds) from now on;
// nullptr goes back to CLOCK_MONOTONIC. ResetForTesting leaves it alone.
using SteadySource = std::int64_t (*)();
void SetSteadySourceForTesting(SteadySource source);

// Waits ms milliseconds on the calling thread; while a test's sleep hook is
// set, the hook is called instead and no real time passes.
void SleepMillis(int ms);
// For tests: what SleepMillis does instead of waiting (null: the default).
// A hook can move the frozen clock and an emulator's virtual time together.
using SleepHook = void (*)(int ms);
void SetSleepHookForTesting(SleepHook hook);

}  // namespace platform::clock
