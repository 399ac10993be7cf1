// A board that falls silent, is pulled out, answers for another port, sends
// garbage or fails every read: line reads give no answer instead of data and
// every wait stays bounded. Times are read on the emulator's virtual clock
// (the fixture's), so nothing here depends on the machine's speed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "EmulatorFixture.h"

namespace {

void SetThermometersPresent(int present) {
    for (int pin = 0; pin < 8; ++pin) qboxemu_set_thermometer_present(pin, present);
}

double MillisSince(long long startUs) { return static_cast<double>(qboxemu_now_us() - startUs) / 1000.0; }

class FaultTest : public EmulatorTest {
protected:

    // A fresh emulator on its virtual clock, delivering one input report per
    // pollMs (0: one copy for each read that finds the queue empty).
    void Restart(long pollMs) {
        HidCloseDevice(&Record);
        Record = HidDevice();
        I2CDriver::CloseDriver();
        ResetEmulator();
        qboxemu_set_poll_interval_us(pollMs * 1000);
    }
};

TEST_F(FaultTest, SilentBoardCostsOneFullWaitThenNoneAndIsHeardAgain) {
    OpenBoard();
    qboxemu_set_silent(1);
    const long long start = qboxemu_now_us();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 0);
        EXPECT_EQ(Record.UnansweredReads, static_cast<std::uint32_t>(i + 1));
    }
    EXPECT_DOUBLE_EQ(MillisSince(start), HidAnswerWaitMs);  // the first read waited, the others only looked
    EXPECT_EQ(qboxemu_timed_out_read_count(), 1);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);  // no request without a report from the board
    EXPECT_FALSE(Record.Lost);

    qboxemu_set_silent(0);
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);  // the board speaks: asked and answered
    EXPECT_EQ(Record.UnansweredReads, 20u);
    EXPECT_EQ(qboxemu_output_report_count(), 1u);
}

// Around a silence, at every poll interval of a full- or low-speed board, a
// line read either gives the line's level or counts as unanswered; once the
// board has spoken again every read is answered.
TEST_F(FaultTest, ReadsAroundASilenceAreRightOrUnansweredAtEveryPollInterval) {
    for (long pollMs : {1L, 10L, 24L, 50L}) {
        SCOPED_TRACE(testing::Message() << "poll every " << pollMs << " ms");
        Restart(pollMs);
        OpenBoard();
        // A pattern of levels on port 0; the other work of a transaction
        // between two reads takes 1 ms.
        for (int bit = 0; bit < 8; ++bit) qboxemu_set_external_low(0, bit, bit % 3 == 1);
        int wrong = 0, unanswered = 0, answeredAfterUnanswered = 0, unansweredAfterAnswered = 0;
        const auto readBits = [&](int count) {
            bool answeredYet = false;
            wrong = unanswered = answeredAfterUnanswered = unansweredAfterAnswered = 0;
            for (int i = 0; i < count; ++i) {
                const int bit = i % 8;
                const std::uint32_t before = Record.UnansweredReads;
                const std::uint8_t value = HidReadBit(&Record, 0, static_cast<std::uint8_t>(bit));
                if (Record.UnansweredReads != before) {
                    ++unanswered;
                    if (answeredYet) ++unansweredAfterAnswered;
                } else {
                    if (value != (bit % 3 == 1 ? 0 : 1)) ++wrong;
                    if (unanswered) ++answeredAfterUnanswered;
                    answeredYet = true;
                }
                qboxemu_advance_us(1000);
            }
        };
        readBits(40);
        EXPECT_EQ(unanswered, 0);
        EXPECT_EQ(wrong, 0);

        qboxemu_set_silent(1);
        const long long silentStart = qboxemu_now_us();
        readBits(40);
        EXPECT_EQ(unanswered, 40);
        EXPECT_DOUBLE_EQ(MillisSince(silentStart), HidAnswerWaitMs + 40);  // one full wait and the 40 ms of work

        qboxemu_set_silent(0);
        readBits(40);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(unansweredAfterAnswered, 0);
        EXPECT_LE(unanswered, pollMs + 1);  // only until the board's next report
        EXPECT_GE(40 - unanswered, 40 - pollMs - 1);

        qboxemu_advance_us(1'000'000);  // the next tick of a panel
        readBits(40);
        EXPECT_EQ(unanswered, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(FaultTest, ForeignAndGarbageReportsCountAgainstTheAnswerBound) {
    struct Case {
        const char* name;
        long pollMs;
        void (*fault)(int on);
        double firstReadMs;      // virtual time of the first read under the fault
        size_t firstReadInputs;  // reports it took
    };
    const Case cases[] = {
        // One report per ms: the first one at once, then as many as the bound lets through.
        {"another port, poll 1 ms", 1, [](int on) { qboxemu_set_answer_port_offset(on ? 5 : 0); }, 101, 102},
        {"garbage, poll 1 ms", 1, qboxemu_set_garbage, 101, 102},
        // One report per 24 ms: the bound ends between two of them.
        {"another port, poll 24 ms", 24, [](int on) { qboxemu_set_answer_port_offset(on ? 5 : 0); }, 124, 6},
        // A report for every read at once: the clock does not move, the report bound holds.
        {"garbage, immediate reports", 0, qboxemu_set_garbage, 0, 1 + 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.pollMs);
        OpenBoard();
        c.fault(1);
        qboxemu_clear_logs();
        long long start = qboxemu_now_us();
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 0);
        EXPECT_EQ(Record.UnansweredReads, 1u);
        EXPECT_DOUBLE_EQ(MillisSince(start), c.firstReadMs);
        EXPECT_EQ(qboxemu_input_report_count(), c.firstReadInputs);
        EXPECT_EQ(qboxemu_output_report_count(), 1u);

        // Confused: the next reads give no answer at once and ask nothing,
        // until a second has passed.
        start = qboxemu_now_us();
        for (int i = 0; i < 20; ++i) HidReadBit(&Record, 1, 0);
        EXPECT_EQ(Record.UnansweredReads, 21u);
        EXPECT_DOUBLE_EQ(MillisSince(start), 0);
        EXPECT_EQ(qboxemu_output_report_count(), 1u);

        c.fault(0);
        qboxemu_advance_us(HidConfusedAskMs * 1000);
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
        EXPECT_EQ(Record.UnansweredReads, 21u);
        EXPECT_EQ(qboxemu_output_report_count(), 2u);
        EXPECT_FALSE(Record.Lost);
    }
}

TEST_F(FaultTest, FailingOrUnpluggedBoardCostsNoWaitAndIsLost) {
    struct Case {
        const char* name;
        void (*fault)();
        void (*mend)();
    };
    const Case cases[] = {
        {"every read and write fails", [] { qboxemu_set_read_fails(1); }, [] { qboxemu_set_read_fails(0); }},
        {"unplugged", [] { qboxemu_unplug(); }, [] { qboxemu_insert_board(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(1);
        OpenBoard();
        c.fault();
        const long long start = qboxemu_now_us();
        EXPECT_EQ(HidWriteBit(&Record, 1, 2, true), 0);
        EXPECT_EQ(HidWriteLevel(&Record, 0, 1, 5), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(HidReadBit(&Record, 1, 0), 0);
        EXPECT_EQ(Record.UnansweredReads, 5u);
        EXPECT_DOUBLE_EQ(MillisSince(start), 0);
        EXPECT_TRUE(Record.Lost);
        EXPECT_TRUE(HidIsOpen(&Record));  // its owner closes it
        HidCloseDevice(&Record);
        EXPECT_EQ(qboxemu_open_handle_count(), 0);

        c.mend();
        ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
        EXPECT_FALSE(Record.Lost);
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
        EXPECT_EQ(Record.UnansweredReads, 5u);
    }
}

// A board that speaks without answering is asked once a second, however many
// transactions come meanwhile: the others give no answer at once, although
// the board's reports keep coming between them.
TEST_F(FaultTest, ConfusedBoardIsAskedOnceASecondNotAtEveryTransaction) {
    const long pollMs = 1;
    Restart(pollMs);
    qboxemu_set_temperature(7, 25.5);
    I2CDriver* driver = OpenDriver();
    qboxemu_set_answer_port_offset(2);
    std::uint8_t msb = 0, lsb = 0;
    long requests = 0;
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(testing::Message() << "second " << second);
        qboxemu_clear_read_stats();
        for (int transaction = 0; transaction < 4; ++transaction) {
            driver->BeginTransaction();
            ThermometerSample(driver, 7, &msb, &lsb);
            EXPECT_TRUE(driver->TransactionFailed());
            qboxemu_advance_us(pollMs * 1000);  // the board's next report
        }
        const std::vector<Report> out = OutputReports();
        EXPECT_EQ(std::count_if(out.begin(), out.end(), IsReadRequest), ++requests);  // one more request
        EXPECT_LE(qboxemu_waited_us(), (pollMs + HidAnswerWaitMs) * 1000);            // one bounded wait
        qboxemu_advance_us(HidConfusedAskMs * 1000LL);
    }
    qboxemu_set_answer_port_offset(0);
    driver->BeginTransaction();
    ThermometerSample(driver, 7, &msb, &lsb);
    EXPECT_FALSE(driver->TransactionFailed());
    EXPECT_EQ((Report{0, msb, lsb}), (Report{0, 0x19, 0x80}));
}

// A board held up once: the answer to one request comes 150 ms late, after
// the read gave up, and the line changes meanwhile. Every later read gives
// the new level or no answer, never the late answer, however long the late
// answer and its repeats sit in the queue; within a few seconds the reads are
// answered again. A board polled every 120 ms says nothing during the wait,
// so the reads after it are not held back as after a confused board's.
TEST_F(FaultTest, LateAnswerIsNeverTakenForALaterRead) {
    for (long pollMs : {1L, 10L, 120L}) {
        for (long gapMs : {0L, 60L, 1500L, 6000L}) {
            SCOPED_TRACE(testing::Message() << "poll " << pollMs << " ms, next read " << gapMs << " ms later");
            Restart(pollMs);
            OpenBoard();
            qboxemu_advance_us(pollMs * 1000);  // a report to start from
            ASSERT_EQ(HidReadBit(&Record, 0, 3), 1);
            qboxemu_advance_us(pollMs * 1000);
            qboxemu_delay_next_answer_us(150'000);
            EXPECT_EQ(HidReadBit(&Record, 0, 3), 0);
            ASSERT_EQ(Record.UnansweredReads, 1u);
            qboxemu_set_external_low(0, 3, 1);
            qboxemu_advance_us(gapMs * 1000);

            int oldLevel = 0, answered = 0;
            bool lastAnswered = false;
            for (int i = 0; i < 300; ++i) {  // 3 s of reads, 10 ms apart
                const std::uint32_t before = Record.UnansweredReads;
                const std::uint8_t level = HidReadBit(&Record, 0, 3);
                lastAnswered = Record.UnansweredReads == before;
                if (lastAnswered) {
                    ++answered;
                    if (level != 0) ++oldLevel;
                }
                qboxemu_advance_us(10'000);
            }
            EXPECT_EQ(oldLevel, 0);
            EXPECT_GT(answered, 0);
            if (pollMs < HidAnswerWaitMs) {
                EXPECT_TRUE(lastAnswered);  // answered steadily again
            }
        }
    }
}

// One-sensor and four-sensor samples (the panels' I2C sequences) under each
// fault: the transaction fails, and neither the first sample under the fault
// nor a later one costs more than one poll and one full answer wait. Once the
// fault is gone, and the driver reopened where the board was lost, the next
// tick's sample is right again.
TEST_F(FaultTest, SamplesUnderEachFaultStayWithinOneBoundedWait) {
    struct Fault {
        const char* name;
        void (*on)();
        void (*off)();
    };
    const Fault faults[] = {
        {"silent", [] { qboxemu_set_silent(1); }, [] { qboxemu_set_silent(0); }},
        {"unplugged", [] { qboxemu_unplug(); }, [] { qboxemu_insert_board(0); }},
        {"another port", [] { qboxemu_set_answer_port_offset(1); }, [] { qboxemu_set_answer_port_offset(0); }},
        {"garbage", [] { qboxemu_set_garbage(1); }, [] { qboxemu_set_garbage(0); }},
        {"failing reads", [] { qboxemu_set_read_fails(1); }, [] { qboxemu_set_read_fails(0); }},
        {"chip absent", [] { SetThermometersPresent(0); }, [] { SetThermometersPresent(1); }},
    };
    std::string figures;
    for (int sensors : {1, 4}) {
        const long long tickUs = sensors == 1 ? 1'000'000 : 6'000'000;
        for (long pollMs : {1L, 10L, 24L, 50L}) {
            for (const Fault& f : faults) {
                SCOPED_TRACE(testing::Message() << sensors << " sensor(s), poll " << pollMs << " ms, " << f.name);
                Restart(pollMs);
                for (int pin = 0; pin < 8; ++pin) qboxemu_set_temperature(pin, 20.5 + pin);
                I2CDriver* driver = OpenDriver();
                // One sample: the panel's sensors in turn, watched as one transaction.
                const auto sample = [&](double* ms) {
                    driver = I2CDriver::GetDriver();
                    const long long start = qboxemu_now_us();
                    driver->BeginTransaction();
                    bool right = true;
                    for (std::uint8_t pin = 0; pin < sensors; ++pin) {
                        std::uint8_t msb = 0, lsb = 0;
                        ThermometerSample(driver, sensors == 1 ? 7 : pin, &msb, &lsb);
                        const int expected = static_cast<int>(20.5 + (sensors == 1 ? 7 : pin));
                        right = right && msb == expected && lsb == 0x80;
                    }
                    *ms = MillisSince(start);
                    const bool failed = driver->TransactionFailed();
                    if (driver->BoardLost()) I2CDriver::CloseDriver();  // the frame searches again next tick
                    return failed ? -1 : right ? 1 : 0;
                };
                double healthyMs = 0, firstMs = 0, laterMs = 0, mendedMs = 0;
                ASSERT_EQ(sample(&healthyMs), 1);
                qboxemu_advance_us(tickUs);
                f.on();
                EXPECT_EQ(sample(&firstMs), -1);
                qboxemu_advance_us(tickUs);
                EXPECT_EQ(sample(&laterMs), -1);
                const double bound = static_cast<double>(pollMs + HidAnswerWaitMs);
                if (std::string(f.name) == "chip absent") {
                    // The board answers; only the chip is missing: a normal sample's time.
                    EXPECT_LE(firstMs, healthyMs + pollMs);
                } else {
                    EXPECT_LE(firstMs, bound);
                    EXPECT_LE(laterMs, bound);
                }
                f.off();
                qboxemu_advance_us(tickUs);
                EXPECT_EQ(sample(&mendedMs), 1);
                char line[160];
                std::snprintf(line, sizeof line, "%d sensor(s), poll %2ld ms, %-14s: healthy %6.0f, first %5.0f, "
                              "later %5.0f, mended %6.0f virtual ms\n",
                              sensors, pollMs, f.name, healthyMs, firstMs, laterMs, mendedMs);
                figures += line;
            }
        }
    }
    std::printf("%s", figures.c_str());
}

}  // namespace
