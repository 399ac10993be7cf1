// The demo the emulator runs when no control program drives it: a board at
// index 0, temperatures and converter voltages drifting slowly, switches on
// port 0 toggling, the inputs on the I2C lines toggling while the bus is
// idle, the chips taking their data-sheet times.
#pragma once

namespace qboxemu {

class Emulator;

// The demo's memory write time: 50 ms, the data sheet's longest. Its
// conversions take the chip's own time from power-up on.
inline constexpr long long DemoWriteUs = 50000;

void StartDemo(Emulator& e);
// Brings the demo's values up to the emulator clock; nothing when it is off.
void DemoTick(Emulator& e);
// Before the board carries out a host's output report: a write to an I2C
// line lets the demo's pulls on both I2C lines go at once, and keeps them
// off while the host uses the bus.
void DemoHostWrites(Emulator& e, unsigned char command, unsigned char data);

}  // namespace qboxemu
