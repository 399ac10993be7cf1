/*
 * Sets the Nernst constants to their defaults and derives the electrode slope from them.
 */
#include "Nernstvalues.h"

NernstValues::NernstValues() { SetDefaults(); }

void NernstValues::SetDefaults() {
    CalibrationE0 = DefaultCalibrationE0;
    ZeroOffset = DefaultZeroOffset;
    E0 = DefaultE0;
    Tk = DefaultTk;
    N = DefaultN;
    R = DefaultR;
    F = DefaultF;
    Ln10 = DefaultLn10;
}

// The 0.1 is 1000 mV per volt over the 10^4 in F; 298.15 K gives about 59.16.
double NernstValues::TheoreticalSlope(double kelvin) const { return Ln10 * R * kelvin * 0.1 / (N * F); }
