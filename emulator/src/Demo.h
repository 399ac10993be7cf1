// The demo the emulator runs when no control program drives it: a board at
// index 0, temperatures and converter voltages drifting slowly, switches on
// port 0 toggling, the chips taking their data-sheet times.
#pragma once

namespace qboxemu {

class Emulator;

// The demo's chip times: a conversion 750 ms (the data sheet allows up to
// 1 s), a memory write 50 ms (its longest).
inline constexpr long long DemoConversionUs = 750000;
inline constexpr long long DemoWriteUs = 50000;

void StartDemo(Emulator& e);
// Brings the demo's values up to the emulator clock; nothing when it is off.
void DemoTick(Emulator& e);

}  // namespace qboxemu
