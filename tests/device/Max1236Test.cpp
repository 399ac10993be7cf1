// The MAX1236 functions: the bytes they send and the results they decode,
// against the emulated converter.
#include <string>

#include "EmulatorFixture.h"
#include "I2cdriver.h"
#include "Max1236driver.h"

namespace {

// Checks the converter functions from both ends: the bytes they put on the bus and the numbers
// they make of the reply. The functions use the shared driver and open it themselves, so a test
// usually just inserts a board, sets input voltages, writes the settings and then reads. Settings
// stay in the emulated converter between calls, which is why a read depends on the channel or mode
// written before it. Reads return no status: failure shows in the driver's transaction state or as
// zero values.
class Max1236Test : public EmulatorTest {};

TEST(Max1236Decode, ResultBytes) {
    struct Case {
        std::uint8_t first, second;
        int unsignedValue, signedValue;
    };
    // The low nibble of the first byte and the whole second byte form a 12-bit number; the high
    // nibble is dropped. Signed decoding subtracts 4096 when bit 11 is set: A8 34 gives 0x834 =
    // 2100, or 2100 - 4096 = -1996.
    const Case cases[] = {
        {0xF8, 0x00, 2048, -2048}, {0xFF, 0xFF, 4095, -1}, {0x07, 0xFF, 2047, 2047},
        {0x00, 0x01, 1, 1},        {0x00, 0x00, 0, 0},     {0xA8, 0x34, 0x834, 0x834 - 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.first) << " " << int(c.second));
        EXPECT_EQ(Max1236DecodeResult(c.first, c.second, false), c.unsignedValue);
        EXPECT_EQ(Max1236DecodeResult(c.first, c.second, true), c.signedValue);
    }
}

TEST_F(Max1236Test, SettingsSendSetupThenConfiguration) {
    struct Case {
        const char* name;
        bool (*write)();
        const char* log;
        int setup, config;
    };
    // Channels are numbered from 1 and wrap modulo 4. The last byte goes up by 2 per input, from
    // 0x61 for AIN0 to 0x67 for AIN3, so channel 0 lands on AIN3 and channel 5 on AIN0.
    const Case cases[] = {
        {"channel 1", [] { return Max1236SelectChannel(1); }, "S 68+ D2+ 61+ P", 0xD2, 0x61},
        {"channel 4", [] { return Max1236SelectChannel(4); }, "S 68+ D2+ 67+ P", 0xD2, 0x67},
        {"channel 0 wraps to AIN3", [] { return Max1236SelectChannel(0); }, "S 68+ D2+ 67+ P", 0xD2, 0x67},
        {"channel 5 wraps to AIN0", [] { return Max1236SelectChannel(5); }, "S 68+ D2+ 61+ P", 0xD2, 0x61},
        {"differential bipolar", Max1236SetDifferentialBipolar, "S 68+ D6+ 04+ P", 0xD6, 0x04},
    };
    qboxemu_insert_board(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qboxemu_clear_logs();
        EXPECT_TRUE(c.write());
        EXPECT_EQ(I2cLog(), c.log);
        EXPECT_EQ(qboxemu_max1236_setup(), c.setup);
        EXPECT_EQ(qboxemu_max1236_config(), c.config);
    }
}

TEST_F(Max1236Test, ReadValuesAcknowledgesEveryByte) {
    qboxemu_insert_board(0);
    qboxemu_set_analog_input(0, 1.0);
    qboxemu_set_analog_input(1, 2.0);
    ASSERT_TRUE(Max1236WriteSetupConfig(0xD2, 0x03));  // scan AIN0 up to AIN1, single-ended
    qboxemu_clear_logs();
    // -7 is a marker that neither expected reading comes near, so an entry left unwritten shows.
    int values[2] = {-7, -7};
    Max1236ReadValues(2, values, false);
    // "S 69+ rXX+ rXX+ rXX+ rXX+ P": every result byte acknowledged, then STOP.
    const std::string log = I2cLog();
    // Six characters for the address, five for each of the four result bytes and one for the stop:
    // 6 + 4 x 5 + 1 = 27.
    ASSERT_EQ(log.size(), 27u) << log;
    EXPECT_EQ(log.substr(0, 6), "S 69+ ") << log;
    unsigned bytes[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string item = log.substr(6 + 5 * i, 5);
        EXPECT_EQ(item[0], 'r') << log;
        EXPECT_EQ(item.substr(3), "+ ") << log;
        bytes[i] = static_cast<unsigned>(std::stoul(item.substr(1, 2), nullptr, 16));
    }
    EXPECT_EQ(log.substr(26), "P");
    EXPECT_EQ(bytes[0] & 0xF0, 0xF0u);  // the converter sets the high nibble
    // Decoding the logged bytes again ties each stored value to its own pair, in the order the
    // bytes arrived.
    EXPECT_EQ(values[0], Max1236DecodeResult(bytes[0], bytes[1], false));
    EXPECT_EQ(values[1], Max1236DecodeResult(bytes[2], bytes[3], false));
    EXPECT_NEAR(values[0], 1000, 1);
    EXPECT_NEAR(values[1], 2000, 1);

    // With a count of zero or less the address still goes out and the bus is still released, but
    // no result byte is clocked.
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        values[0] = values[1] = -7;
        qboxemu_clear_logs();
        Max1236ReadValues(count, values, false);
        EXPECT_EQ(I2cLog(), "S 69+ P");
        EXPECT_EQ(values[0], -7);  // nothing stored
    }
}

TEST_F(Max1236Test, SingleEndedReadsTheVoltageOfTheSelectedInput) {
    const double volts[4] = {1.234, 0.5, 2.75, 3.9};
    qboxemu_insert_board(0);
    for (int channel = 0; channel < 4; ++channel) qboxemu_set_analog_input(channel, volts[channel]);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(Max1236SelectChannel(static_cast<std::uint8_t>(n)));
        int value = -1;
        Max1236ReadValues(1, &value, false);
        // The select function counts from 1 and the voltage table from 0, hence n - 1. 1.234 V
        // reads as 1234.
        EXPECT_NEAR(value, volts[n - 1] * 1000.0, 1.0);  // 1 mV per count
    }
}

TEST_F(Max1236Test, DifferentialBipolarReadsSignedDifference) {
    struct Case {
        double ain0, ain1;
    };
    qboxemu_insert_board(0);
    for (const Case c : {Case{1.7, 1.5}, Case{1.5, 1.7}, Case{2.0, 2.0}, Case{0.1, 1.9}}) {
        SCOPED_TRACE(testing::Message() << c.ain0 << " - " << c.ain1);
        qboxemu_set_analog_input(0, c.ain0);
        qboxemu_set_analog_input(1, c.ain1);
        ASSERT_TRUE(Max1236SetDifferentialBipolar());
        int value = 9999;
        Max1236ReadValues(1, &value, true);
        // The result is AIN0 minus AIN1 in millivolts: 0.1 V and 1.9 V give -1800. Decoded as
        // unsigned, the same bits would be 2296.
        EXPECT_NEAR(value, (c.ain0 - c.ain1) * 1000.0, 1.0);
    }
}

TEST_F(Max1236Test, AbsentConverterFailsTheTransactionWithTheSameTraffic) {
    std::vector<Report> traffic[2];
    for (int present : {1, 0}) {
        SCOPED_TRACE(present ? "converter present" : "converter absent");
        // Both runs start from a newly opened driver with no remembered line levels; otherwise the
        // report sequences could differ for reasons other than the converter.
        I2CDriver::CloseDriver();
        ResetEmulator();
        qboxemu_set_max1236_present(present);
        qboxemu_set_analog_input(3, 1.5);
        qboxemu_insert_board(0);
        I2CDriver* driver = I2CDriver::GetDriver();
        ASSERT_TRUE(driver->IsOpen());
        qboxemu_clear_logs();
        driver->BeginTransaction();
        // True means only that the board took the bytes. A missing converter shows up in
        // TransactionFailed below.
        EXPECT_TRUE(Max1236SelectChannel(4));  // the board is there
        int value = -1;
        Max1236ReadValues(1, &value, false);
        EXPECT_EQ(driver->TransactionFailed(), !present);
        if (present) {
            EXPECT_NEAR(value, 1500, 1);
        }
        traffic[present] = OutputReports();
    }
    // A missing acknowledge neither stops nor shortens the sequence, so the reports match one for
    // one.
    EXPECT_EQ(traffic[0], traffic[1]);
}

TEST_F(Max1236Test, BoardAbsentSendsNothingAndReadsZero) {
    EXPECT_FALSE(Max1236IsConnected());
    EXPECT_FALSE(Max1236SelectChannel(1));
    EXPECT_FALSE(Max1236SetDifferentialBipolar());
    // Unlike a count of zero, a missing board does overwrite the entries: both must change from 5
    // to 0.
    int values[2] = {5, 5};
    Max1236ReadValues(2, values, true);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);
}

}  // namespace
