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
int g_handlesBeforeBuilt = -1;

// Only the statics are called outside the driver's lifetime: no member of an
// object that is not built yet, or no longer, may be used.
struct EarlyUnit {
    EarlyUnit() {
        g_boundBeforeBuilt = platform::hid::IsBound();
        qboxemu_reset();
        qboxemu_insert_board(0);
        I2CDriver::GetDriver();  // must not open anything yet
        I2CDriver::CloseDriver();
        g_handlesBeforeBuilt = qboxemu_open_handle_count();
        qboxemu_reset();
    }
    ~EarlyUnit() {
        // By now the shared driver has been destroyed and has closed the board;
        // asking for it again must neither crash nor open the board.
        const int handlesAtExit = qboxemu_open_handle_count();
        I2CDriver::CloseDriver();
        I2CDriver::GetDriver();
        const int handlesAfter = qboxemu_open_handle_count();
        if (handlesAtExit != 0 || handlesAfter != 0) {
            std::fprintf(stderr, "at exit: %d handle(s) still open, %d after GetDriver\n", handlesAtExit,
                         handlesAfter);
            std::_Exit(1);
        }
    }
} g_earlyUnit;

TEST(SharedDriverLifetime, ClosedBeforeItIsBuiltAndClosesTheBoardAtExit) {
    ASSERT_FALSE(g_boundBeforeBuilt) << "this unit's statics must run before the driver is built";
    EXPECT_EQ(g_handlesBeforeBuilt, 0);
    EXPECT_TRUE(platform::hid::IsBound());  // bound by the driver's construction

    qboxemu_reset();
    qboxemu_insert_board(0);
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    // Left open: the driver's destruction at exit closes it (checked above).
}

}  // namespace
