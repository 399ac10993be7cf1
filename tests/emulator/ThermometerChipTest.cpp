// The thermometer chip on its own, byte by byte through its slave interface.
#include <gtest/gtest.h>

#include "ChipScript.h"
#include "Thermometer.h"

namespace {

using qboxemu::Thermometer;

// One row of a table test: the two durations in microseconds, the bus script to play, and the
// transcript expected back, where + marks an acknowledged byte and - one that is not.
struct Case {
    const char* what;
    long long conversionUs, writeUs;
    const char* script;
    const char* transcript;
};

// A chip at pin address 0 that measures 25.5 degrees (0x19 0x80).
std::string Run(const Case& c) {
    Thermometer chip(0);
    // Reset comes before the timing is set because it puts the conversion time back to 750 ms,
    // which would override the row's value.
    chip.Reset();
    chip.SetMeasured(0x19, 0x80);
    chip.SetTiming(c.conversionUs, c.writeUs);
    return ChipScript(chip).Run(c.script);
}

void RunTable(const std::vector<Case>& cases) {
    // Run builds a new chip for each row, so no register, memory byte or running conversion
    // carries over to the next.
    for (const Case& c : cases) EXPECT_EQ(Run(c), c.transcript) << c.what;
}

// AA selects the temperature register and EE starts a conversion. Until the first one completes,
// the register reads C4 00, which is -60 degrees. The rows at 749999 and 750000 microseconds pin
// the exact moment of change. In the last row 500000 + 250000 reaches 750000 from the first start,
// so the second start must not begin the time again.
TEST(ThermometerChip, TemperatureRegisterHoldsTheLastCompletedConversion) {
    RunTable({
        {"power-up value before any conversion", 750000, 0, "S 90 AA Sr 91 r r P", "S 90+ AA+ Sr 91+ rC4 r00 P"},
        {"the conversion still runs", 750000, 0, "S 90 EE P +749999 S 90 AA Sr 91 r r P",
         "S 90+ EE+ P S 90+ AA+ Sr 91+ rC4 r00 P"},
        {"the conversion has completed", 750000, 0, "S 90 EE P +750000 S 90 AA Sr 91 r r P",
         "S 90+ EE+ P S 90+ AA+ Sr 91+ r19 r80 P"},
        {"conversion time 0: at once", 0, 0, "S 90 EE P S 90 AA Sr 91 r r P",
         "S 90+ EE+ P S 90+ AA+ Sr 91+ r19 r80 P"},
        {"the two bytes repeat", 0, 0, "S 90 EE AA Sr 91 r r r r P", "S 90+ EE+ AA+ Sr 91+ r19 r80 r19 r80 P"},
        {"a read in a later transfer continues 0xAA", 0, 0, "S 90 EE P S 90 AA P S 91 r r P",
         "S 90+ EE+ P S 90+ AA+ P S 91+ r19 r80 P"},
        {"a start during a conversion lets it finish on time", 750000, 0,
         "S 90 EE P +500000 S 90 EE P +250000 S 90 AA Sr 91 r r P",
         "S 90+ EE+ P S 90+ EE+ P S 90+ AA+ Sr 91+ r19 r80 P"},
    });
}

TEST(ThermometerChip, FromPowerUpAConversionTakes750Ms) {
    Thermometer chip(0);
    // Set before Reset on purpose: the zero times must not survive it.
    chip.SetTiming(0, 0);
    chip.Reset();
    ChipScript host(chip);
    EXPECT_EQ(host.Run("S 90 EE P +749999 S 90 AA Sr 91 r r P"), "S 90+ EE+ P S 90+ AA+ Sr 91+ rC4 r00 P");
    // The clock runs on between Run calls on one host, so this single microsecond completes the
    // 750000. The value is 25.0 degrees, as no measurement was set here.
    EXPECT_EQ(host.Run("+1 S 90 AA Sr 91 r r P"), "S 90+ AA+ Sr 91+ r19 r00 P");
}

TEST(ThermometerChip, AConversionMeasuresWhenItStarts) {
    Thermometer chip(0);
    chip.Reset();
    chip.SetTiming(750000, 0);
    ChipScript host(chip);
    chip.SetMeasuredCelsius(25.5);
    host.Run("S 90 EE P +100000");
    // The temperature changes 100000 microseconds into the conversion. The first result must still
    // be 25.5, and just the next conversion may show -10, which is F6 as a signed byte.
    chip.SetMeasuredCelsius(-10.0);
    EXPECT_EQ(host.Run("+650000 S 90 AA Sr 91 r r P"), "S 90+ AA+ Sr 91+ r19 r80 P");
    EXPECT_EQ(host.Run("S 90 EE P +750000 S 90 AA Sr 91 r r P"), "S 90+ EE+ P S 90+ AA+ Sr 91+ rF6 r00 P");
    // Two starts, two conversions: reading the register does not count as one.
    EXPECT_EQ(chip.Conversions(), 2);
}

TEST(ThermometerChip, AcknowledgesItsOwnAddressAndKnownCommandsOnly) {
    Thermometer chip(5);
    chip.Reset();
    // The pin address sits above the read/write bit: 0x90 + 5 * 2 = 0x9A for writing and 0x9B for
    // reading. 90 and 9C belong to pin addresses 0 and 5 + 1.
    EXPECT_EQ(ChipScript(chip).Run("S 90 P S 9A P S 9B P S 9C P"), "S 90- P S 9A+ P S 9B+ P S 9C- P");
    // These rows use Run's chip at pin address 0, so 92 is a neighbour, and the byte after its
    // refused address is refused too. Command 17 takes a memory address as its next byte.
    RunTable({
        {"unknown command bytes", 0, 0, "S 90 00 P S 90 55 P S 90 FF P S 90 AB P",
         "S 90+ 00- P S 90+ 55- P S 90+ FF- P S 90+ AB- P"},
        {"known ones", 0, 0, "S 90 EE P S 90 AA P S 90 17 00 P", "S 90+ EE+ P S 90+ AA+ P S 90+ 17+ 00+ P"},
        {"another chip's address", 0, 0, "S 92 EE P", "S 92- EE- P"},
    });
}

TEST(ThermometerChip, MemoryWritesPagesAndIsBusyForItsWriteTime) {
    // Data bytes are held until STOP, which stores them and starts the write time; unwritten
    // memory reads FF. In the roll-over row 00 and 01 go to 0x0E and 0x0F, 02 to 07 fill 0x08 to
    // 0x0D, then 08 and 09 replace the first two. After the repeated START the address is
    // acknowledged at once, which shows that no write time began.
    RunTable({
        {"bytes stored at STOP, read back after the write time", 0, 50000,
         "S 90 17 10 01 02 03 P +50000 S 90 17 10 Sr 91 r r r r P",
         "S 90+ 17+ 10+ 01+ 02+ 03+ P S 90+ 17+ 10+ Sr 91+ r01 r02 r03 rFF P"},
        {"no acknowledge during the write time, not even for a read", 0, 50000,
         "S 90 17 10 01 P S 90 P +49999 S 91 P +1 S 90 P",
         "S 90+ 17+ 10+ 01+ P S 90- P S 91- P S 90+ P"},
        {"write time 0: never busy", 0, 0, "S 90 17 10 01 P S 90 P", "S 90+ 17+ 10+ 01+ P S 90+ P"},
        // Ten bytes from 0x0E: the address rolls over within 0x08..0x0F and
        // the last eight stay; 0x10 is not touched.
        {"roll-over within the page", 0, 50000,
         "S 90 17 0E 00 01 02 03 04 05 06 07 08 09 P +50000 S 90 17 08 Sr 91 r r r r r r r r r P",
         "S 90+ 17+ 0E+ 00+ 01+ 02+ 03+ 04+ 05+ 06+ 07+ 08+ 09+ P "
         "S 90+ 17+ 08+ Sr 91+ r02 r03 r04 r05 r06 r07 r08 r09 rFF P"},
        {"a write ended by a repeated START is not stored and costs no write time", 0, 50000,
         "S 90 17 20 AB Sr 90 17 20 Sr 91 r P", "S 90+ 17+ 20+ AB+ Sr 90+ 17+ 20+ Sr 91+ rFF P"},
        {"an address alone starts no write", 0, 50000, "S 90 17 30 P S 90 P", "S 90+ 17+ 30+ P S 90+ P"},
    });
}

TEST(ThermometerChip, MemoryReadsRunOnAcrossPagesAndWrapAt256) {
    Thermometer chip(0);
    chip.Reset();
    // Memory filled this way is readable at once, without a bus write or any waiting.
    chip.SetMemory(0xFE, 0x12);
    chip.SetMemory(0xFF, 0x34);
    chip.SetMemory(0x00, 0x56);
    // The address is eight bits wide, so after FF the read goes on at 00 and then reaches the
    // unwritten 01.
    EXPECT_EQ(ChipScript(chip).Run("S 90 17 FE Sr 91 r r r r P"), "S 90+ 17+ FE+ Sr 91+ r12 r34 r56 rFF P");
}

TEST(ThermometerChip, MemoryShowsAWriteOnceItsTimeIsUp) {
    Thermometer chip(0);
    chip.Reset();
    chip.SetTiming(0, 50000);
    ChipScript host(chip);
    host.Run("S 90 17 40 5A P");
    // Memory is asked about a given moment, so both sides of the 50000 limit can be checked
    // without moving the host's clock, which still stands at the STOP.
    EXPECT_EQ(chip.Memory(0x40, host.Now() + 49999), 0xFF);
    EXPECT_EQ(chip.Memory(0x40, host.Now() + 50000), 0x5A);
    // The neighbouring byte stays FF, so the write changed no more than the byte it was given.
    EXPECT_EQ(chip.Memory(0x41, host.Now() + 50000), 0xFF);
}

}  // namespace
