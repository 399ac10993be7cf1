#include "Demo.h"

#include <cmath>

#include "Emulator.h"
#include "ThermistorFrontEnd.h"

namespace qboxemu {

namespace {

constexpr Micros DemoPollUs = 1000;
constexpr Micros DemoUpdateUs = 50000;
constexpr double Pi = 3.14159265358979323846;
// The demo's switches: port 0, lines 0 to 3; the I2C lines are not among them.
constexpr int SwitchPort = 0, Switches = 4;

}  // namespace

void StartDemo(Emulator& e) {
    e.demo.on = true;
    e.demo.startUs = e.clock.Now();
    e.demo.updated = false;
    for (Thermometer& t : e.thermometers) t.SetTiming(DemoConversionUs, DemoWriteUs);
    if (!e.devices.AnyBoard()) e.devices.InsertBoard(0);
    if (e.board.Interval() != DemoPollUs) e.board.SetInterval(DemoPollUs);
}

void DemoTick(Emulator& e) {
    if (!e.demo.on) return;
    // The very first hidapi call of a program with no control calls.
    if (!e.controlled && !e.devices.EverInserted()) StartDemo(e);
    const Micros now = e.clock.Now();
    if (e.demo.updated && now - e.demo.lastUpdateUs < DemoUpdateUs) return;
    e.demo.updated = true;
    e.demo.lastUpdateUs = now;
    const double t = static_cast<double>(now - e.demo.startUs) / 1e6;
    for (int pin = 0; pin < ThermometerCount; ++pin)
        e.ThermometerAt(pin)->SetMeasuredCelsius(23.5 + 2.5 * std::sin(2 * Pi * t / 240.0 + pin * 0.7));
    DriftThermistors(e, t);
    for (int bit = 0; bit < Switches; ++bit)
        e.board.SetExternalLow(SwitchPort, bit, static_cast<long long>(t / (2.0 + bit)) % 2 == 1);
}

}  // namespace qboxemu
