/*
 * Gives wall time, steady time and sleep, each of which tests can replace. Wall time is either a
 * frozen value or the system clock plus an offset; steady time and sleep go through a function
 * pointer when one is set. The state is plain globals without a lock.
 */
#include "Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform::clock {

namespace {

// Constant-initialised: the clock is usable during static initialisation.
constinit bool g_frozen = false;
constinit std::int64_t g_frozenMillis = 0;
constinit std::int64_t g_offsetMillis = 0;
constinit SteadySource g_steadySource = nullptr;
constinit SleepHook g_sleepHook = nullptr;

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
    // Rounds down on both sides of zero: 1999 gives 1, -1 gives -1 and -1001 gives -2.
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

// The steady source stays installed; SetSteadySourceForTesting(nullptr) removes it.
void ResetForTesting() {
    g_frozen = false;
    g_frozenMillis = 0;
    g_offsetMillis = 0;
    g_sleepHook = nullptr;
}

void SetSteadySourceForTesting(SteadySource source) { g_steadySource = source; }

void SleepMillis(int ms) {
    if (ms <= 0) return;
    if (g_sleepHook)
        g_sleepHook(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepHookForTesting(SleepHook hook) { g_sleepHook = hook; }

}  // namespace platform::clock
