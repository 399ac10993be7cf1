/*
 * Real time is the monotonic clock plus an offset, virtual time a stored count, and virtual_ picks
 * which of them Now() returns.
 */
#include "EmuClock.h"

#include <algorithm>
#include <chrono>

namespace qboxemu {

namespace {

Micros MonotonicUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void EmuClock::Restart() {
    virtual_ = false;
    virtualUs_ = 0;
    realOffsetUs_ = -MonotonicUs();
}

Micros EmuClock::Now() const { return virtual_ ? virtualUs_ : MonotonicUs() + realOffsetUs_; }

void EmuClock::SetVirtual(bool on) {
    if (on == virtual_) return;
    // Read before virtual_ flips: leaving virtual time at 5000 with the monotonic clock at 9000
    // gives the offset -4000, so Now() still returns 5000.
    const Micros now = Now();
    if (on)
        virtualUs_ = now;
    else
        realOffsetUs_ = now - MonotonicUs();
    virtual_ = on;
}

void EmuClock::Advance(Micros us) {
    if (us <= 0) return;
    if (virtual_)
        virtualUs_ += us;
    else
        realOffsetUs_ += us;
}

void EmuClock::AdvanceTo(Micros t) {
    if (virtual_) virtualUs_ = std::max(virtualUs_, t);
}

}  // namespace qboxemu
