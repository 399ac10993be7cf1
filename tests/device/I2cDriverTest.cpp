// The line port and the I2C bus master: report costs of the bus steps, the
// shared driver's life, and whole transactions with the emulated chips.
#include <algorithm>

#include "EmulatorFixture.h"
#include "Usbport.h"

namespace {

// Drives the I2C bus master against the emulated board and checks it at three levels: the exact
// output reports, the line levels, and the log of what the chips saw. The driver and the emulator
// are shared state, so a test that counts reports first brings the bus to a known state, then
// clears the logs and runs the step. The counts rest on the driver remembering both line levels
// and sending a report only for a change. In the log, S, Sr and P are start, repeated start and
// stop, r marks a byte read, and + or - tells whether it was acknowledged.
const Report ClockLowReport{0x00, 0x12, 0xFB};
// The last byte is a bit mask. A high report has just the line's own bit set, 0x04 for the clock
// and 0x01 for data; a low report has all bits but that one set. Bits 2 and 0 also name these
// lines in qboxemu_line_level.
const Report ClockHighReport{0x00, 0x11, 0x04};
const Report DataLowReport{0x00, 0x12, 0xFE};
const Report DataHighReport{0x00, 0x11, 0x01};

bool IsDataReport(const Report& r) { return r == DataLowReport || r == DataHighReport; }

class I2cDriverTest : public EmulatorTest {};

TEST_F(I2cDriverTest, FirstStartAfterOpenWritesEveryStep) {
    I2CDriver* driver = OpenDriver();
    driver->Start();
    // No level is known after opening, so none of the five steps can be skipped.
    const std::vector<Report> expected{ClockLowReport, DataHighReport, ClockHighReport, DataLowReport,
                                       ClockLowReport};
    EXPECT_EQ(OutputReports(), expected);
    qboxemu_clear_logs();
    driver->Stop();
    EXPECT_EQ(OutputReports(), (std::vector<Report>{ClockHighReport, DataHighReport}));  // clock, data already low
    qboxemu_clear_logs();
    driver->Start();  // from the idle bus
    // Four reports instead of five: Stop left data high, so the step that raises it sends nothing.
    EXPECT_EQ(OutputReports(), (std::vector<Report>{ClockLowReport, ClockHighReport, DataLowReport, ClockLowReport}));
}

TEST_F(I2cDriverTest, WriteByteAfterStartCostsOnlyLevelChanges) {
    I2CDriver* driver = OpenDriver();
    driver->Start();

    qboxemu_clear_logs();
    // Start left data low and all eight bits are 0, so only the clock moves: 8 x 2 reports, then
    // one to release data and three for the acknowledge clock, 20 in all.
    driver->WriteByte(0x00);
    std::vector<Report> out = OutputReports();
    ASSERT_EQ(out.size(), 20u);
    for (int i = 0; i < 16; i += 2) {
        EXPECT_EQ(out[i], ClockHighReport) << i;
        EXPECT_EQ(out[i + 1], ClockLowReport) << i;
    }
    EXPECT_EQ(out[16], DataHighReport);  // released for the acknowledge
    EXPECT_EQ(out[17], ClockHighReport);
    EXPECT_TRUE(IsReadRequest(out[18]));
    EXPECT_EQ(out[19], ClockLowReport);

    // Stop and Start bring data back to low, so that the first bit of 0xFF is again a level
    // change.
    driver->Stop();
    driver->Start();
    qboxemu_clear_logs();
    driver->WriteByte(0xFF);
    out = OutputReports();
    ASSERT_EQ(out.size(), 20u);
    EXPECT_EQ(out[0], DataHighReport);  // one data report before the first clock
    EXPECT_EQ(std::count_if(out.begin(), out.end(), IsDataReport), 1);
}

TEST_F(I2cDriverTest, WriteByteCostFollowsTheDataLevelChanges) {
    for (unsigned value : {0x00u, 0xFFu, 0xA5u, 0x0Fu, 0x80u, 0x01u}) {
        SCOPED_TRACE(value);
        // Each value needs a fresh driver and a fresh emulator, or the line levels left by the
        // previous value would change the count.
        I2CDriver::CloseDriver();
        ResetEmulator();
        I2CDriver* driver = OpenDriver();
        driver->Start();  // data low
        qboxemu_clear_logs();
        driver->WriteByte(static_cast<std::uint8_t>(value));
        int changes = 0;
        // Start leaves data low, so a first bit of 1 counts as a change.
        int level = 0;
        for (int bit = 7; bit >= 0; --bit) {
            const int b = (value >> bit) & 1;
            changes += b != level;
            level = b;
        }
        // Data must be high for the acknowledge. A last bit of 1 has already raised it; a last bit
        // of 0 costs one more report.
        const int ackDataReport = (value & 1) ? 0 : 1;
        // 16 clock reports, the data changes, the release if needed, and clock high, read request
        // and clock low. For 0xA5 that is 16 + 7 + 0 + 3 = 26; for 0x80 it is 16 + 2 + 1 + 3 = 22.
        EXPECT_EQ(OutputReports().size(), static_cast<size_t>(16 + changes + ackDataReport + 3));
    }
}

TEST_F(I2cDriverTest, GetAckReadsTheDataLineInTheNinthClock) {
    I2CDriver* driver = OpenDriver();
    driver->Start();
    EXPECT_FALSE(driver->WriteByte(0x50));  // nobody there: data stays high
    // Holding data low from outside plays the part of a chip that acknowledges: a low level in the
    // ninth clock reads as true.
    qboxemu_set_external_low(1, 0, 1);
    EXPECT_TRUE(driver->GetAck());
    qboxemu_set_external_low(1, 0, 0);
    EXPECT_FALSE(driver->GetAck());
    EXPECT_EQ(qboxemu_line_level(1, 0), 1);  // left released
}

TEST_F(I2cDriverTest, ReadByteAcknowledgesOnlyWhenAsked) {
    I2CDriver* driver = OpenDriver();
    driver->Start();
    driver->WriteByte(0x50);  // leaves the clock low, data released

    qboxemu_clear_logs();
    EXPECT_EQ(driver->ReadByte(false), 0xFF);
    std::vector<Report> out = OutputReports();
    // Eight bits of clock high, read request and clock low make 24 reports; the ninth clock adds
    // two. Data stays released throughout, which is the refusal to acknowledge.
    ASSERT_EQ(out.size(), 26u);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), IsReadRequest), 8);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), IsDataReport), 0);
    EXPECT_EQ(qboxemu_line_level(1, 0), 1);

    qboxemu_clear_logs();
    driver->ReadByte(true);
    out = OutputReports();
    ASSERT_EQ(out.size(), 28u);
    const std::vector<Report> tail(out.end() - 4, out.end());
    // Acknowledging costs two reports more, because data is pulled low around the ninth clock. It
    // must be released afterwards, or the master would hold the line against the chip's next byte.
    EXPECT_EQ(tail, (std::vector<Report>{DataLowReport, ClockHighReport, ClockLowReport, DataHighReport}));
}

TEST_F(I2cDriverTest, GetDriverOnOpenDriverSearchesAndSendsNothing) {
    I2CDriver* driver = OpenDriver();
    EXPECT_EQ(driver, &I2CDriverInstance);
    qboxemu_remove_device(0);  // a new search would now fail
    EXPECT_TRUE(I2CDriver::GetDriver()->IsOpen());
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
}

TEST_F(I2cDriverTest, CloseDriverClosesOnceAndNextGetDriverSearchesAgain) {
    I2CDriver::CloseDriver();  // closed already: nothing happens
    EXPECT_EQ(qboxemu_output_report_count(), 0u);

    EXPECT_FALSE(I2CDriver::GetDriver()->IsOpen());  // no board yet
    qboxemu_insert_board(0);
    EXPECT_TRUE(I2CDriver::GetDriver()->IsOpen());
    EXPECT_TRUE(I2CDriverInstance.GetPort()->IsOpened());
    I2CDriver::CloseDriver();
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_FALSE(I2CDriverInstance.GetPort()->IsOpened());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    I2CDriver::CloseDriver();
    // The logs are not cleared in this test, so the zero also covers the successful open and the
    // close: neither sends a report.
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

TEST_F(I2cDriverTest, ReopenForgetsTheCachedLineStates) {
    I2CDriver* driver = OpenDriver();
    driver->Start();
    I2CDriver::CloseDriver();
    driver = I2CDriver::GetDriver();
    qboxemu_clear_logs();
    driver->Start();
    // The first session ended with clock and data low. Had that been remembered, the opening
    // clock-low step would be skipped and only four reports sent.
    EXPECT_EQ(qboxemu_output_report_count(), 5u);
}

TEST_F(I2cDriverTest, EepromByteTransactions) {
    I2CDriver* driver = OpenDriver();
    std::uint8_t value = 0x42;
    // The upper three bits of the 11-bit address travel in the device byte: 0x234 gives 0xA0 + (2
    // << 1) = 0xA4 and then 0x34. The result is true although no byte was acknowledged, so it does
    // not show that a chip is there.
    EXPECT_TRUE(driver->ReadEepromByte(0x234, &value));
    EXPECT_EQ(I2cLog(), "S A4- 34- Sr A5- rFF- P");
    EXPECT_EQ(value, 0xFF);  // nobody answered: released data

    qboxemu_clear_logs();
    driver->WriteEepromByte(0x7FF, 0x5A);
    EXPECT_EQ(I2cLog(), "S AE- FF- 5A- P");
}

TEST_F(I2cDriverTest, EepromOperationsOnClosedDriverSendNothing) {
    // A board is present, but using the instance directly does not search for it; GetDriver is
    // what opens the driver.
    qboxemu_insert_board(0);
    std::uint8_t value = 0x42;
    EXPECT_FALSE(I2CDriverInstance.ReadEepromByte(0x10, &value));
    I2CDriverInstance.WriteEepromByte(0x10, 1);
    EXPECT_EQ(value, 0x42);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

TEST_F(I2cDriverTest, BusOperationsOnClosedDriverSendNothingAndFailTheTransaction) {
    qboxemu_insert_board(0);
    I2CDriverInstance.BeginTransaction();
    // Every line read gives 0 with no answer: not an acknowledge.
    EXPECT_FALSE(I2CDriverInstance.WriteByte(0x9E));
    EXPECT_FALSE(I2CDriverInstance.WriteAddress(0x9E));
    EXPECT_EQ(I2CDriverInstance.ReadByte(true), 0x00);
    EXPECT_TRUE(I2CDriverInstance.TransactionFailed());
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

TEST_F(I2cDriverTest, TransactionFailsWhenTheBoardOrTheChipDoesNotAnswer) {
    struct Case {
        const char* name;
        void (*fault)();
        bool failed;
        bool lost;
        const char* log;  // what the chips saw; nullptr: nothing reached the board
    };
    // Chip 7 answers at 0x90 + (7 << 1) = 0x9E for writing and 0x9F for reading, and 25.5 degrees
    // arrive as 0x19, 0x80. An absent chip does not shorten the transaction: each byte is still
    // sent, and released data reads as FF. A silent board fails the transaction without counting
    // as lost; an unplugged one does both.
    const Case cases[] = {
        {"healthy board and chip", [] {}, false, false, "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P"},
        {"chip absent", [] { qboxemu_set_thermometer_present(7, 0); }, true, false,
         "S 9E- EE- P S 9E- AA- Sr 9F- rFF+ rFF- P"},
        {"another chip absent", [] { qboxemu_set_thermometer_present(3, 0); }, false, false,
         "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P"},
        {"board silent", [] { qboxemu_set_silent(1); }, true, false, nullptr},
        {"board unplugged", [] { qboxemu_unplug(); }, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        I2CDriver::CloseDriver();
        ResetEmulator();
        qboxemu_set_temperature(7, 25.5);
        I2CDriver* driver = OpenDriver();
        // The fault comes after opening, so the driver meets it in the middle of a working
        // session.
        c.fault();
        std::uint8_t msb = 0, lsb = 0;
        driver->BeginTransaction();
        ThermometerSample(driver, 7, &msb, &lsb);
        EXPECT_EQ(driver->TransactionFailed(), c.failed);
        EXPECT_EQ(driver->BoardLost(), c.lost);
        if (c.log) {
            EXPECT_EQ(I2cLog(), c.log);
        }
        if (!c.failed) {
            EXPECT_EQ((Report{0, msb, lsb}), (Report{0, 0x19, 0x80}));
        }
        // The next transaction is watched afresh.
        qboxemu_set_silent(0);
        qboxemu_set_thermometer_present(7, 1);
        // A lost board needs a close and a new search. After the other faults the same open driver
        // carries on.
        if (c.lost) {
            I2CDriver::CloseDriver();
            qboxemu_insert_board(0);
            driver = I2CDriver::GetDriver();
            ASSERT_TRUE(driver->IsOpen());
            EXPECT_FALSE(driver->BoardLost());
        }
        driver->BeginTransaction();
        ThermometerSample(driver, 7, &msb, &lsb);
        EXPECT_FALSE(driver->TransactionFailed());
        EXPECT_EQ((Report{0, msb, lsb}), (Report{0, 0x19, 0x80}));
    }
}

TEST_F(I2cDriverTest, OnlyAnAddressByteThatIsNotAcknowledgedFailsTheTransaction) {
    I2CDriver* driver = OpenDriver();  // no chip at 7-bit address 0x28
    driver->BeginTransaction();
    driver->Start();
    // 0x50 is 0x28 shifted left by one, the write form of that address, so both calls put the same
    // byte on the bus.
    EXPECT_FALSE(driver->WriteByte(0x50));  // a plain byte: its acknowledge is only returned
    driver->Stop();
    EXPECT_FALSE(driver->TransactionFailed());
    driver->Start();
    EXPECT_FALSE(driver->WriteAddress(0x50));
    driver->Stop();
    EXPECT_TRUE(driver->TransactionFailed());
    EXPECT_EQ(I2cLog(), "S 50- P S 50- P");  // the same bytes on the wire either way
    driver->BeginTransaction();
    EXPECT_FALSE(driver->TransactionFailed());
}

TEST_F(I2cDriverTest, TransactionSpanningACloseOrReopenFails) {
    I2CDriver* driver = OpenDriver();
    driver->BeginTransaction();
    I2CDriver::CloseDriver();
    // Closing alone is enough to fail the running transaction, and reopening does not clear that;
    // the next BeginTransaction does.
    EXPECT_TRUE(driver->TransactionFailed());
    driver = I2CDriver::GetDriver();
    EXPECT_TRUE(driver->TransactionFailed());  // reopened since the transaction began
    driver->BeginTransaction();
    EXPECT_FALSE(driver->TransactionFailed());
}

// The thermometer's two bytes as a temperature, as the temperature panel reads them.
double DecodeTemperature(std::uint8_t msb, std::uint8_t lsb) {
    // The first byte is a signed whole number, with values from 201 up taken as negative. The
    // fraction bits, from 0x80 down, are always added: -10.25 comes as 245 and 0xC0, which is -11
    // + 0.5 + 0.25.
    double t = msb >= 201 ? msb - 256 : msb;
    const double fractions[] = {0.5, 0.25, 0.125, 0.0625, 0.03125};
    for (int i = 0; i < 5; ++i)
        if (lsb & (0x80 >> i)) t += fractions[i];
    return t;
}

TEST_F(I2cDriverTest, ThermometerTransactionReadsTheTemperatureGiven) {
    for (double celsius : {25.0, 23.5, 0.03125, -10.25, 125.0, 99.96875}) {
        SCOPED_TRACE(celsius);
        I2CDriver::CloseDriver();
        ResetEmulator();
        qboxemu_set_temperature(7, celsius);
        I2CDriver* driver = OpenDriver();

        driver->Start();
        driver->WriteByte(0x9E);
        driver->WriteByte(0xEE);  // start conversion
        driver->Stop();
        driver->Start();
        driver->WriteByte(0x9E);
        driver->WriteByte(0xAA);  // read temperature
        // A start without a stop before it turns the bus round for reading and is logged as Sr.
        driver->Start();
        driver->WriteByte(0x9F);
        const std::uint8_t msb = driver->ReadByte(true);
        // The last byte is not acknowledged, which tells the chip to send no more.
        const std::uint8_t lsb = driver->ReadByte(false);
        driver->Stop();

        EXPECT_DOUBLE_EQ(DecodeTemperature(msb, lsb), celsius);
        EXPECT_EQ(qboxemu_conversion_count(7), 1);
        EXPECT_EQ(qboxemu_line_level(1, 0), 1);
        EXPECT_EQ(qboxemu_line_level(1, 2), 1);  // bus idle again
        const std::string log = I2cLog();
        // Searching backwards from position 0 can match only at the very start, so this compares a
        // prefix; the data bytes after it differ with each temperature.
        EXPECT_EQ(log.rfind("S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r", 0), 0u) << log;
    }
}

}  // namespace
