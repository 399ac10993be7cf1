// The shared driver seen from another unit that reaches it during static
// initialisation, before the driver is built, and at exit, after the driver is
// gone. This program's own statics are built before the device library's, so
// they are destroyed after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "HidSystem.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"

namespace {

bool g_boundBeforeBuilt = true;
bool g_openBeforeBuilt = true;

struct EarlyUnit {
    EarlyUnit() {
        g_boundBeforeBuilt = platform::hid::IsBound();
        g_openBeforeBuilt = I2CDriver::GetDriver()->IsOpen();
        I2CDriver::CloseDriver();
    }
    ~EarlyUnit() {
        // By now the shared driver has been destroyed and has closed the board.
        const int handles = qboxemu_open_handle_count();
        I2CDriver::CloseDriver();
        const bool open = I2CDriver::GetDriver()->IsOpen();
        if (handles != 0 || open) {
            std::fprintf(stderr, "at exit: %d handle(s) still open, driver %s\n", handles,
                         open ? "open" : "closed");
            std::_Exit(1);
        }
    }
} g_earlyUnit;

TEST(SharedDriverLifetime, ClosedBeforeItIsBuiltAndClosesTheBoardAtExit) {
    ASSERT_FALSE(g_boundBeforeBuilt) << "this unit's statics must run before the driver is built";
    EXPECT_FALSE(g_openBeforeBuilt);
    EXPECT_TRUE(platform::hid::IsBound());  // bound by the driver's construction

    qboxemu_reset();
    qboxemu_insert_board(0);
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    // Left open: the driver's destruction at exit closes it (checked above).
}

}  // namespace
