// What the pH kit's tests share: the converter's inputs set in millivolts and
// the converter's transactions counted on the emulator's I2C log.
#pragma once

#include <string>

#include "QboxEmulator.h"

namespace phtest {

// The electrode's potential on the differential pair AIN0/AIN1 (one count is
// one millivolt with the internal 4.096 V reference).
inline void SetElectrodeMillivolts(double mv) {
    qboxemu_set_analog_input(0, mv > 0 ? mv / 1000 : 0);
    qboxemu_set_analog_input(1, mv < 0 ? -mv / 1000 : 0);
}

// The temperature probe's divider voltage on AIN3.
inline void SetProbeMillivolts(double mv) { qboxemu_set_analog_input(3, mv / 1000); }

inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Converter transactions in an I2C log text.
inline int DifferentialSetups(const std::string& log) { return Count(log, "S 68+ D6+ 04+ P"); }
inline int ProbeSelections(const std::string& log) { return Count(log, "S 68+ D2+ 67+ P"); }
inline int Reads(const std::string& log) { return Count(log, "S 69+"); }

}  // namespace phtest
