// The thermistor kits' front end: on each converter input a divider of an NTC
// thermistor (from the divider's 5 V reference to the input) and a 10 kOhm
// reference resistor (from the input to ground), the thermistor following the
// Steinhart-Hart curve of a 10 kOhm (at 25 C) part. These are the built-in
// settings of the host's thermistor inputs, so a temperature set here reads
// back as that temperature.
#pragma once

#include <array>

#include "AnalogFrontEnd.h"

namespace qboxemu {

class Emulator;

class ThermistorFrontEnd final : public AnalogFrontEnd {
public:
    static constexpr double DividerVolts = 5.0;
    static constexpr double ReferenceOhms = 10000;
    static constexpr double A = 0.001129148, B = 0.000234125, C = 8.76741e-08;

    // Every thermistor at 25 C.
    ThermistorFrontEnd();

    double Volts(int input, Micros now) const override;

    // The thermistor's resistance; infinity is an open (missing) thermistor,
    // 0 or less a short.
    void SetOhms(int input, double ohms);
    void SetCelsius(int input, double celsius);
    double Ohms(int input) const;

    // The resistance of the thermistor at that temperature (the Steinhart-Hart
    // equation solved for the resistance).
    static double OhmsAt(double celsius);

private:
    std::array<double, AnalogInputs> ohms_{};
};

// The thermistor front end at the converter's inputs: the one in place, or a
// new one (every thermistor at 25 C) put in place of the inputs before.
ThermistorFrontEnd& UseThermistors(Emulator& e);

// The demo's four thermistors: distinct temperatures drifting slowly, t in
// seconds since the demo started.
void DriftThermistors(Emulator& e, double t);

}  // namespace qboxemu
