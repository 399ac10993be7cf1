/*
 * Sets up the converter and reads its 12-bit results as transactions on the shared I2C driver,
 * with a missing address acknowledge recorded there.
 */
#include "Max1236driver.h"

#include "I2cdriver.h"

// Asking may itself open the board, and true says nothing about the converter.
bool Max1236IsConnected() { return I2CDriver::GetDriver()->IsOpen(); }

// True means the bytes were sent, not that they were acknowledged.
bool Max1236WriteSetupConfig(std::uint8_t setup, std::uint8_t config) {
    if (!Max1236IsConnected()) return false;
    I2CDriver* driver = I2CDriver::GetDriver();
    driver->Start();
    driver->WriteAddress(Max1236WriteAddress);
    driver->WriteByte(setup);
    driver->WriteByte(config);
    driver->Stop();
    return true;
}

bool Max1236SetDifferentialBipolar() { return Max1236WriteSetupConfig(0xD6, 0x04); }

bool Max1236SelectChannel(std::uint8_t n) {
    // Channels 1 to 4 become 0 to 3, so channel 3 gives config 0x65.
    const unsigned input = (static_cast<unsigned>(n) - 1) & 3;
    return Max1236WriteSetupConfig(0xD2, static_cast<std::uint8_t>(0x61 | input << 1));
}

int Max1236DecodeResult(std::uint8_t first, std::uint8_t second, bool twosComplement) {
    int value = (first & 0x0F) << 8 | second;
    // Bit 11 is the sign: 0xFFF becomes -1 and 0x800 becomes -2048.
    if (twosComplement && (value & 0x800)) value -= 4096;
    return value;
}

void Max1236ReadValues(int count, int* out, bool twosComplement) {
    I2CDriver* driver = I2CDriver::GetDriver();
    driver->Start();
    driver->WriteAddress(Max1236ReadAddress);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t first = driver->ReadByte(true);
        const std::uint8_t second = driver->ReadByte(true);
        if (out) out[i] = Max1236DecodeResult(first, second, twosComplement);
    }
    driver->Stop();
}
