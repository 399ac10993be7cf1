/*
 * Elapsed time is the clock's low 32 bits minus those saved at the start, subtracted unsigned so
 * that a wrap between the two readings cancels out.
 */
#include "Timermillis.h"

#include "Clock.h"

namespace {
std::int32_t Wrap32(std::uint32_t value) { return static_cast<std::int32_t>(value); }
}  // namespace

TimerMillis::TimerMillis() { Start(); }

void TimerMillis::Start() { StartMillis = NowMillis(); }

// A positive offset moves the start later: after 500, an immediate ElapsedMillis gives about -500.
void TimerMillis::StartWithOffset(int ms) {
    Start();
    StartMillis = Wrap32(static_cast<std::uint32_t>(StartMillis) + static_cast<std::uint32_t>(ms));
}

int TimerMillis::ElapsedMillis() {
    return Wrap32(static_cast<std::uint32_t>(NowMillis()) - static_cast<std::uint32_t>(StartMillis));
}

int TimerMillis::ElapsedSeconds() { return ElapsedMillis() / 1000; }

std::int32_t TimerMillis::NowMillis() {
    return Wrap32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(platform::clock::NowMillis())));
}
