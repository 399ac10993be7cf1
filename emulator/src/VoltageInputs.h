// The converter inputs of the voltage-channel and MAX1236 kits: voltage
// sources wired to AIN0..AIN3, each to ground or two of them as a
// differential pair, and the slow signals the demo gives them.
#pragma once

#include "AnalogFrontEnd.h"

namespace qboxemu {

// The two inputs of pair 0 (AIN0/AIN1) or pair 1 (AIN2/AIN3) set so that the
// first is `volts` above the second, around `commonVolts`.
void SetDifferentialInput(SettableFrontEnd& inputs, int pair, double volts, double commonVolts);

// The demo's voltage at input 0..3 after `seconds`: each input its own slow
// wave (level, swing, period and phase differ), within 0.4 to 3.7 V, so that
// every single-ended input and every pair shows its own value, moving from
// one sample to the next.
double DemoInputVolts(int input, double seconds);

}  // namespace qboxemu
