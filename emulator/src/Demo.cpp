#include "Demo.h"

#include <cmath>

#include "Emulator.h"
#include "PhElectrode.h"
#include "Qboxboard.h"
#include "ThermistorFrontEnd.h"

namespace qboxemu {

namespace {

constexpr Micros DemoPollUs = 1000;
constexpr Micros DemoUpdateUs = 50000;
constexpr double Pi = 3.14159265358979323846;
// The demo's switches: port 0, lines 0 to 3; the I2C lines are not among them.
constexpr int SwitchPort = 0, SwitchCount = 4;

// The inputs on the I2C lines (P1.0 data, P1.2 clock) toggle as well, so that
// the digital I/O and counter panels show them change, but only while the bus
// is idle: while the board drives neither line and the host has not written
// to either for DemoBusQuietUs; the host's first write lets them go at once.
// The clock is pulled first and let go last, so the data line never moves
// while the clock is high: the bus sees no START or STOP and the chips
// nothing. One cycle: none, clock, clock and data, clock, each for a phase.
constexpr Micros DemoBusQuietUs = 2000000;
constexpr double DemoBusPhaseSeconds = 2.5;

bool WritesBusLine(unsigned char command, unsigned char data) {
    if (command >> 4 != QboxClockPort) return false;
    const unsigned lines = (1u << QboxClockBit) | (1u << QboxDataBit);
    switch (command & 0x0F) {
        case HidCmdSetBits: return (data & lines) != 0;
        case HidCmdClearBits: return (~data & lines) != 0;
        default: return false;
    }
}

void PullBusLines(Emulator& e, bool clock, bool data) {
    if (clock) {
        e.board.SetExternalLow(QboxClockPort, QboxClockBit, true);
        e.board.SetExternalLow(QboxDataPort, QboxDataBit, data);
    } else {
        e.board.SetExternalLow(QboxDataPort, QboxDataBit, data);
        e.board.SetExternalLow(QboxClockPort, QboxClockBit, false);
    }
    e.demo.clockPulled = clock;
    e.demo.dataPulled = data;
}

void ToggleBusLines(Emulator& e, Micros now, double t) {
    const bool quiet = !e.demo.busWritten || now - e.demo.busWrittenUs >= DemoBusQuietUs;
    const bool released = !e.board.DrivenLow(QboxClockPort, QboxClockBit) &&
                          !e.board.DrivenLow(QboxDataPort, QboxDataBit);
    if (!quiet || !released) {
        if (e.demo.clockPulled || e.demo.dataPulled) PullBusLines(e, false, false);
        return;
    }
    const auto phase = static_cast<long long>(t / DemoBusPhaseSeconds) % 4;
    PullBusLines(e, phase != 0, phase == 2);
}

}  // namespace

void DemoHostWrites(Emulator& e, unsigned char command, unsigned char data) {
    if (!e.demo.on || !WritesBusLine(command, data)) return;
    e.demo.busWritten = true;
    e.demo.busWrittenUs = e.clock.Now();
    if (e.demo.clockPulled || e.demo.dataPulled) PullBusLines(e, false, false);
}

void StartDemo(Emulator& e) {
    e.demo.on = true;
    e.demo.startUs = e.clock.Now();
    e.demo.updated = false;
    for (Thermometer& t : e.thermometers) t.SetTiming(Thermometer::ConversionUs, DemoWriteUs);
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
    DemoPhSolution(e, t);
    for (int bit = 0; bit < SwitchCount; ++bit)
        e.board.SetExternalLow(SwitchPort, bit, static_cast<long long>(t / (2.0 + bit)) % 2 == 1);
    ToggleBusLines(e, now, t);
}

}  // namespace qboxemu
