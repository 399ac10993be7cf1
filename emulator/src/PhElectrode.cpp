#include "PhElectrode.h"

#include <cmath>
#include <memory>

#include "Emulator.h"
#include "QboxEmulator.h"

namespace qboxemu {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double GasConstant = 8.314462618;  // J/(K mol)
constexpr double Faraday = 96485.33212;      // C/mol
constexpr double KelvinAtZeroCelsius = 273.15;

// The probe's thermistor and divider.
constexpr double ProbeSupplyVolts = 5.0;
constexpr double ProbeReferenceOhms = 10000.0;
constexpr double SteinhartA = 0.001129148;
constexpr double SteinhartB = 0.000234125;
constexpr double SteinhartC = 8.76741e-08;

// The thermistor's resistance at `kelvin`: the root of
// C L^3 + B L + A = 1 / T in L = ln R (one real root, B and C being positive).
double ThermistorOhms(double kelvin) {
    const double x = (SteinhartA - 1.0 / kelvin) / SteinhartC;
    const double p = SteinhartB / (3.0 * SteinhartC);
    const double y = std::sqrt(p * p * p + x * x / 4.0);
    return std::exp(std::cbrt(y - x / 2.0) - std::cbrt(y + x / 2.0));
}

}  // namespace

double PhElectrode::PotentialMv() const {
    if (solution.shorted) return 0.0;
    const double kelvin = solution.celsius + KelvinAtZeroCelsius;
    const double idealMvPerPh = std::log(10.0) * GasConstant * kelvin / Faraday * 1000.0;
    return solution.offsetMv + solution.slopePercent / 100.0 * idealMvPerPh * (7.0 - solution.ph);
}

double PhElectrode::ProbeVolts() const {
    const double r = ThermistorOhms(solution.celsius + KelvinAtZeroCelsius);
    return ProbeSupplyVolts * ProbeReferenceOhms / (r + ProbeReferenceOhms);
}

double PhElectrode::Volts(int input, Micros now) const {
    switch (input) {
        case 0: return others_->Volts(1, now) + PotentialMv() / 1000.0;
        case 3: return ProbeVolts();
        default: return others_->Volts(input, now);
    }
}

PhElectrode& UsePhElectrode(Emulator& e) {
    if (auto* ph = dynamic_cast<PhElectrode*>(e.FrontEnd())) return *ph;
    auto front = std::make_unique<PhElectrode>(e.settableInputs);
    PhElectrode& ph = *front;
    e.UseFrontEnd(std::move(front));
    return ph;
}

void DemoPhSolution(Emulator& e, double t) {
    PhSolution& s = UsePhElectrode(e).solution;
    s = PhSolution{};
    s.ph = 7.0 + 0.8 * std::sin(2 * Pi * t / 600.0);
    s.celsius = 22.0 + 0.5 * std::sin(2 * Pi * t / 900.0);
}

}  // namespace qboxemu

using namespace qboxemu;

namespace {

using Lock = std::lock_guard<std::mutex>;

}  // namespace

extern "C" {

void qboxemu_use_ph_electrode(void) {
    Lock lock(Mutex());
    UsePhElectrode(Control());
}

void qboxemu_set_ph(double ph) {
    Lock lock(Mutex());
    UsePhElectrode(Control()).solution.ph = ph;
}

int qboxemu_set_ph_buffer(int buffer) {
    if (buffer != 4 && buffer != 7 && buffer != 10) return 0;
    Lock lock(Mutex());
    PhSolution& s = UsePhElectrode(Control()).solution;
    s.ph = buffer;
    s.shorted = false;
    return 1;
}

void qboxemu_set_ph_temperature(double celsius) {
    Lock lock(Mutex());
    UsePhElectrode(Control()).solution.celsius = celsius;
}

void qboxemu_set_ph_electrode(double offset_mv, double slope_percent) {
    Lock lock(Mutex());
    PhSolution& s = UsePhElectrode(Control()).solution;
    s.offsetMv = offset_mv;
    s.slopePercent = slope_percent;
}

void qboxemu_set_ph_shorted(int shorted) {
    Lock lock(Mutex());
    UsePhElectrode(Control()).solution.shorted = shorted != 0;
}

double qboxemu_ph_potential_mv(void) {
    Lock lock(Mutex());
    return UsePhElectrode(Control()).PotentialMv();
}

}  // extern "C"
