// The emulator's one clock, in microseconds. Timed delivery, read timeouts,
// the chips' conversion and write times and the demo all run on it.
#pragma once

namespace qboxemu {

using Micros = long long;

class EmuClock {
public:
    // Back to 0, in real time.
    void Restart();
    Micros Now() const;
    bool IsVirtual() const { return virtual_; }
    // Keeps the reading: virtual time starts where real time stood, and
    // real time goes on from where virtual time stood.
    void SetVirtual(bool on);
    // Lets us pass (real time: the clock jumps on).
    void Advance(Micros us);
    // Virtual time only: moves the clock on to t (never back).
    void AdvanceTo(Micros t);

private:
    bool virtual_ = false;
    Micros virtualUs_ = 0;
    Micros realOffsetUs_ = 0;  // real time: Now() = monotonic clock + offset
};

}  // namespace qboxemu
