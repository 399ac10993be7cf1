/*
 * Models a pH electrode as a voltage source for the converter, and lets control calls set the
 * solution it stands in. Volts() adds the electrode's potential to input 1 to form input 0,
 * derives input 3 from the solution's temperature and passes other inputs through. The control
 * functions lock, enter through Control() and put the electrode in place if it is not there yet.
 * The demo instead gets the same potential by adjusting a thermistor.
 */
#include "PhElectrode.h"

#include <cmath>
#include <memory>

#include "Emulator.h"
#include "QboxEmulator.h"
#include "ThermistorFrontEnd.h"

namespace qboxemu {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double GasConstant = 8.314462618;  // J/(K mol)
constexpr double Faraday = 96485.33212;      // C/mol
constexpr double KelvinAtZeroCelsius = 273.15;

}  // namespace

double PhElectrode::PotentialMv(const PhSolution& s) {
    // A short overrides the offset too.
    if (s.shorted) return 0.0;
    const double kelvin = s.celsius + KelvinAtZeroCelsius;
    // The Nernst slope, about 59.16 mV per pH at 25 degrees; with full slope and no offset, pH 4
    // gives about +177.5 mV and pH 10 the same below zero.
    const double idealMvPerPh = std::log(10.0) * GasConstant * kelvin / Faraday * 1000.0;
    return s.offsetMv + s.slopePercent / 100.0 * idealMvPerPh * (7.0 - s.ph);
}

double PhElectrode::ProbeVolts() const {
    const double r = ThermistorFrontEnd::OhmsAt(solution.celsius);
    return ThermistorFrontEnd::DividerVolts * ThermistorFrontEnd::ReferenceOhms /
           (r + ThermistorFrontEnd::ReferenceOhms);
}

double PhElectrode::Volts(int input, Micros now) const {
    switch (input) {
        // The difference between inputs 0 and 1 is thus the electrode's potential, whatever level
        // input 1 has.
        case 0: return others_->Volts(1, now) + PotentialMv() / 1000.0;
        case 3: return ProbeVolts();
        default: return others_->Volts(input, now);
    }
}

PhElectrode& UsePhElectrode(Emulator& e) {
    // Reusing the electrode keeps the solution that earlier calls set.
    if (auto* ph = dynamic_cast<PhElectrode*>(e.FrontEnd())) return *ph;
    auto front = std::make_unique<PhElectrode>(e.settableInputs);
    PhElectrode& ph = *front;
    // The move hands over ownership without moving the object, so ph stays valid until the front
    // end is next replaced.
    e.UseFrontEnd(std::move(front));
    return ph;
}

void DemoPhSolution(Emulator& e, double t) {
    ThermistorFrontEnd& inputs = UseThermistors(e);
    // The probe's temperature: 1/T = A + B ln R + C (ln R)^3.
    const double l = std::log(inputs.Ohms(3));
    PhSolution s;
    s.celsius = 1.0 / (ThermistorFrontEnd::A + ThermistorFrontEnd::B * l + ThermistorFrontEnd::C * l * l * l) -
                KelvinAtZeroCelsius;
    // Swings between 6.2 and 7.8, with the first peak at t = 150.
    s.ph = 7.0 + 0.8 * std::sin(2 * Pi * t / 600.0);
    const double ain1 = inputs.Volts(0, e.clock.Now()) - PhElectrode::PotentialMv(s) / 1000.0;
    // Solves the divider for the resistance: half of DividerVolts gives ReferenceOhms. Outside
    // this range the result would be infinite, zero or negative, so the old resistance stays.
    if (ain1 > 0 && ain1 < ThermistorFrontEnd::DividerVolts)
        inputs.SetOhms(1, ThermistorFrontEnd::ReferenceOhms * (ThermistorFrontEnd::DividerVolts / ain1 - 1));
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
    // Refused before Control(), so a wrong buffer neither ends the demo nor resets the emulator.
    if (buffer != 4 && buffer != 7 && buffer != 10) return 0;
    Lock lock(Mutex());
    PhSolution& s = UsePhElectrode(Control()).solution;
    s.ph = buffer;
    // A shorted electrode would hide the buffer; offset, slope and temperature are kept.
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
    // Even this query goes through Control(), so it ends the demo and may replace the front end.
    return UsePhElectrode(Control()).PotentialMv();
}

}  // extern "C"
