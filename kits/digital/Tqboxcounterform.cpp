#include "Tqboxcounterform.h"

#include "Numbers.h"

namespace counters {

QString CountText(int count) { return platform::FormatFloat(QStringLiteral("0000000"), count); }

QString ClockText(int seconds) {
    const QString two = QStringLiteral("00");
    return platform::FormatFloat(two, seconds / 3600) + QLatin1Char(':') +
           platform::FormatFloat(two, (seconds / 60) % 60) + QLatin1Char(':') +
           platform::FormatFloat(two, seconds % 60);
}

void EventCount::Reset(bool normalHigh) {
    FCount = 0;
    FLastLevel = normalHigh;
    FOutputDirty = true;
}

EventCount::Outcome EventCount::Sample(bool level, bool normalHigh) {
    Outcome outcome;
    if (level != FLastLevel) {
        if (level == normalHigh) {
            ++FCount;
            if (FCount == 1) FStopwatch.StartWithOffset(0);
            outcome.Counted = true;
        }
        FOutputDirty = true;
    }
    if (FOutputDirty) {
        FOutputDirty = false;
        outcome.WriteOutput = true;
    }
    FLastLevel = level;
    return outcome;
}

int EventCount::ElapsedSeconds() { return FCount > 0 ? FStopwatch.ElapsedSeconds() : 0; }

}  // namespace counters
