#include "VoltageInputs.h"

#include <cmath>
#include <mutex>

#include "Emulator.h"
#include "QboxEmulator.h"

namespace qboxemu {

namespace {
constexpr double Pi = 3.14159265358979323846;

struct Wave {
    double Level, Swing, PeriodS, Phase;
};
// Periods from 1.5 to 4 minutes.
constexpr Wave DemoWaves[AnalogInputs] = {
    {2.0, 1.2, 120.0, 0.0},
    {1.4, 0.8, 200.0, 1.0},
    {2.4, 1.3, 90.0, 2.0},
    {1.1, 0.7, 240.0, 3.0},
};
}  // namespace

void SetDifferentialInput(SettableFrontEnd& inputs, int pair, double volts, double commonVolts) {
    inputs.Set(2 * pair, commonVolts + volts / 2);
    inputs.Set(2 * pair + 1, commonVolts - volts / 2);
}

double DemoInputVolts(int input, double seconds) {
    const Wave& w = DemoWaves[input];
    return w.Level + w.Swing * std::sin(2 * Pi * seconds / w.PeriodS + w.Phase);
}

}  // namespace qboxemu

using qboxemu::Emulator;

extern "C" void qboxemu_set_differential_input(int pair, double volts, double common_volts) {
    std::lock_guard<std::mutex> lock(qboxemu::Mutex());
    Emulator& e = qboxemu::Control();
    if (pair < 0 || pair > 1) return;
    qboxemu::SetDifferentialInput(e.settableInputs, pair, volts, common_volts);
    e.UseFrontEnd(nullptr);
}
