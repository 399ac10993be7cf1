// Run with QBOX_HID_LIBRARY naming a file that is missing, is no library or
// lacks the hidapi entry points: a board present in the emulator is not
// found, nothing fails, and one line on standard error names the file and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Hiddevice.h"
#include "HidSystem.h"
#include "I2cdriver.h"
#include "Max1236driver.h"
#include "QboxEmulator.h"

namespace {

// Standard error from the start of the program, before the shared driver is
// built and binds the library (this program's statics are built before the
// device library's).
std::FILE* g_said = nullptr;
int g_stderr = -1;
struct CaptureFromStart {
    CaptureFromStart() {
        g_said = std::tmpfile();
        g_stderr = dup(2);
        if (g_said) dup2(fileno(g_said), 2);
    }
} g_captureFromStart;

std::string SaidSinceStart() {
    std::fflush(stderr);
    if (g_stderr >= 0) dup2(g_stderr, 2);
    std::string text;
    if (!g_said) return text;
    std::rewind(g_said);
    for (int c; (c = std::fgetc(g_said)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(NoHidLibrary, EverySearchFindsNoBoardAndOneLineSaysWhy) {
    const std::string said = SaidSinceStart();
    const std::string file = std::getenv("QBOX_HID_LIBRARY");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("QBOX_HID_LIBRARY"), std::string::npos) << said;
    EXPECT_NE(said.find(file + " "), std::string::npos) << said;
    EXPECT_NE(said.find(QBOX_EXPECTED_REASON), std::string::npos) << said;

    qboxemu_reset();
    qboxemu_insert_board(0);
    EXPECT_FALSE(platform::hid::IsBound());
    EXPECT_TRUE(platform::hid::Enumerate().empty());

    HidDevice record;
    record.InterfaceIndex = 3;
    EXPECT_EQ(HidOpenDevice(&record), HidInvalidHandle);
    EXPECT_FALSE(HidIsOpen(&record));
    EXPECT_EQ(record.InterfaceIndex, 3u);
    EXPECT_EQ(HidOpenInterface(0, &record), HidInvalidHandle);
    EXPECT_EQ(HidReadBit(&record, 1, 0), 0);

    EXPECT_FALSE(I2CDriver::GetDriver()->IsOpen());
    EXPECT_FALSE(Max1236IsConnected());
    I2CDriver::CloseDriver();
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

}  // namespace
