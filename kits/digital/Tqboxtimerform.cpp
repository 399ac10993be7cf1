#include "Tqboxtimerform.h"

#include <algorithm>
#include <climits>

namespace timers {

std::array<LineWrite, 3> PositionWrites(const TimerLines& lines, bool on) {
    using K = LineWrite::Kind;
    return {{
        {K::Bit, lines.PortA, lines.BitA, static_cast<std::uint8_t>(on ? 0 : 1)},
        {K::Bit, lines.PortB, lines.BitB, static_cast<std::uint8_t>(on ? 1 : 0)},
        {K::Level, lines.PortB, lines.BitB, LevelOnB},
    }};
}

int SettingSeconds(int hours, int minutes, int seconds) {
    const long long total = static_cast<long long>(seconds) + 60LL * minutes + 3600LL * hours;
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

void Countdown::Reset(bool applyNormal) {
    FCountingDown = false;
    FOutputDirty = applyNormal;
    FRemainingSeconds = 0;
}

void Countdown::Start() {
    if (FCountingDown) return;
    FOutputDirty = true;
    FLastElapsed = 0;
    FStopwatch.StartWithOffset(0);
    FCountingDown = true;
}

Countdown::Outcome Countdown::Tick() {
    Outcome outcome;
    if (FOutputDirty) {
        outcome.WriteNormal = true;
        FOutputDirty = false;
    }
    if (!FCountingDown) return outcome;
    const int elapsed = FStopwatch.ElapsedSeconds();
    if (elapsed > FLastElapsed) {
        if (FRemainingSeconds > INT_MIN) --FRemainingSeconds;
        outcome.Redisplay = true;
    }
    FLastElapsed = elapsed;
    if (FRemainingSeconds > 0) return outcome;
    Reset(false);
    outcome.Expired = true;
    return outcome;
}

}  // namespace timers
