// What sits at the converter's inputs AIN0..AIN3: a voltage per input as a
// function of the emulator clock. A kit's sensor circuit (a divider, an
// electrode) is one implementation of this interface in a file of its own,
// put in place by its control function with Emulator::UseFrontEnd;
// qboxemu_set_analog_input puts the settable voltages back in place.
#pragma once

#include <array>

#include "EmuClock.h"

namespace qboxemu {

inline constexpr int AnalogInputs = 4;

class AnalogFrontEnd {
public:
    virtual ~AnalogFrontEnd() = default;
    // Volts at input 0..AnalogInputs - 1 at emulator time now.
    virtual double Volts(int input, Micros now) const = 0;
};

// The default front end: voltages set from outside (tests, the demo), held
// until set again.
class SettableFrontEnd final : public AnalogFrontEnd {
public:
    double Volts(int input, Micros) const override { return volts_[static_cast<std::size_t>(input)]; }
    void Set(int input, double volts) { volts_[static_cast<std::size_t>(input)] = volts; }
    void Reset() { volts_.fill(0.0); }

private:
    std::array<double, AnalogInputs> volts_{};
};

}  // namespace qboxemu
