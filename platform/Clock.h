// The program's one millisecond clock (the calendar clock, CLOCK_REALTIME).
// Tests can freeze and advance it; everything time-dependent reads it here.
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
// For tests: back to the real clock.
void ResetForTesting();

}  // namespace platform::clock
