// The board emulator on its own: its hidapi entry points and control interface.
#include <hidapi/hidapi.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "EmulatorLog.h"
#include "QboxEmulator.h"

namespace {

// The first path in the enumeration list with the board's identity.
std::string BoardPath() {
    // Stays empty when no entry matches, so hid_open_path in SetUp then gets an empty path and the
    // assertion there stops the test. The empty check in the loop keeps the first match when a
    // second device has the same identity.
    std::string path;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next)
        if (d->vendor_id == 0xFF00 && d->product_id == 0xFF00 && path.empty()) path = d->path;
    // The path was copied into a std::string above, because the strings in the list are released
    // together with it.
    hid_free_enumeration(list);
    return path;
}

// The host's side of the wire, as the program drives it: one report per
// line change, unchanged levels not sent, each line read a request and its
// answer; the bus conditions are built from the same steps.
class Host {
public:
    // The handle is borrowed: the fixture or the test that opened it closes it, and it has to stay
    // open for as long as this object drives lines.
    explicit Host(hid_device* dev) : dev_(dev) {}

    // The leading zero is the report ID of a board without numbered reports. The result is
    // hid_write's own, 3 on success and -1 on failure; the methods below ignore it, so a failed
    // write shows up later as a wrong line level or log.
    int Write(unsigned char command, unsigned char data) {
        const unsigned char report[3] = {0x00, command, data};
        return hid_write(dev_, report, 3);
    }
    // One input report: [byte1, byte2]; false when none came.
    bool Read(unsigned char& b1, unsigned char& b2) {
        // The buffer is larger than a report, so a read of any size other than two bytes is seen
        // and rejected. On failure b1 and b2 keep the caller's values.
        unsigned char buf[8] = {};
        if (hid_read_timeout(dev_, buf, sizeof buf, 100) != 2) return false;
        b1 = buf[0];
        b2 = buf[1];
        return true;
    }
    // Samples one line. The current report is read first so that the request can use whichever of
    // codes 6 and 7 that report does not carry; a repeated older report can then not pass for the
    // new answer. For P1.0, a current report of 16 01 leads to command 0x17, and 00 00 leads to
    // 0x16.
    int ReadLine(int port, int bit) {
        unsigned char b1 = 0, b2 = 0;
        Read(b1, b2);
        const unsigned char command = static_cast<unsigned char>(port << 4 | ((b1 & 0x0F) == 6 ? 7 : 6));
        Write(command, static_cast<unsigned char>(1 << bit));
        // Reports that do not echo the command are skipped, which lets a queue of older ones drain
        // first. The bound ends the loop on a board that keeps sending but does not answer. Giving
        // up returns 0, the same as a low line, so WriteByte would take it for an acknowledge.
        for (int i = 0; i < 1024; ++i) {
            if (!Read(b1, b2)) return 0;
            if (b1 == command) return b2 != 0;
        }
        return 0;
    }

    // The clock is P1.2 and data is P1.0. The last argument of Set is 1 for driven low and 0 for
    // released.
    void ClockLow() { Set(clock_, 2, 1); }
    void ClockHigh() { Set(clock_, 2, 0); }
    void DataLow() { Set(data_, 0, 1); }
    void DataHigh() { Set(data_, 0, 0); }

    // The clock goes low first so that data can rise without forming a STOP; data then falls while
    // the clock is high, which is the START. Because nothing is assumed about the lines
    // beforehand, the same steps make a repeated START in the middle of a transaction. The clock
    // is left low, as WriteByte and ReadByte expect.
    void Start() { ClockLow(), DataHigh(), ClockHigh(), DataLow(), ClockLow(); }
    // Data is pulled low while the clock is low, so that its later rise happens with the clock
    // high, which is the STOP. Both lines end up released.
    void Stop() { ClockLow(), DataLow(), ClockHigh(), DataHigh(); }
    // Sends the most significant bit first. Data changes while the clock is low, since a change
    // during the high phase would be read as START or STOP.
    bool WriteByte(unsigned char b) {
        for (int i = 0; i < 8; ++i) {
            (b & 0x80) ? DataHigh() : DataLow();
            ClockHigh();
            ClockLow();
            b = static_cast<unsigned char>(b << 1);
        }
        // On the ninth clock the host lets go of data so that the chip can pull it low. The level
        // has to be sampled before the clock falls again; low means acknowledged, so with no chip
        // at the address the released line reads high and the result is false.
        DataHigh();
        ClockHigh();
        const bool acked = !ReadLine(1, 0);
        ClockLow();
        return acked;
    }
    // Data is released first, since a line the host still holds low would read as zeros whatever
    // the chip sends. Each bit is sampled while the clock is high and shifted in from the most
    // significant end.
    unsigned char ReadByte(bool ack) {
        DataHigh();
        int value = 0;
        for (int i = 0; i < 8; ++i) {
            ClockHigh();
            value = value << 1 | ReadLine(1, 0);
            ClockLow();
        }
        // Pulling data low on the ninth clock asks the chip for another byte; leaving it high ends
        // the read.
        ack ? DataLow() : DataHigh();
        ClockHigh();
        ClockLow();
        // This waits until the clock is low again: letting data rise during the high phase would
        // be a STOP.
        if (ack) DataHigh();
        return static_cast<unsigned char>(value);
    }

private:
    // Sends a report when the level differs from the remembered one. Code 2 takes a mask whose
    // zero bits are driven low, code 1 a mask whose one bits are released: clock low is 12 FB,
    // clock high is 11 04. The remembered state covers this object's own writes, so a line changed
    // by another writer is not noticed.
    void Set(int& state, int bit, int low) {
        if (state == low) return;
        if (low)
            Write(0x12, static_cast<unsigned char>(~(1 << bit)));
        else
            Write(0x11, static_cast<unsigned char>(1 << bit));
        state = low;
    }
    hid_device* dev_;
    // 255 equals neither level, so the first change of each line is sent whatever state the board
    // is in.
    int clock_ = 255, data_ = 255;
};

// Every test runs on the virtual clock: no read waits in real time, and a
// read that waits shows on the clock.
class Emulator : public ::testing::Test {
protected:
    // The reset comes first because it empties the device list and invalidates handles; a board
    // inserted or opened before it would be lost.
    void SetUp() override {
        qboxemu_reset();
        qboxemu_set_virtual_time(1);
        qboxemu_insert_board(0);
        dev = hid_open_path(BoardPath().c_str());
        ASSERT_NE(dev, nullptr);
    }
    // The pointer is not cleared here. A test that closes the handle itself must set dev to null,
    // or call SetUp afterwards as the garbage test does, to avoid a second close.
    void TearDown() override {
        if (dev) hid_close(dev);
    }
    // Writes [0, command, data] and checks that the write took all 3 bytes.
    void Send(unsigned char command, unsigned char data) {
        // A failed assertion here leaves this helper but not the calling test, which runs on with
        // the failure recorded.
        const unsigned char report[3] = {0x00, command, data};
        ASSERT_EQ(hid_write(dev, report, 3), 3);
    }
    // Reads one report; returns its two bytes, or -1 for no report.
    int Take(int timeoutMs = 0) {
        // A report comes back as byte1 * 256 + byte2, so 16 01 gives 0x1601. A read that ends
        // without a report gives 0, the same value as an all-zero report; an error gives -1 and an
        // unexpected size -2. The default timeout of 0 polls without waiting.
        unsigned char buf[8] = {};
        const int n = hid_read_timeout(dev, buf, sizeof buf, timeoutMs);
        if (n != 2) return n <= 0 ? n : -2;
        return buf[0] << 8 | buf[1];
    }
    hid_device* dev = nullptr;
};

// ---- firmware and lines -------------------------------------------------

TEST_F(Emulator, ReadRequestsAreAnsweredWithTheCommandByteAndTheMaskedInput) {
    EXPECT_EQ(Take(), 0x0000) << "before any request the current report is all zero";
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1601);
    // The high digit of the command is the port and the data byte selects the bit: 07 80 asks for
    // P0.7, and a high line returns the mask itself.
    Send(0x07, 0x80);
    EXPECT_EQ(Take(), 0x0780);
    EXPECT_EQ(Take(), 0x0780) << "an empty queue repeats the current report";

    qboxemu_set_external_low(0, 7, 1);
    Send(0x07, 0x80);
    EXPECT_EQ(Take(), 0x0700);

    qboxemu_set_answer_port_offset(1);
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x2601) << "the answer names another port";

    const unsigned char shortReport[2] = {0x00, 0x16};
    EXPECT_EQ(hid_write(dev, shortReport, 2), -1);
    const unsigned char longReport[4] = {0x00, 0x16, 0x01, 0x00};
    EXPECT_EQ(hid_write(dev, longReport, 4), -1);

    // The log counts each report read, the repeated one included: six calls of Take, six entries.
    // Entries are numbered from 0 and carry a leading zero byte although the read delivered two
    // bytes.
    ASSERT_EQ(qboxemu_input_report_count(), 6u);
    Report first{};
    qboxemu_input_report(1, first.data());
    EXPECT_EQ(first, (Report{0x00, 0x16, 0x01}));
    EXPECT_EQ(qboxemu_output_report_count(), 4u) << "refused writes are not logged";
}

TEST_F(Emulator, LinesAreOpenDrain) {
    Send(0x02, 0xDF);  // drive P0.5 low
    EXPECT_EQ(qboxemu_line_level(0, 5), 0);
    EXPECT_EQ(qboxemu_line_driven_low(0, 5), 1);
    EXPECT_EQ(qboxemu_line_level(0, 4), 1);

    qboxemu_set_external_low(0, 5, 1);
    Send(0x01, 0x20);  // release it: the outside pull still holds it low
    EXPECT_EQ(qboxemu_line_driven_low(0, 5), 0);
    EXPECT_EQ(qboxemu_line_level(0, 5), 0);
    qboxemu_set_external_low(0, 5, 0);
    EXPECT_EQ(qboxemu_line_level(0, 5), 1);

    Send(0x04, 0xFE);  // the second register does not touch the lines
    EXPECT_EQ(qboxemu_line_level(0, 0), 1);
    EXPECT_EQ(qboxemu_line_driven_low(0, 0), 0);

    // The high digit is the output level and the low digit the bit: F5 sets P0.5 to 15 and 35 sets
    // it to 3, leaving P0.4 at 0.
    Send(0x05, 0xF5);
    EXPECT_EQ(qboxemu_line_output_level(0, 5), 15);
    Send(0x05, 0x35);
    EXPECT_EQ(qboxemu_line_output_level(0, 5), 3);
    EXPECT_EQ(qboxemu_line_output_level(0, 4), 0);

    Send(0x12, 0xFE);  // an I2C slave's pull counts too: see the bus tests
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1600);
}

// ---- delivery -------------------------------------------------------------

TEST_F(Emulator, QueuesHold64ReportsAndEveryHandleGetsEveryReport) {
    hid_device* second = hid_open_path(BoardPath().c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(qboxemu_open_handle_count(), 2);

    // Values 0 to 63 fill the queue and 64 to 69 find it full. The dropped ones still replace the
    // current report, which is why the read after the queue runs dry gives 69, or 0x45.
    for (int i = 0; i < 70; ++i) qboxemu_inject_input_report(0x40, static_cast<unsigned char>(i));
    EXPECT_EQ(qboxemu_queued_input_reports(), 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(Take(), 0x4000 | i) << "oldest first, newer ones dropped";
    EXPECT_EQ(Take(), 0x4045) << "then the current report, the last one injected";

    unsigned char buf[2] = {};
    ASSERT_EQ(hid_read_timeout(second, buf, 2, 0), 2);
    EXPECT_EQ(buf[1], 0) << "the other handle has its own queue";
    hid_close(second);
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
}

TEST_F(Emulator, TimedDeliveryOnTheVirtualClock) {
    qboxemu_set_poll_interval_us(1000);
    const long long t0 = qboxemu_now_us();
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1601) << "the answer is queued at once";
    EXPECT_EQ(qboxemu_now_us(), t0);
    EXPECT_EQ(Take(0), 0) << "a poll finds nothing before the next delivery";
    EXPECT_EQ(Take(100), 0x1601) << "a read on an empty queue gets the next delivery";
    EXPECT_EQ(qboxemu_now_us(), t0 + 1000);
    EXPECT_EQ(Take(100), 0x1601);
    EXPECT_EQ(qboxemu_now_us(), t0 + 2000);
    EXPECT_EQ(qboxemu_timed_out_read_count(), 0);
    EXPECT_EQ(qboxemu_waited_us(), 2000);

    // 30500 us hold 30 whole intervals of 1000 us. The next 100000 us would add 100 more copies,
    // but the queue stops at 64.
    qboxemu_advance_us(30500);
    EXPECT_EQ(qboxemu_queued_input_reports(), 30) << "one copy per whole interval passed";
    qboxemu_advance_us(100000);
    EXPECT_EQ(qboxemu_queued_input_reports(), 64) << "the queue bound holds";

    // A long interval: a read whose timeout ends first waits all of it.
    while (qboxemu_queued_input_reports() > 0) Take();
    // Setting the interval restarts the count: the next delivery falls 50000 us after this call,
    // not on the old 1000 us grid. The queue had to be emptied first, or the read below would
    // return a stored report at once.
    qboxemu_set_poll_interval_us(50000);
    const long long t1 = qboxemu_now_us();
    qboxemu_clear_read_stats();
    EXPECT_EQ(Take(10), 0);
    EXPECT_EQ(qboxemu_now_us(), t1 + 10000);
    EXPECT_EQ(Take(100), 0x1601);
    EXPECT_EQ(qboxemu_now_us(), t1 + 50000);
    // The 10 ms read is the one that timed out. The next read waited the remaining 40 ms, so the
    // two add up to the 50000 us waited.
    EXPECT_EQ(qboxemu_timed_out_read_count(), 1);
    EXPECT_EQ(qboxemu_waited_us(), 50000);

    qboxemu_set_poll_interval_us(0);
    Take();
    EXPECT_EQ(qboxemu_queued_input_reports(), 0) << "deterministic delivery queues nothing by itself";
    EXPECT_EQ(qboxemu_now_us(), t1 + 50000) << "and costs no time";
}

TEST_F(Emulator, SilentBoardReadsWaitTheirWholeTimeout) {
    // A silent board still accepts writes, so Send passes its check; it is the answer that does
    // not come.
    qboxemu_set_silent(1);
    Send(0x16, 0x01);
    const long long t0 = qboxemu_now_us();
    EXPECT_EQ(Take(60), 0);
    EXPECT_EQ(qboxemu_now_us(), t0 + 60000);
    // Both this read and the 5000 ms one end after one second: 60000 + 1000000 = 1060000 us, then
    // 2060000 us. The poll adds neither waiting time nor a timeout, which leaves three timed-out
    // reads.
    EXPECT_EQ(Take(-1), 0) << "a blocking read is bounded";
    EXPECT_EQ(qboxemu_now_us(), t0 + 1060000);
    EXPECT_EQ(Take(5000), 0) << "so is a long timeout";
    EXPECT_EQ(qboxemu_now_us(), t0 + 2060000);
    EXPECT_EQ(Take(0), 0) << "a poll";
    EXPECT_EQ(qboxemu_timed_out_read_count(), 3);
    EXPECT_EQ(qboxemu_waited_us(), 2060000);
    qboxemu_clear_read_stats();
    EXPECT_EQ(qboxemu_timed_out_read_count(), 0);
    EXPECT_EQ(qboxemu_waited_us(), 0);

    qboxemu_set_silent(0);
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1601);

    qboxemu_set_silent(1);
    EXPECT_EQ(Take(10), 0);
    qboxemu_reset();
    EXPECT_EQ(qboxemu_timed_out_read_count(), 0) << "reset clears the statistics";
    EXPECT_EQ(qboxemu_waited_us(), 0);
}

TEST_F(Emulator, FailingAndGarbageBoards) {
    // Writes fail under this setting as well as reads, while listing and opening still work.
    // Handles recover when it is switched off, with no need to reopen them.
    qboxemu_set_read_fails(1);
    EXPECT_EQ(qboxemu_device_count(), 1) << "the board stays listed";
    hid_device* other = hid_open_path(BoardPath().c_str());
    ASSERT_NE(other, nullptr) << "and opens";
    const unsigned char report[3] = {0x00, 0x16, 0x01};
    EXPECT_EQ(hid_write(other, report, 3), -1);
    const long long t0 = qboxemu_now_us();
    EXPECT_EQ(Take(100), -1);
    EXPECT_EQ(qboxemu_now_us(), t0) << "a failing read fails at once";
    EXPECT_EQ(qboxemu_timed_out_read_count(), 0);
    EXPECT_EQ(std::wstring(hid_error(dev)), L"Input/output error");
    hid_close(other);
    qboxemu_set_read_fails(0);
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1601);

    // Garbage: no report ever carries a read request's code, and the
    // sequence repeats after a reset.
    const auto garbage = [this] {
        qboxemu_set_garbage(1);
        std::vector<int> seen;
        for (int i = 0; i < 200; ++i) {
            // Even rounds send code 7 and odd rounds code 6, over all 16 port digits: 07, 16, 27
            // and so on. A regular answer would echo one of these codes, so a leaked one is caught
            // by the check below.
            Send(static_cast<unsigned char>((i % 16) << 4 | (i % 2 ? 6 : 7)), 0xFF);
            seen.push_back(Take());
            seen.push_back(Take());
        }
        return seen;
    };
    const std::vector<int> first = garbage();
    int distinct = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        const int code = first[i] >> 8 & 0x0F;
        EXPECT_TRUE(code != 6 && code != 7) << std::hex << first[i];
        if (i && first[i] != first[i - 1]) ++distinct;
    }
    // 200 rounds of two reads give 400 values and so 399 neighbouring pairs; more than 300 of
    // these must differ.
    EXPECT_GT(distinct, 300) << "the bytes vary";
    qboxemu_set_garbage(0);
    Send(0x16, 0x01);
    EXPECT_EQ(Take(), 0x1601) << "answers are right again";

    // Closes the handle and starts over from a reset with a new one, which the framework's own
    // TearDown closes after the test.
    TearDown();
    SetUp();
    EXPECT_EQ(garbage(), first);
}

// ---- devices --------------------------------------------------------------

TEST_F(Emulator, DeviceListOpeningAndRemoval) {
    // The argument is the length the list is filled up to, counting the board already there: three
    // entries now, four after the insertion below. That insertion has the board's identity but
    // release number 2.
    qboxemu_fill_devices(3);
    EXPECT_EQ(qboxemu_insert_device(1, 0xFF00, 0xFF00, 0x0002), 1);
    ASSERT_EQ(qboxemu_device_count(), 4);

    std::vector<std::string> paths;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) paths.push_back(d->path);
    // This has to stop the test on failure, as the next lines follow the list's pointers without
    // checking them.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(list->release_number, 1);
    EXPECT_EQ(list->next->release_number, 2);
    EXPECT_NE(list->next->next->vendor_id, 0xFF00);
    hid_free_enumeration(list);
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size(); ++j) EXPECT_NE(paths[i], paths[j]);

    // The structure belongs to the handle and must not be freed here, unlike the list from
    // hid_enumerate.
    const hid_device_info* info = hid_get_device_info(dev);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->vendor_id, 0xFF00);
    EXPECT_EQ(info->release_number, 1);
    qboxemu_set_info_fails(0, 1);
    EXPECT_EQ(hid_get_device_info(dev), nullptr);

    // A failed open leaves no handle to ask, so the reason is read through hid_error with a null
    // pointer.
    qboxemu_set_openable(2, 0);
    EXPECT_EQ(hid_open_path(paths[2].c_str()), nullptr);
    EXPECT_EQ(std::wstring(hid_error(nullptr)), L"Permission denied");

    // The board goes away mid-run: its handle fails at once, even a long read.
    qboxemu_remove_device(0);
    const unsigned char report[3] = {0x00, 0x16, 0x01};
    EXPECT_EQ(hid_write(dev, report, 3), -1);
    const long long t0 = qboxemu_now_us();
    EXPECT_EQ(Take(500), -1);
    EXPECT_EQ(qboxemu_now_us(), t0);
    EXPECT_EQ(qboxemu_open_handle_count(), 1) << "the handle stays open until closed";
    EXPECT_EQ(hid_open_path(paths[0].c_str()), nullptr);

    // Back in: a new path, the same chips and lines.
    qboxemu_insert_board(0);
    // The device with the same identity is still listed. Inserting the board at index 0 puts it
    // ahead of that one, so BoardPath finds the board's new path.
    const std::string again = BoardPath();
    EXPECT_NE(again, paths[0]);
    hid_device* fresh = hid_open_path(again.c_str());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(hid_write(fresh, report, 3), 3);
    EXPECT_EQ(hid_write(dev, report, 3), -1) << "the old handle still fails";
    hid_close(fresh);

    // One entry goes: the four listed devices become three.
    qboxemu_unplug();
    EXPECT_EQ(qboxemu_device_count(), 3);
}

TEST_F(Emulator, ResetInvalidatesOpenHandles) {
    qboxemu_reset();
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(qboxemu_device_count(), 0);
    const unsigned char report[3] = {0x00, 0x16, 0x01};
    EXPECT_EQ(hid_write(dev, report, 3), -1);
    EXPECT_EQ(Take(), -1);
    // The reset has already taken the handle out of the open count, but the caller still has to
    // close it once. Clearing dev keeps TearDown from closing it again.
    hid_close(dev);  // still safe to close
    dev = nullptr;
}

// ---- the bus and its chips ----------------------------------------------

class Bus : public Emulator {
protected:
    // One conversion-and-read exchange with the thermometer at pin p.
    std::array<unsigned char, 2> ReadThermometer(Host& host, int p) {
        // The pin number fills the address bits above the read flag: pin 7 gives 0x9E for writing
        // and 0x9F for reading.
        const auto w = static_cast<unsigned char>(0x90 | p * 2);
        // EE starts a conversion and AA selects the temperature for reading. With a conversion
        // time above zero, the bytes read belong to an earlier conversion, not to the one started
        // here.
        host.Start(), host.WriteByte(w), host.WriteByte(0xEE), host.Stop();
        host.Start(), host.WriteByte(w), host.WriteByte(0xAA);
        host.Start(), host.WriteByte(static_cast<unsigned char>(w | 1));
        const unsigned char msb = host.ReadByte(true);
        // The last byte is not acknowledged, so the chip lets go of data and the host can form the
        // STOP.
        const unsigned char lsb = host.ReadByte(false);
        host.Stop();
        return {msb, lsb};
    }
};

TEST_F(Bus, StartSendsTheHostsFiveReportsAndIsDecoded) {
    Host host(dev);
    host.Start();
    // The host object does not know the line states yet, so none of the five steps is skipped. A
    // later START after a STOP would send four reports, as data is already high.
    EXPECT_EQ(OutputReports(), (std::vector<Report>{{0, 0x12, 0xFB}, {0, 0x11, 0x01}, {0, 0x11, 0x04},
                                                 {0, 0x12, 0xFE}, {0, 0x12, 0xFB}}));
    EXPECT_EQ(I2cLog(), "S");
    host.WriteByte(0x55);  // nobody at 0x2A
    host.Stop();
    EXPECT_EQ(I2cLog(), "S 55- P");
    EXPECT_EQ(qboxemu_line_level(1, 0), 1);
    EXPECT_EQ(qboxemu_line_level(1, 2), 1);
}

TEST_F(Bus, ThermometerExchangeEncodesTheTemperature) {
    Host host(dev);
    // With -1 in place of a pin the timing reaches the thermometers at all the pins read below.
    qboxemu_set_thermometer_timing(-1, 0, 0);  // results at once: this is about the bytes
    qboxemu_set_temperature(7, 25.5);
    EXPECT_EQ(ReadThermometer(host, 7), (std::array<unsigned char, 2>{0x19, 0x80}));
    EXPECT_EQ(I2cLog(), "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P");
    EXPECT_EQ(qboxemu_conversion_count(7), 1);
    EXPECT_EQ(qboxemu_conversion_count(0), 0);

    struct Case {
        int pin;
        double celsius;
        unsigned char msb, lsb;
    };
    // The two bytes are a signed count of 1/256 degree in steps of 8, or 1/32 degree: -0.03125 is
    // -8, or FF F8, and -25.0625 is -6416, or E6 F0. The 0.01 in 21.01 is less than a step and
    // disappears.
    for (const Case& c : {Case{0, -0.03125, 0xFF, 0xF8}, Case{1, -25.0625, 0xE6, 0xF0}, Case{2, 0.0, 0x00, 0x00},
                          Case{3, 150.0, 0x96, 0x00}, Case{3, 21.01, 0x15, 0x00}, Case{0, 100.96875, 0x64, 0xF8},
                          Case{0, -55.0, 0xC9, 0x00}}) {
        qboxemu_set_temperature(c.pin, c.celsius);
        EXPECT_EQ(ReadThermometer(host, c.pin), (std::array<unsigned char, 2>{c.msb, c.lsb})) << c.celsius;
    }

    qboxemu_set_temperature_raw(2, 0xAB, 0xCD);
    EXPECT_EQ(ReadThermometer(host, 2), (std::array<unsigned char, 2>{0xAB, 0xCD}));

    // With no chip to pull data low, each address and byte goes unacknowledged and the reads
    // return FF. The plus after the first rFF is the host's own acknowledge.
    qboxemu_set_thermometer_present(5, 0);
    qboxemu_clear_logs();
    EXPECT_EQ(ReadThermometer(host, 5), (std::array<unsigned char, 2>{0xFF, 0xFF}));
    EXPECT_EQ(I2cLog(), "S 9A- EE- P S 9A- AA- Sr 9B- rFF+ rFF- P");
    EXPECT_EQ(qboxemu_conversion_count(5), 0);
}

// From reset on a conversion takes 750 ms; a memory write takes the time set.
TEST_F(Bus, ChipTimesRunOnTheEmulatorClock) {
    Host host(dev);
    using Bytes = std::array<unsigned char, 2>;
    // Bus traffic costs no virtual time in this delivery mode, so the calls that advance the clock
    // alone decide when a conversion ends.
    qboxemu_set_temperature(7, 25.5);
    EXPECT_EQ(ReadThermometer(host, 7), (Bytes{0xC4, 0x00})) << "power-up value before any conversion";
    qboxemu_advance_us(749999);
    EXPECT_EQ(ReadThermometer(host, 7), (Bytes{0xC4, 0x00})) << "the first conversion still runs";
    qboxemu_advance_us(1);
    EXPECT_EQ(ReadThermometer(host, 7), (Bytes{0x19, 0x80})) << "done; this exchange starts the next";
    qboxemu_set_temperature(7, 30.0);
    qboxemu_advance_us(750000);
    EXPECT_EQ(ReadThermometer(host, 7), (Bytes{0x19, 0x80})) << "measured when it started";
    qboxemu_advance_us(750000);
    EXPECT_EQ(ReadThermometer(host, 7), (Bytes{0x1E, 0x00}));
    // All five exchanges count, including the one sent 1 us before the first conversion ended,
    // which did not postpone that result.
    EXPECT_EQ(qboxemu_conversion_count(7), 5);

    // A memory write keeps the chip from acknowledging for its write time.
    qboxemu_set_thermometer_timing(7, 750000, 50000);
    host.Start(), host.WriteByte(0x9E), host.WriteByte(0x17), host.WriteByte(0x00), host.WriteByte(0x42);
    host.Stop();
    // The write time runs from the STOP above. Clearing the log leaves the three address probes,
    // at 0, 49999 and 50000 us; the last is the first one acknowledged.
    qboxemu_clear_logs();
    host.Start(), host.WriteByte(0x9E), host.Stop();
    qboxemu_advance_us(49999);
    host.Start(), host.WriteByte(0x9E), host.Stop();
    qboxemu_advance_us(1);
    host.Start(), host.WriteByte(0x9E), host.Stop();
    EXPECT_EQ(I2cLog(), "S 9E- P S 9E- P S 9E+ P");
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0), 0x42);
}

TEST_F(Bus, ThermometerMemoryCommandStoresAndReadsBytes) {
    Host host(dev);
    const std::string text = "Hi!";
    // The loop runs one past the text to store a terminating zero at address 3. The writes follow
    // each other with no time passing, which works because the memory write time is zero after a
    // reset.
    for (size_t a = 0; a <= text.size(); ++a) {
        host.Start(), host.WriteByte(0x9E), host.WriteByte(0x17), host.WriteByte(static_cast<unsigned char>(a));
        host.WriteByte(a < text.size() ? static_cast<unsigned char>(text[a]) : 0), host.Stop();
    }
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0), 'H');
    EXPECT_EQ(qboxemu_thermometer_memory(7, 2), '!');
    EXPECT_EQ(qboxemu_thermometer_memory(7, 3), 0);
    EXPECT_EQ(qboxemu_thermometer_memory(7, 4), 0xFF);
    EXPECT_EQ(qboxemu_thermometer_memory(6, 0), 0xFF) << "another chip's memory is untouched";

    qboxemu_set_thermometer_memory(7, 40, 0x5A);
    std::string back;
    for (int a : {1, 40}) {
        qboxemu_clear_logs();
        // Sending the address without a data byte sets the read position and stores nothing; the
        // repeated START then turns the transaction round to reading.
        host.Start(), host.WriteByte(0x9E), host.WriteByte(0x17), host.WriteByte(static_cast<unsigned char>(a));
        host.Start(), host.WriteByte(0x9F);
        back += static_cast<char>(host.ReadByte(false));
        host.Stop();
    }
    EXPECT_EQ(back, "i\x5A");
    EXPECT_EQ(I2cLog(), "S 9E+ 17+ 28+ Sr 9F+ r5A- P");

    // Several bytes in one transaction go to consecutive addresses within
    // the 8-byte page.
    host.Start(), host.WriteByte(0x9E), host.WriteByte(0x17), host.WriteByte(0xFE);
    // The page is F8 to FF, so the third byte wraps to F8 instead of running on to address 00,
    // which still holds the H.
    host.WriteByte(0x01), host.WriteByte(0x02), host.WriteByte(0x03), host.Stop();
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0xFE), 1);
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0xFF), 2);
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0xF8), 3);
    EXPECT_EQ(qboxemu_thermometer_memory(7, 0x00), 'H');
}

TEST_F(Bus, Max1236ConvertsAsItsSetupAndConfigurationSay) {
    Host host(dev);
    // With the internal reference one code is 1 mV, so 1.0 V reads 1000, while 4.2 V is above the
    // top code and gives 4095.
    const double volts[4] = {1.0, 0.25, 3.5, 4.2};
    for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, volts[ch]);

    struct Case {
        unsigned char setup, config;
        std::vector<int> results;  // 12-bit codes
    };
    // Negative bipolar results are 12-bit two's complement: 3.5 V - 4.2 V is -700, or 0xD44. With
    // other references the code is the input over the reference times 4096: 1.0 / 4.2 gives 975
    // and 1.0 / 5 gives 819, both rounded down.
    const Case cases[] = {
        {0xD2, 0x07, {1000, 250, 3500, 4095}},        // single-ended scan 00 up to AIN3, clipped
        {0xD2, 0x03, {1000, 250}},                    // up to AIN1
        {0xD2, 0x65, {3500}},                         // scan 11: AIN2 alone
        {0xD6, 0x04, {750, 0xFFF & -700}},            // pairs AIN0-AIN1, AIN2-AIN3, bipolar
        {0xD6, 0x06, {0xFFF & -750, 700}},            // reversed pairs
        {0xD6, 0x60, {750}},                          // pair 0 alone
        {0xD6, 0x62, {0xFFF & -750}},                 // AIN1+ AIN0-
        {0xD2, 0x64, {0}},                            // unipolar negative difference clips to 0
        {0xC2, 0x61, {1000}},                         // internal reference (100)
        {0xA2, 0x61, {975}},                          // external: the 4.2 V on AIN3
        {0x82, 0x61, {819}},                          // supply 5 V
    };
    for (const Case& c : cases) {
        host.Start(), host.WriteByte(0x68), host.WriteByte(c.setup), host.WriteByte(c.config), host.Stop();
        EXPECT_EQ(qboxemu_max1236_setup(), c.setup);
        EXPECT_EQ(qboxemu_max1236_config(), c.config);
        qboxemu_clear_logs();
        host.Start(), host.WriteByte(0x69);
        std::vector<int> got;
        for (size_t i = 0; i < c.results.size(); ++i) {
            // The two reads happen in the order written, high byte first. The upper four bits of
            // that byte are ones and are masked off before the 12-bit code is put together.
            const int high = host.ReadByte(true), low = host.ReadByte(true);
            EXPECT_EQ(high & 0xF0, 0xF0);
            got.push_back((high & 0x0F) << 8 | low);
        }
        host.Stop();
        EXPECT_EQ(got, c.results) << std::hex << int(c.setup) << " " << int(c.config);
        const std::string log = I2cLog();
        EXPECT_EQ(log.substr(log.size() - 2), " P") << "the STOP after an acknowledged last byte is seen";
    }

    // Reading on past the scan starts the next one.
    host.Start(), host.WriteByte(0x68), host.WriteByte(0xD2), host.WriteByte(0x03), host.Stop();
    host.Start(), host.WriteByte(0x69);
    std::vector<int> bytes;
    for (int i = 0; i < 6; ++i) bytes.push_back(host.ReadByte(true));
    host.Stop();
    EXPECT_EQ(bytes, (std::vector<int>{0xF3, 0xE8, 0xF0, 0xFA, 0xF3, 0xE8}));

    // A set-up byte with RST = 0 puts the configuration back to its power-on value.
    host.Start(), host.WriteByte(0x68), host.WriteByte(0xD0), host.Stop();
    EXPECT_EQ(qboxemu_max1236_setup(), 0xD0);
    EXPECT_EQ(qboxemu_max1236_config(), 0x01);

    qboxemu_set_max1236_present(0);
    qboxemu_clear_logs();
    // The host sends the set-up byte even though the address was not acknowledged, so the log
    // shows both bytes refused.
    host.Start(), host.WriteByte(0x68), host.WriteByte(0xD2), host.Stop();
    EXPECT_EQ(I2cLog(), "S 68- D2- P");
}

// Under SEL 01X whatever the front end puts on AIN3 is the reference: here
// the thermistor divider on AIN3, as in the demo, read again at every scan.
TEST_F(Bus, Max1236ExternalReferenceIsTheThermistorDividerOnAin3) {
    Host host(dev);
    qboxemu_set_thermistor_ohms(0, 30000.0);  // AIN0: 5 V x 10k / 40k = 1.25 V
    qboxemu_set_thermistor_ohms(3, 15000.0);  // AIN3: 2.0 V
    host.Start(), host.WriteByte(0x68), host.WriteByte(0xA2), host.WriteByte(0x61), host.Stop();
    // Reads a single result without writing set-up or configuration again, so a changed code can
    // come from nothing but the changed thermistor.
    const auto convert = [&host] {
        host.Start(), host.WriteByte(0x69);
        const int high = host.ReadByte(true), low = host.ReadByte(true);
        host.Stop();
        return (high & 0x0F) << 8 | low;
    };
    // 1.25 V over the 2.0 V reference times 4096 is 2560. With 5 V on AIN3 the same input gives
    // 1024, and with 2.5 V it gives 2048.
    EXPECT_EQ(convert(), 2560);
    qboxemu_set_thermistor_ohms(3, 0.0);  // shorted: AIN3 at the divider's 5 V
    EXPECT_EQ(convert(), 1024);
    qboxemu_set_thermistor_ohms(3, 10000.0);  // 2.5 V
    EXPECT_EQ(convert(), 2048);
    host.Start(), host.WriteByte(0x68), host.WriteByte(0xD2), host.WriteByte(0x61), host.Stop();
    EXPECT_EQ(convert(), 1250) << "the internal reference does not follow AIN3";
}

}  // namespace
