// Shared fixture of the device tests: a fresh emulator, the shared driver
// closed and the real clock, and helpers to read what went over the wire.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Clock.h"
#include "Hiddevice.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"

using Report = std::array<unsigned char, 3>;

inline std::vector<Report> OutputReports() {
    std::vector<Report> out(qboxemu_output_report_count());
    for (size_t i = 0; i < out.size(); ++i) qboxemu_output_report(i, out[i].data());
    return out;
}

inline std::vector<Report> InputReports() {
    std::vector<Report> in(qboxemu_input_report_count());
    for (size_t i = 0; i < in.size(); ++i) qboxemu_input_report(i, in[i].data());
    return in;
}

inline std::string I2cLog() {
    const size_t length = qboxemu_i2c_log_text(nullptr, 0);
    std::string text(length + 1, '\0');
    qboxemu_i2c_log_text(text.data(), text.size());
    text.resize(length);
    return text;
}

// A report the HID line functions send to read a line of port 1 or 0.
inline bool IsReadRequest(const Report& r) {
    const int code = r[1] & 0x0F;
    return r[0] == 0 && (code == HidCmdReadBit || code == HidCmdReadBitAlt);
}

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        I2CDriver::CloseDriver();
        qboxemu_reset();
        platform::clock::ResetForTesting();
    }
    void TearDown() override {
        HidCloseDevice(&Record);
        I2CDriver::CloseDriver();
        platform::clock::ResetForTesting();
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
