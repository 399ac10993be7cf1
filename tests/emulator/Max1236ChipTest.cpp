// The MAX1236 converter on its own, byte by byte through its slave interface.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "ChipScript.h"
#include "Max1236.h"

namespace {

using qboxemu::Max1236;
using qboxemu::SettableFrontEnd;

// The 12-bit results in a transcript's read bytes (pairs, high byte first,
// whose high nibble must be set).
std::vector<int> Codes(const std::string& transcript) {
    std::istringstream in(transcript);
    std::vector<int> bytes, codes;
    // Addresses and written bytes do not start with 'r', so the tokens passed over here leave just
    // the values read, in bus order.
    for (std::string token; in >> token;)
        if (token[0] == 'r') bytes.push_back(std::stoi(token.substr(1), nullptr, 16));
    // Stepping by two with the i + 1 bound leaves an odd last byte out instead of reading past the
    // end.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i] & 0xF0, 0xF0) << transcript;
        // The set high nibble is masked off before joining: FD AC gives 0xD << 8 | 0xAC = 0xDAC =
        // 3500.
        codes.push_back((bytes[i] & 0x0F) << 8 | bytes[i + 1]);
    }
    return codes;
}

// Each test gets a fresh chip with known input voltages. Convert does one complete exchange, so a
// test needs just the two register bytes and the number of results.
class Max1236Chip : public ::testing::Test {
protected:
    void SetUp() override {
        chip.Reset();
        // Against a 4.096 V reference one code is 1 mV, so these voltages read as 1000, 250, 3500
        // and 2048.
        const double volts[4] = {1.0, 0.25, 3.5, 2.048};
        for (int n = 0; n < 4; ++n) inputs.Set(n, volts[n]);
    }
    // Writes set-up and configuration, then reads `results` results.
    std::vector<int> Convert(int setup, int config, size_t results) {
        char write[32];
        // The set-up byte goes first because one with RST clear resets the configuration, which
        // would undo a configuration byte sent before it. 68 addresses the chip for writing and 69
        // for reading.
        std::snprintf(write, sizeof write, "S 68 %02X %02X P S 69", setup, config);
        std::string script = write;
        // A result takes two bytes, so a scan of four inputs needs eight reads.
        for (size_t i = 0; i < 2 * results; ++i) script += " r";
        return Codes(host.Run(script + " P"));
    }
    // Members are built in this order: the chip takes the inputs and the script host takes the
    // chip, so the declarations must stay in this sequence.
    SettableFrontEnd inputs;
    Max1236 chip{inputs};
    ChipScript host{chip};
};

TEST_F(Max1236Chip, ConvertsAsSetupAndConfigurationSay) {
    struct Case {
        const char* what;
        int setup, config;
        // Its length also tells Convert how many results to read.
        std::vector<int> codes;
    };
    // Inputs 1.0, 0.25, 3.5, 2.048 V; supply 5 V. Under SEL 01X the 2.048 V on
    // AIN3 is the external reference.
    const Case cases[] = {
        {"single-ended reads unipolar although BIP is set", 0xD6, 0x65, {3500}},
        {"single-ended scan under BIP, internal reference", 0xD6, 0x07, {1000, 250, 3500, 2048}},
        {"pair 0 bipolar", 0xD6, 0x60, {750}},
        {"pair 0 reversed, bipolar", 0xD6, 0x62, {0xFFF & -750}},
        {"pair 0 reversed, unipolar, clipped", 0xD2, 0x62, {0}},
        {"internal reference, off between conversions: AIN3 an input", 0xC2, 0x67, {2048}},
        {"internal reference, always on: AIN3 an input", 0xD2, 0x67, {2048}},
        {"supply reference: AIN3 an input", 0x82, 0x67, {1678}},
        {"external reference on AIN0", 0xA2, 0x61, {2000}},
        {"external reference: AIN3 is the reference input", 0xA2, 0x67, {4095}},
        {"external reference, SEL0 set: the same", 0xB2, 0x67, {4095}},
        {"reference output: AIN3 gives the 4.096 V output", 0xE2, 0x67, {4095}},
        {"reference output, SEL0 set: the same", 0xF2, 0x67, {4095}},
        {"reference output: AIN0 against the internal 4.096 V", 0xE2, 0x61, {1000}},
        {"scan of all four with the external reference", 0xA2, 0x07, {2000, 500, 4095, 4095}},
        {"pair 0 bipolar against the external reference", 0xA6, 0x60, {1500}},
        {"scan 01: the selected input eight times", 0xD2, 0x23, {250, 250, 250, 250, 250, 250, 250, 250}},
        {"scan 10: from AIN2 up to the selected input", 0xD2, 0x47, {3500, 2048}},
    };
    // One chip serves all rows; Convert writes both registers each time, so a row does not rely on
    // the settings of the row before.
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.setup, c.config, c.codes.size()), c.codes) << c.what;
        EXPECT_EQ(chip.Setup(), c.setup) << c.what;
        EXPECT_EQ(chip.Config(), c.config) << c.what;
    }
}

// The external reference is what AIN3 carries at the scan, not a fixed
// voltage: the same 1.0 V on AIN0 reads differently as AIN3 changes.
TEST_F(Max1236Chip, ExternalReferenceFollowsTheVoltageOnAin3) {
    struct Case {
        double ain3;
        int code;  // AIN0's 1.0 V against it
    };
    // 1.0 / 2.5 * 4096 = 1638.4 rounds down and 1.0 / 1.25 * 4096 = 3276.8 rounds up. From 1.0 V
    // downwards the input reaches or exceeds the reference and the code stays at 4095, even for a
    // reference of 0 V.
    const Case cases[] = {{4.096, 1000}, {2.5, 1638}, {1.25, 3277}, {1.0, 4095}, {0.5, 4095}, {0.0, 4095}};
    for (const Case& c : cases) {
        inputs.Set(3, c.ain3);
        EXPECT_EQ(Convert(0xA2, 0x61, 1), (std::vector<int>{c.code})) << "AIN3 at " << c.ain3 << " V";
    }
    // AIN3 is still at 0 V from the last case, so this is zero over zero, which must give 0 and
    // not full scale.
    inputs.Set(0, 0.0);
    EXPECT_EQ(Convert(0xA2, 0x01, 1), (std::vector<int>{0})) << "0 V reads 0 against a reference of 0 V";
}

TEST_F(Max1236Chip, PowerOnRegistersAndAcknowledges) {
    // No register is written before this read, so it shows the reset settings: 1.0 / 5 * 4096 =
    // 819.2, read as 819.
    EXPECT_EQ(Codes(host.Run("S 69 r r P")), (std::vector<int>{819})) << "AIN0 against the 5 V supply";
    EXPECT_EQ(host.Run("S 68 00 7F 80 FF P S 6A P S 35 P"), "S 68+ 00+ 7F+ 80+ FF+ P S 6A- P S 35- P")
        << "every byte to its address is acknowledged, other addresses are not";
    // 61 is a configuration byte and D0 a set-up byte, told apart by the top bit.
    host.Run("S 68 61 D0 P");
    EXPECT_EQ(chip.Config(), Max1236::PowerOnConfig) << "a set-up byte with RST clear resets the configuration";
}

}  // namespace
