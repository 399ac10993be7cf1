// The four-sensor panel on a board that sends reports but never answers (it
// answers for another port, or sends garbage). Counted on the emulator's
// virtual clock: a tick costs at most one bounded wait (one read request and
// its answer wait), the ticks within the next second wait for nothing and ask
// nothing, every channel shows "N/A", and once the board answers again the
// next tick shows the temperatures.
#include <algorithm>
#include <vector>

#include "EmulatorLog.h"
#include "Hiddevice.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "Tqbox4tform.h"

namespace {

const char* const Channels[] = {"Temperature1Label", "Temperature2Label", "Temperature3Label", "Temperature4Label"};

class ConfusedBoardCostTest : public KitsTest {
protected:
    static long ReadRequests() {
        const std::vector<Report> out = OutputReports();
        return std::count_if(out.begin(), out.end(), [](const Report& r) {
            return (r[1] & 0x0F) == HidCmdReadBit || (r[1] & 0x0F) == HidCmdReadBitAlt;
        });
    }
};

TEST_F(ConfusedBoardCostTest, FourSensorTickCostsAtMostOneBoundedWait) {
    struct Fault {
        const char* name;
        void (*set)(int on);
    };
    const Fault faults[] = {
        {"another port", [](int on) { qboxemu_set_answer_port_offset(on ? 1 : 0); }},
        {"garbage", qboxemu_set_garbage},
    };
    // When each tick comes, in ms after the first tick in the fault: two
    // within its second, then the panel's own interval.
    const long tickAtMs[] = {0, 300, 700, 6000, 12000};
    for (long pollMs : {0L, 1L, 10L}) {  // 0: a report at once for every read
        for (const Fault& fault : faults) {
            SCOPED_TRACE(testing::Message() << "poll " << pollMs << " ms, " << fault.name);
            qboxemu_reset();
            qboxemu_insert_board(0);
            qboxemu_set_thermometer_timing(-1, 0, 0);  // every tick reads the temperatures it asks for
            qboxemu_set_virtual_time(1);
            qboxemu_set_poll_interval_us(pollMs * 1000);
            TQBOX4tForm panel(nullptr);
            Radio(panel, "CentigradeRadioButton")->setChecked(true);
            Button(panel, "RunStopButton")->click();
            ASSERT_TRUE(panel.Running());
            panel.SampleTimerTimer(nullptr);
            ASSERT_EQ(Label(panel, Channels[3])->text(), QStringLiteral(u"25.00°C"));

            fault.set(1);
            const long long faultStartUs = qboxemu_now_us();
            long long askedAtUs = -1;
            for (long atMs : tickAtMs) {
                SCOPED_TRACE(testing::Message() << "tick at " << atMs << " ms");
                qboxemu_advance_us(faultStartUs + atMs * 1000 - qboxemu_now_us());
                const long long tickUs = qboxemu_now_us();
                qboxemu_clear_logs();
                qboxemu_clear_read_stats();
                panel.SampleTimerTimer(nullptr);
                const long requests = ReadRequests();
                EXPECT_LE(requests, 1);
                EXPECT_LE(qboxemu_waited_us(), (pollMs + HidAnswerWaitMs) * 1000);
                if (askedAtUs >= 0 && tickUs - askedAtUs < HidConfusedAskMs * 1000) {
                    EXPECT_EQ(requests, 0);
                    EXPECT_EQ(qboxemu_waited_us(), 0);
                }
                if (requests > 0) askedAtUs = tickUs;
                for (const char* channel : Channels) EXPECT_EQ(Label(panel, channel)->text(), "N/A") << channel;
                EXPECT_TRUE(panel.Running());
            }
            EXPECT_GE(askedAtUs, faultStartUs + 6000 * 1000);  // the later ticks asked again

            fault.set(0);
            qboxemu_advance_us(6'000'000);
            panel.SampleTimerTimer(nullptr);
            for (const char* channel : Channels)
                EXPECT_EQ(Label(panel, channel)->text(), QStringLiteral(u"25.00°C")) << channel;
            EXPECT_TRUE(FBoxes.empty());
        }
    }
}

}  // namespace
