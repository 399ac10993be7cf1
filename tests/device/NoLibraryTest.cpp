// Run with QBOX_HID_LIBRARY naming a file that is missing or is no HID
// library: a board present in the emulator is not found, and nothing fails.
#include <gtest/gtest.h>

#include "Hiddevice.h"
#include "HidSystem.h"
#include "I2cdriver.h"
#include "Max1236driver.h"
#include "QboxEmulator.h"

namespace {

TEST(NoHidLibrary, EverySearchFindsNoBoard) {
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
