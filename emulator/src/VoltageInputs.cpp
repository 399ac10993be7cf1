/*
 * Splits a differential voltage evenly around a common one: pair 1 at 2 V around 1.5 V sets input
 * 2 to 2.5 V and input 3 to 0.5 V.
 */
#include "VoltageInputs.h"

#include <mutex>

#include "Emulator.h"
#include "QboxEmulator.h"

namespace qboxemu {

void SetDifferentialInput(SettableFrontEnd& inputs, int pair, double volts, double commonVolts) {
    inputs.Set(2 * pair, commonVolts + volts / 2);
    inputs.Set(2 * pair + 1, commonVolts - volts / 2);
}

}  // namespace qboxemu

extern "C" void qboxemu_set_differential_input(int pair, double volts, double common_volts) {
    std::lock_guard<std::mutex> lock(qboxemu::Mutex());
    qboxemu::Emulator& e = qboxemu::Control();
    // An invalid pair leaves the inputs and the front end as they were.
    if (pair < 0 || pair > 1) return;
    qboxemu::SetDifferentialInput(e.settableInputs, pair, volts, common_volts);
    e.UseFrontEnd(nullptr);
}
