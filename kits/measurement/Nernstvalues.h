// The pH electrode's calibration values and the constants of Nernst's
// equation. One lives in each pH panel; the parameters dialog edits the
// constants and the calibration dialog writes the calibration values.
#pragma once

class NernstValues {
public:
    // The charge n = 1 as the parameters dialog stores it.
    static constexpr double ChargeOne = 0.99999003870112;

    static constexpr double DefaultCalibrationE0 = 0;
    static constexpr double DefaultZeroOffset = 0;
    static constexpr double DefaultE0 = 0;
    static constexpr double DefaultTk = 273.15;
    static constexpr double DefaultN = ChargeOne;
    static constexpr double DefaultR = 8.314472;
    static constexpr double DefaultF = 9.64853415;
    static constexpr double DefaultLn10 = 2.302585;

    NernstValues();
    NernstValues(const NernstValues&) = default;
    NernstValues& operator=(const NernstValues&) = default;
    // Not virtual: nothing is deleted through a base pointer.
    ~NernstValues() = default;

    // All eight fields back to the defaults.
    virtual void SetDefaults();

    // The electrode's theoretical slope at `kelvin`, in millivolts per pH:
    // Ln10 x R x T x 0.1 / (N x F), with F in 10^4 C/mol.
    double TheoreticalSlope(double kelvin) const;

    double CalibrationE0;  // mV, from the calibration's initial and buffer 7 steps
    double ZeroOffset;     // mV, the mean reading with the pH input shorted
    double E0;             // mV, reference potential, subtracted from every reading
    double Tk;             // kelvin at 0 degrees Centigrade
    double N;              // charge of the ion
    double R;              // J/(K*mol)
    double F;              // 10^4 C/mol
    double Ln10;
};
