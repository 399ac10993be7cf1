// The pH kit at the converter's inputs: a pH electrode on the differential
// pair AIN0 (+) / AIN1 (-) and the kit's ATC thermistor probe on AIN3.
//
// The electrode's potential is offset + slope / 100 x ln(10) R T / F x (7 - pH)
// in millivolts (59.16 mV per pH at 25 C for an ideal electrode), T being the
// solution's temperature; AIN0 stands that far above AIN1, whose voltage, like
// AIN2's, is the settable one. A shorted pH input gives no potential. The
// probe is a thermistor divider of the thermistor kits' kind (ThermistorFrontEnd)
// in the solution, on AIN3: 2.5 V at 25 C.
#pragma once

#include "AnalogFrontEnd.h"

namespace qboxemu {

class Emulator;

struct PhSolution {
    double ph = 7.0;
    double celsius = 25.0;
    double offsetMv = 0.0;        // the electrode's potential at pH 7
    double slopePercent = 100.0;  // its response against the ideal slope
    bool shorted = false;         // the pH input shorted
};

class PhElectrode final : public AnalogFrontEnd {
public:
    explicit PhElectrode(const SettableFrontEnd& others) : others_(&others) {}

    double Volts(int input, Micros now) const override;

    // The electrode's potential in millivolts and the probe's voltage in volts.
    double PotentialMv() const { return PotentialMv(solution); }
    double ProbeVolts() const;
    static double PotentialMv(const PhSolution& s);

    PhSolution solution;

private:
    const SettableFrontEnd* others_;
};

// The pH kit's front end of e, put in place when it is not.
PhElectrode& UsePhElectrode(Emulator& e);
// The demo's solution at t seconds, a pH drifting slowly around 7, measured by
// an ideal electrode at the temperature of the demo's thermistor on AIN3 (the
// kit's probe): the demo's thermistor dividers stay at the inputs, and AIN1's
// divider is set so that AIN0 stands the electrode's potential above AIN1.
void DemoPhSolution(Emulator& e, double t);

}  // namespace qboxemu
