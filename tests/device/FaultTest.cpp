// A board that falls silent or is pulled out while the program talks to it.
#include <chrono>
#include <functional>

#include "EmulatorFixture.h"

namespace {

class FaultTest : public EmulatorTest {};

double SecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(FaultTest, SilentBoardMakesReadsReturnLowWithinTheBoundedWait) {
    OpenBoard();
    qboxemu_set_silent(1);
    std::uint8_t value = 1;
    const double seconds = SecondsOf([&] { value = HidReadBit(&Record, 1, 0); });
    EXPECT_EQ(value, 0);
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);  // no request without a first report
    qboxemu_set_silent(0);
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
}

TEST_F(FaultTest, BoardFallingSilentAfterTheRequestEndsTheReadAtOnce) {
    OpenBoard();
    // The first report is queued; then the board stops answering.
    qboxemu_inject_input_report(0x11, 0x00);
    qboxemu_set_silent(1);
    std::uint8_t value = 1;
    const double seconds = SecondsOf([&] { value = HidReadBit(&Record, 1, 0); });
    EXPECT_EQ(value, 0);
    EXPECT_LT(seconds, 0.5);
}

TEST_F(FaultTest, SilentBoardCostsTheFullWaitOnceNotOnEveryLineRead) {
    I2CDriver* driver = OpenDriver();
    // A completed conversion of 25.5 degrees, read back at the end.
    qboxemu_set_temperature(7, 25.5);
    driver->Start(), driver->WriteByte(0x9E), driver->WriteByte(0xEE), driver->Stop();
    qboxemu_set_silent(1);
    // One thermometer read: about twenty line reads, each of which would wait
    // the full bound if every one of them waited it.
    std::uint8_t msb = 0xAA;
    const double seconds = SecondsOf([&] {
        driver->Start();
        driver->WriteByte(0x9E);
        driver->WriteByte(0xAA);
        driver->Start();
        driver->WriteByte(0x9F);
        msb = driver->ReadByte(true);
        driver->ReadByte(false);
        driver->Stop();
    });
    EXPECT_EQ(msb, 0x00);
    EXPECT_LT(seconds, 0.6);

    // Speaking again, the board is heard at once.
    qboxemu_set_silent(0);
    qboxemu_set_temperature(7, 25.5);
    driver->Start();
    EXPECT_TRUE(driver->WriteByte(0x9F));
    EXPECT_EQ(driver->ReadByte(true), 0x19);
    EXPECT_EQ(driver->ReadByte(false), 0x80);
    driver->Stop();
}

TEST_F(FaultTest, UnpluggedWhileOpenWritesFailQuietlyAndReadsGiveZero) {
    OpenBoard();
    qboxemu_unplug();
    EXPECT_EQ(HidWriteBit(&Record, 1, 2, true), 0);
    EXPECT_EQ(HidWriteLevel(&Record, 0, 1, 5), 0);
    std::uint8_t value = 1;
    EXPECT_LT(SecondsOf([&] { value = HidReadBit(&Record, 1, 0); }), 0.5);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(HidIsOpen(&Record));  // its owner closes it
    HidCloseDevice(&Record);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
    qboxemu_insert_board(2);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);  // re-attached: found again
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
}

TEST_F(FaultTest, I2cTransactionOnUnpluggedBoardFinishesAndReopens) {
    I2CDriver* driver = OpenDriver();
    qboxemu_unplug();
    std::uint8_t msb = 0xAA;
    const double seconds = SecondsOf([&] {
        driver->Start();
        driver->WriteByte(0x9F);
        msb = driver->ReadByte(false);
        driver->Stop();
    });
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(msb, 0x00);
    EXPECT_TRUE(driver->IsOpen());
    I2CDriver::CloseDriver();
    EXPECT_FALSE(I2CDriver::GetDriver()->IsOpen());
    qboxemu_insert_board(0);
    EXPECT_TRUE(I2CDriver::GetDriver()->IsOpen());
    qboxemu_set_temperature(7, 30.0);
    driver->Start();
    EXPECT_TRUE(driver->WriteByte(0x9E));  // the thermometer acknowledges again
    driver->Stop();
}

}  // namespace
