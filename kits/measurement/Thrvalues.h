// One thermistor input: a divider of the thermistor (from the divider's
// reference voltage to the measuring point) and a fixed reference resistor
// (from the measuring point to ground), and the thermistor's Steinhart-Hart
// coefficients. GetKelvin turns the voltage measured across the reference
// resistor into the thermistor's temperature.
#pragma once

#include <optional>

class ThrValues {
public:
    // The built-in settings: a 5000 mV divider with a 10 kOhm reference
    // resistor and the coefficients of a 10 kOhm (at 25 C) thermistor.
    static constexpr double DefaultVref = 5000;
    static constexpr double DefaultRref = 10000;
    static constexpr double DefaultA = 0.001129148;
    static constexpr double DefaultB = 0.000234125;
    static constexpr double DefaultC = 8.76741e-08;

    ThrValues();
    ThrValues(const ThrValues&) = default;
    ThrValues& operator=(const ThrValues&) = default;
    virtual ~ThrValues() = default;

    // All five fields back to the built-in settings.
    virtual void SetDefaults();

    // The temperature in kelvin for vt, the voltage across the reference
    // resistor in millivolts (0 counts as 1 mV). Empty when vt gives no
    // temperature: vt at or above Vref (the thermistor's resistance would be
    // zero or less), or coefficients that give no finite, positive kelvin
    // value for the resistance.
    virtual std::optional<double> GetKelvin(double vt);

    double Vref;  // mV, the divider's reference voltage
    double Rref;  // ohm, the reference resistor
    double A;     // constant term
    double B;     // coefficient of ln(R)
    double C;     // coefficient of ln(R) cubed
};
