/*
 * Turns thermistor resistances into converter input voltages. SetCelsius converts a temperature
 * with OhmsAt and stores it through SetOhms; Volts works the divider out of the stored resistance
 * at each call, so a change shows at the next reading. The exported functions hold the mutex and
 * put this front end in place through UseThermistors when another one is there.
 */
#include "ThermistorFrontEnd.h"

#include <cmath>
#include <memory>

#include "Emulator.h"
#include "QboxEmulator.h"

namespace qboxemu {

namespace {

constexpr double ZeroCelsius = 273.15;
constexpr double Pi = 3.14159265358979323846;

bool ValidInput(int input) { return input >= 0 && input < AnalogInputs; }

}  // namespace

ThermistorFrontEnd::ThermistorFrontEnd() { ohms_.fill(OhmsAt(25.0)); }

double ThermistorFrontEnd::Volts(int input, Micros) const {
    if (!ValidInput(input)) return 0;
    const double r = ohms_[static_cast<std::size_t>(input)];
    // A NaN would otherwise pass through the division into the result.
    if (std::isinf(r) || std::isnan(r)) return 0;  // open: nothing pulls the input up
    if (r <= 0) return DividerVolts;                // shorted thermistor
    // At 25 C the thermistor has 10000 ohms, so 5 x 10000 / 20000 = 2.5 V; warming lowers the
    // resistance and raises the voltage.
    return DividerVolts * ReferenceOhms / (r + ReferenceOhms);
}

void ThermistorFrontEnd::SetOhms(int input, double ohms) {
    if (ValidInput(input)) ohms_[static_cast<std::size_t>(input)] = ohms;
}

void ThermistorFrontEnd::SetCelsius(int input, double celsius) { SetOhms(input, OhmsAt(celsius)); }

double ThermistorFrontEnd::Ohms(int input) const {
    return ValidInput(input) ? ohms_[static_cast<std::size_t>(input)] : 0;
}

double ThermistorFrontEnd::OhmsAt(double celsius) {
    // 1/T = A + B x + C x^3 with x = ln R: the cubic's one real root.
    const double y = (A - 1 / (celsius + ZeroCelsius)) / (2 * C);
    // Cardano's formula for x^3 + (B / C) x + 2y = 0; B and C are positive, so the square root
    // never gets a negative argument.
    const double x = std::sqrt(std::pow(B / (3 * C), 3) + y * y);
    return std::exp(std::cbrt(x - y) - std::cbrt(x + y));
}

ThermistorFrontEnd& UseThermistors(Emulator& e) {
    if (auto* front = dynamic_cast<ThermistorFrontEnd*>(e.FrontEnd())) return *front;
    auto front = std::make_unique<ThermistorFrontEnd>();
    // Taken before the move, which leaves front empty.
    ThermistorFrontEnd& installed = *front;
    e.UseFrontEnd(std::move(front));
    return installed;
}

void DriftThermistors(Emulator& e, double t) {
    ThermistorFrontEnd& front = UseThermistors(e);
    // AIN3 (the thermistor kits' channel 1) coolest, AIN0 warmest, each
    // swinging 1.5 C over five minutes.
    for (int input = 0; input < AnalogInputs; ++input)
        front.SetCelsius(input, 30.0 - 3.0 * input + 1.5 * std::sin(2 * Pi * t / 300.0 + input * 1.1));
}

}  // namespace qboxemu

using namespace qboxemu;

extern "C" {

void qboxemu_set_thermistor_celsius(int input, double celsius) {
    std::lock_guard<std::mutex> lock(Mutex());
    // An invalid input is dropped before UseThermistors, which could otherwise replace the front
    // end for nothing.
    if (ValidInput(input)) UseThermistors(Control()).SetCelsius(input, celsius);
}

void qboxemu_set_thermistor_ohms(int input, double ohms) {
    std::lock_guard<std::mutex> lock(Mutex());
    if (ValidInput(input)) UseThermistors(Control()).SetOhms(input, ohms);
}

}  // extern "C"
