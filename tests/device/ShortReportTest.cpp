// Run with QBOX_HID_LIBRARY naming the counting HID library, which can cut a
// report short: a short report followed by silence costs a line read one
// bounded wait, counted from before its first read.
#include <dlfcn.h>

#include <cstdlib>

#include "EmulatorFixture.h"

namespace {

void ShortReportThenSilence() {
    void* library = dlopen(std::getenv("QBOX_HID_LIBRARY"), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto arm = reinterpret_cast<void (*)()>(dlsym(library, "forwardinghid_short_report_then_silence"));
    ASSERT_NE(arm, nullptr);
    arm();
    dlclose(library);
}

using ShortReportTest = EmulatorTest;

TEST_F(ShortReportTest, ShortReportThenSilenceCostsOneBoundedWait) {
    // The short report comes at once, after one poll, or just before the bound.
    for (long pollMs : {1L, 50L, 90L}) {
        SCOPED_TRACE(testing::Message() << "poll every " << pollMs << " ms");
        HidCloseDevice(&Record);
        Record = HidDevice();
        ResetEmulator();
        qboxemu_set_poll_interval_us(pollMs * 1000);
        OpenBoard();
        ShortReportThenSilence();
        const long long start = qboxemu_now_us();
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 0);
        EXPECT_EQ(Record.UnansweredReads, 1u);
        EXPECT_EQ(qboxemu_now_us() - start, HidAnswerWaitMs * 1000LL);
        EXPECT_EQ(qboxemu_output_report_count(), 0u);  // no request without a whole report

        qboxemu_set_silent(0);
        qboxemu_advance_us(pollMs * 1000);        // the board's next report
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);  // heard again, asked and answered
        EXPECT_EQ(Record.UnansweredReads, 1u);
    }
}

}  // namespace
