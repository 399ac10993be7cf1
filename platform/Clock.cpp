#include "Clock.h"

#include <ctime>

namespace platform::clock {

namespace {

// Constant-initialised: the clock is usable during static initialisation.
constinit bool g_frozen = false;
constinit std::int64_t g_frozenMillis = 0;
constinit std::int64_t g_offsetMillis = 0;
constinit SteadySource g_steadySource = nullptr;

std::int64_t RealMillis() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::int64_t NowMillis() { return g_frozen ? g_frozenMillis : RealMillis() + g_offsetMillis; }

std::int64_t SteadyMicros() {
    if (g_steadySource) return g_steadySource();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t NowSeconds() {
    const std::int64_t ms = NowMillis();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void FreezeForTesting(std::int64_t millis) {
    g_frozen = true;
    g_frozenMillis = millis;
}

void AdvanceForTesting(std::int64_t millis) {
    if (g_frozen)
        g_frozenMillis += millis;
    else
        g_offsetMillis += millis;
}

void ResetForTesting() {
    g_frozen = false;
    g_frozenMillis = 0;
    g_offsetMillis = 0;
}

void SetSteadySourceForTesting(SteadySource source) { g_steadySource = source; }

}  // namespace platform::clock
