// Shared fixture of the device tests: a fresh emulator on its virtual clock,
// the shared driver closed, and helpers to read what went over the wire.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Clock.h"
#include "Hiddevice.h"
#include "I2cdriver.h"
#include "EmulatorLog.h"
#include "QboxEmulator.h"

// A report the HID line functions send to read a line of port 1 or 0.
inline bool IsReadRequest(const Report& r) {
    const int code = r[1] & 0x0F;
    return r[0] == 0 && (code == HidCmdReadBit || code == HidCmdReadBitAlt);
}

inline std::int64_t EmulatorMicros() { return qboxemu_now_us(); }

// The emulator's start state, on its virtual clock: reads wait on it instead
// of in real time, and the line layer's deadlines (the steady clock, which the
// fixture points at this clock) are counted on it. The thermometers convert
// at once, so that a sample reads the temperature set before it.
inline void ResetEmulator() {
    qboxemu_reset();
    qboxemu_set_virtual_time(1);
    qboxemu_set_thermometer_timing(-1, 0, 0);
}

// One thermometer sample as the temperature panels take it: start a
// conversion, then read the two result bytes; address bytes via WriteAddress.
inline void ThermometerSample(I2CDriver* driver, std::uint8_t pin, std::uint8_t* msb, std::uint8_t* lsb) {
    const std::uint8_t address = static_cast<std::uint8_t>(ThermometerAddressBase | pin << 1);
    driver->Start();
    driver->WriteAddress(address);
    driver->WriteByte(0xEE);
    driver->Stop();
    driver->Start();
    driver->WriteAddress(address);
    driver->WriteByte(0xAA);
    driver->Start();
    driver->WriteAddress(static_cast<std::uint8_t>(address | 1));
    *msb = driver->ReadByte(true);
    *lsb = driver->ReadByte(false);
    driver->Stop();
}

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        I2CDriver::CloseDriver();
        ResetEmulator();
        platform::clock::ResetForTesting();
        platform::clock::SetSteadySourceForTesting(EmulatorMicros);
    }
    void TearDown() override {
        HidCloseDevice(&Record);
        I2CDriver::CloseDriver();
        platform::clock::ResetForTesting();
        platform::clock::SetSteadySourceForTesting(nullptr);
    }

    // Puts a board at index 0 and opens it into Record.
    void OpenBoard() {
        qboxemu_insert_board(0);
        ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
        qboxemu_clear_logs();
    }

    // Opens the shared driver on a board at index 0 and clears the logs.
    I2CDriver* OpenDriver() {
        qboxemu_insert_board(0);
        I2CDriver* driver = I2CDriver::GetDriver();
        EXPECT_TRUE(driver->IsOpen());
        qboxemu_clear_logs();
        return driver;
    }

    HidDevice Record;
};
