// The converter inputs of the voltage-channel and MAX1236 kits: voltage
// sources wired to AIN0..AIN3, each to ground (qboxemu_set_analog_input) or
// across two of them as a differential pair.
#pragma once

#include "AnalogFrontEnd.h"

namespace qboxemu {

// The two inputs of pair 0 (AIN0/AIN1) or pair 1 (AIN2/AIN3) set so that the
// first is `volts` above the second, around `commonVolts`.
void SetDifferentialInput(SettableFrontEnd& inputs, int pair, double volts, double commonVolts);

}  // namespace qboxemu
