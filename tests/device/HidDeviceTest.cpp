// The HID line functions against the emulated board: report bytes, the read
// exchange and the search among HID interfaces.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <functional>

#include "EmulatorFixture.h"
#include "HidSystem.h"

namespace {

// Gives the tests below their own suite name. The base fixture starts each test with a reset
// emulator, an empty device list and a closed shared driver, so a test inserts the boards it needs
// itself.
class HidDeviceTest : public EmulatorTest {};

// One row of the write table: a call and the one report it must put on the wire. The call is
// wrapped so that line functions with different parameters fit the same loop.
struct WriteCase {
    const char* name;
    std::function<int(HidDevice*)> write;
    // Byte 1 holds the port in its high nibble and the command code in its low one; byte 2 holds
    // the data. Pulling bit 2 of port 1 low gives 0x12 and the inverted mask 0xFB, while releasing
    // it gives 0x11 and the plain mask 0x04.
    Report expected;
};

TEST_F(HidDeviceTest, WritesSendExactReports) {
    const WriteCase cases[] = {
        {"pull clock", [](HidDevice* d) { return HidWriteBit(d, 1, 2, true); }, {0x00, 0x12, 0xFB}},
        {"release clock", [](HidDevice* d) { return HidWriteBit(d, 1, 2, false); }, {0x00, 0x11, 0x04}},
        {"pull data", [](HidDevice* d) { return HidWriteBit(d, 1, 0, true); }, {0x00, 0x12, 0xFE}},
        {"port mask low", [](HidDevice* d) { return HidWritePort(d, 0, 0x05, 1); }, {0x00, 0x02, 0xFA}},
        {"port mask high", [](HidDevice* d) { return HidWritePort(d, 0, 0x05, 0); }, {0x00, 0x01, 0x05}},
        {"second register set", [](HidDevice* d) { return HidWriteBit2(d, 0, 3, false); }, {0x00, 0x03, 0x08}},
        {"second register clear", [](HidDevice* d) { return HidWriteBit2(d, 0, 3, true); }, {0x00, 0x04, 0xF7}},
        {"level 15", [](HidDevice* d) { return HidWriteLevel(d, 0, 5, 15); }, {0x00, 0x05, 0xF5}},
        {"level 16 keeps low nibble", [](HidDevice* d) { return HidWriteLevel(d, 0, 5, 16); }, {0x00, 0x05, 0x05}},
        {"level 0x2A keeps low nibble", [](HidDevice* d) { return HidWriteLevel(d, 1, 3, 0x2A); }, {0x00, 0x15, 0xA3}},
        {"bit 7 of port 0", [](HidDevice* d) { return HidWriteBit(d, 0, 7, true); }, {0x00, 0x02, 0x7F}},
    };
    OpenBoard();
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so that a count of one proves this call sent a single report and
        // index 0 below is that report.
        qboxemu_clear_logs();
        EXPECT_NE(c.write(&Record), 0);
        ASSERT_EQ(qboxemu_output_report_count(), 1u);
        EXPECT_EQ(OutputReports()[0], c.expected);
    }
}

// Checks the effect on the emulated lines instead of the bytes. Writing true pulls the line low,
// so the level reads 0; writing false only lets go, and the line then reads 1 because nothing else
// holds it down.
TEST_F(HidDeviceTest, WritesReachTheBoardLines) {
    OpenBoard();
    HidWriteBit(&Record, 0, 4, true);
    EXPECT_EQ(qboxemu_line_driven_low(0, 4), 1);
    EXPECT_EQ(qboxemu_line_level(0, 4), 0);
    HidWriteBit(&Record, 0, 4, false);
    EXPECT_EQ(qboxemu_line_level(0, 4), 1);
    HidWriteLevel(&Record, 0, 6, 9);
    EXPECT_EQ(qboxemu_line_output_level(0, 6), 9);
}

// Covers both ways a record can be not open: closed after use, and not opened at all. Each must
// act the same: writes return 0, a read returns 0, a further close does no harm and the wire stays
// quiet.
TEST_F(HidDeviceTest, RecordThatIsNotOpenSendsNothing) {
    // The record that is not open is the zero-filled one (static storage is
    // zero-filled before its constructor runs, padding included).
    static HidDevice fresh;
    const unsigned char zeros[sizeof(HidDevice)] = {};
    // Compares the whole object, so a member whose default is not zero makes this fail. It has to
    // come before the reads below, because a read on a record that is not open still adds to
    // UnansweredReads.
    EXPECT_EQ(std::memcmp(&fresh, zeros, sizeof zeros), 0);

    qboxemu_insert_board(0);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    HidCloseDevice(&Record);
    qboxemu_clear_logs();
    for (HidDevice* record : {&Record, &fresh}) {
        EXPECT_FALSE(HidIsOpen(record));
        EXPECT_EQ(record->Handle, 0);
        EXPECT_EQ(HidWriteBit(record, 1, 2, true), 0);
        EXPECT_EQ(HidWriteLevel(record, 0, 1, 3), 0);
        EXPECT_EQ(HidReadBit(record, 1, 0), 0);
        HidCloseDevice(record);
    }
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

static_assert(!std::is_copy_constructible_v<HidDevice> && !std::is_copy_assignable_v<HidDevice>,
              "a copy would close the interface twice");

// Follows ownership through the emulator's count of open handles: 1 after the open, still 1 after
// the move and the source's close, 2 with the second board, 1 after the move assignment, and 0
// once the scope ends.
TEST_F(HidDeviceTest, MovedRecordTakesTheInterfaceAndClosesItOnce) {
    qboxemu_insert_board(0);
    qboxemu_insert_board(1);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    // Kept aside because the move empties Record, and the new owner must hold this same handle.
    const HidHandle handle = Record.Handle;
    {
        HidDevice moved(std::move(Record));
        EXPECT_FALSE(HidIsOpen(&Record));
        EXPECT_EQ(Record.DetailData, nullptr);
        EXPECT_EQ(moved.Handle, handle);
        EXPECT_EQ(HidReadBit(&moved, 1, 0), 1);
        HidCloseDevice(&Record);  // the source has nothing left to close
        EXPECT_EQ(qboxemu_open_handle_count(), 1);

        HidDevice other;
        // The search goes on after the index held in the first argument, here 0, so it takes the
        // board at index 1.
        ASSERT_NE(HidOpenNextDevice(&moved, &other), HidInvalidHandle);
        EXPECT_EQ(qboxemu_open_handle_count(), 2);
        moved = std::move(other);  // closes what it held first
        EXPECT_EQ(qboxemu_open_handle_count(), 1);
        // Shows that the handle still open is the second board's: the assignment released board 0
        // and took over the index along with the interface.
        EXPECT_EQ(moved.InterfaceIndex, 1u);
    }  // destroying an open record closes it
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

// A read first takes one report from the board and then asks with a code that report does not
// carry, so an older report with the same code cannot pass for the answer. Only the low nibble
// counts: 6 leads to a request with 7, anything else to one with 6. So 0x06, from port 0, still
// gives 0x17 for port 1.
TEST_F(HidDeviceTest, ReadRequestUsesTheOtherCodeThanTheReportTakenFirst) {
    struct Case {
        unsigned char firstByte1;
        unsigned char request;
    };
    const Case cases[] = {{0x16, 0x17}, {0x17, 0x16}, {0x11, 0x16}, {0x06, 0x17}, {0x00, 0x16}};
    OpenBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first report byte 1 = 0x" << std::hex << int(c.firstByte1));
        // Queued before the read so that it is the report taken first. Clearing the logs
        // afterwards empties only the record of traffic, not this queue.
        qboxemu_inject_input_report(c.firstByte1, 0x00);
        qboxemu_clear_logs();
        EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);  // data line released: high
        ASSERT_EQ(qboxemu_output_report_count(), 1u);
        EXPECT_EQ(OutputReports()[0], (Report{0x00, c.request, 0x01}));
    }
}

// The board answers with the level masked to the requested bit, and the read turns any nonzero
// byte into 1. For bit 7 the answer byte is 0x80 while the caller still gets 1.
TEST_F(HidDeviceTest, ReadGivesTheMaskedLineLevel) {
    OpenBoard();
    for (int bit : {0, 3, 7}) {
        for (int low : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "bit " << bit << " low " << low);
            qboxemu_set_external_low(0, bit, low);
            qboxemu_clear_logs();
            EXPECT_EQ(HidReadBit(&Record, 0, static_cast<std::uint8_t>(bit)), low ? 0 : 1);
            // The answer is the last report the read takes, since it stops there; earlier entries
            // are what it took before asking. The check for an empty list must come first, as
            // back() on an empty vector is undefined.
            const std::vector<Report> in = InputReports();
            ASSERT_FALSE(in.empty());
            EXPECT_EQ(in.back()[2], low ? 0 : (1 << bit));  // bit 7 high answers 0x80
        }
    }
}

// The first stale report carries code 6, so the request uses 7. The other two, also code 6, then
// fail to match and are dropped, and the fourth report is the answer. Taking a stale one would
// give 0 instead of 1.
TEST_F(HidDeviceTest, StaleAnswersQueuedBeforeTheRequestAreDropped) {
    OpenBoard();
    // Old answers of a low line, still queued, must not be taken for the answer.
    for (int i = 0; i < 3; ++i) qboxemu_inject_input_report(0x16, 0x00);
    qboxemu_clear_logs();
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
    EXPECT_EQ(OutputReports().at(0), (Report{0x00, 0x17, 0x01}));
    const std::vector<Report> in = InputReports();
    ASSERT_EQ(in.size(), 4u);  // three stale ones and the answer
    EXPECT_EQ(in.back()[1], 0x17);
}

// An answer must match in port as well as in code. The false report says high and the real line is
// held low, so the result shows which one was used: 0 only if the report from port 0 was passed
// over.
TEST_F(HidDeviceTest, AnswerWithTheCodeButAnotherPortIsDropped) {
    OpenBoard();
    qboxemu_set_external_low(1, 0, 1);
    qboxemu_inject_input_report(0x11, 0x00);  // taken first: the request gets code 6
    qboxemu_inject_input_report(0x06, 0x01);  // code 6 of port 0: not the answer
    qboxemu_clear_logs();
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 0);  // the real answer: the line is low
    EXPECT_EQ(Record.UnansweredReads, 0u);
    EXPECT_EQ(OutputReports(), (std::vector<Report>{{0x00, 0x16, 0x01}}));
    EXPECT_EQ(qboxemu_input_report_count(), 3u);
}

// A return of 0 can mean a low line or no answer at all, and UnansweredReads is what tells them
// apart. Lost is a narrower state: a silent or confused board leaves it false, and so does a
// closed record, while an unplugged board sets it.
TEST_F(HidDeviceTest, EveryReadWithoutAnAnswerIsCountedOnTheRecord) {
    struct Case {
        const char* name;
        void (*arrange)(HidDevice*);
        std::uint8_t value;
        bool unanswered;
        bool lost;
    };
    const Case cases[] = {
        {"answered high", [](HidDevice*) {}, 1, false, false},
        {"answered low", [](HidDevice*) { qboxemu_set_external_low(1, 0, 1); }, 0, false, false},
        {"record closed", [](HidDevice* d) { HidCloseDevice(d); }, 0, true, false},
        {"board silent", [](HidDevice*) { qboxemu_set_silent(1); }, 0, true, false},
        {"answers for another port", [](HidDevice*) { qboxemu_set_answer_port_offset(3); }, 0, true, false},
        {"board unplugged", [](HidDevice*) { qboxemu_unplug(); }, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closed before the reset so that no handle from the previous row is carried into the
        // fresh emulator. The reset also undoes that row's fault.
        HidCloseDevice(&Record);
        ResetEmulator();
        OpenBoard();
        c.arrange(&Record);
        // The counter keeps its value when the record is closed and opened again, so each row
        // compares the difference rather than the total.
        const std::uint32_t before = Record.UnansweredReads;
        EXPECT_EQ(HidReadBit(&Record, 1, 0), c.value);
        EXPECT_EQ(Record.UnansweredReads - before, c.unanswered ? 1u : 0u);
        EXPECT_EQ(Record.Lost, c.lost);
    }
}

// Lost stays set until a new open succeeds, so the owner has to close the record and open it again
// even when a board is back at the same index.
TEST_F(HidDeviceTest, LostRecordIsClearedByTheNextOpen) {
    OpenBoard();
    qboxemu_remove_device(0);
    EXPECT_EQ(HidWriteBit(&Record, 1, 2, true), 0);
    EXPECT_TRUE(Record.Lost);  // a failed write is enough
    HidCloseDevice(&Record);
    qboxemu_insert_board(0);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_FALSE(Record.Lost);
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
}

// Needs no fixture, as the text is built from the arguments alone. The flag tells whether the user
// named the library through QBOX_HID_LIBRARY: if not, the text adds the package to install; if so,
// it names the variable instead.
TEST(HidLibraryFailure, DefaultLibrarySaysWhichPackageProvidesIt) {
    const std::string fallback =
        platform::hid::LibraryFailureText("libhidapi-hidraw.so.0", false, "cannot open shared object file");
    // The trailing space makes sure the library's full file name is matched, which the package
    // name further on could not satisfy.
    EXPECT_NE(fallback.find("libhidapi-hidraw.so.0 "), std::string::npos) << fallback;
    EXPECT_NE(fallback.find("cannot open shared object file"), std::string::npos) << fallback;
    EXPECT_NE(fallback.find("Debian package libhidapi-hidraw0"), std::string::npos) << fallback;
    EXPECT_EQ(fallback.find('\n'), std::string::npos);
    const std::string named = platform::hid::LibraryFailureText("/x/emu.so", true, "No such file or directory");
    EXPECT_NE(named.find("/x/emu.so named by QBOX_HID_LIBRARY"), std::string::npos) << named;
    EXPECT_EQ(named.find("Debian"), std::string::npos) << named;  // the user chose that file
}

// ---- the search ----------------------------------------------------------

TEST_F(HidDeviceTest, SearchFindsTheBoardAfterOtherDevices) {
    qboxemu_insert_device(0, 0x046D, 0xC077, 0x0001);
    qboxemu_insert_device(1, 0xFF00, 0xFF00, 0x0002);  // right ids, wrong version
    qboxemu_insert_device(2, 0xFF00, 0xFF01, 0x0001);
    qboxemu_insert_board(3);
    // A leftover value, to show that the search starts from the beginning whatever the record
    // holds and then overwrites it with the index found.
    Record.InterfaceIndex = 99;
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_TRUE(HidIsOpen(&Record));
    EXPECT_EQ(Record.InterfaceIndex, 3u);
    ASSERT_NE(Record.DetailData, nullptr);
    EXPECT_EQ(Record.DetailData->DevicePath, platform::hid::Enumerate().at(3).Path);
    EXPECT_EQ(qboxemu_open_handle_count(), 1);  // the others were closed again
}

// Pins the upper end of the search: a board at 255 is the last one found, and one at 256 is out of
// reach. A failed search leaves the caller's InterfaceIndex as it was, here 7.
TEST_F(HidDeviceTest, SearchCoversMemberIndexes0To255) {
    struct Case {
        int boardIndex;
        bool found;
    };
    for (const Case c : {Case{255, true}, Case{256, false}}) {
        SCOPED_TRACE(c.boardIndex);
        ResetEmulator();
        qboxemu_fill_devices(c.boardIndex);
        ASSERT_EQ(qboxemu_insert_board(c.boardIndex), c.boardIndex);
        HidDevice record;
        record.InterfaceIndex = 7;
        const HidHandle handle = HidOpenDevice(&record);
        EXPECT_EQ(handle != HidInvalidHandle, c.found);
        EXPECT_EQ(HidIsOpen(&record), c.found);
        EXPECT_EQ(record.InterfaceIndex, c.found ? 255u : 7u);
        HidCloseDevice(&record);
        EXPECT_EQ(qboxemu_open_handle_count(), 0);
    }
}

// The first search takes index 2. The next one starts after it, passes the other device at 3 and
// takes 4; starting after 4 it finds nothing and leaves the third record closed.
TEST_F(HidDeviceTest, LowestOfSeveralBoardsIsTakenAndNextContinuesAfterIt) {
    qboxemu_fill_devices(2);
    qboxemu_insert_board(2);
    qboxemu_insert_device(3, 0x1234, 0x5678, 1);
    qboxemu_insert_board(4);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_EQ(Record.InterfaceIndex, 2u);

    HidDevice second;
    EXPECT_NE(HidOpenNextDevice(&Record, &second), HidInvalidHandle);
    EXPECT_EQ(second.InterfaceIndex, 4u);
    HidDevice third;
    EXPECT_EQ(HidOpenNextDevice(&second, &third), HidInvalidHandle);
    EXPECT_FALSE(HidIsOpen(&third));
    HidCloseDevice(&second);
}

// Unlike an interface that cannot be opened, which is skipped, one that opens but fails its
// attribute query stops the search, so the board at index 1 is not reached. The handle opened for
// the query must still be closed and the record left unchanged.
TEST_F(HidDeviceTest, FailingAttributeQueryEndsTheSearch) {
    qboxemu_insert_device(0, 0x1234, 0x0001, 1);
    qboxemu_set_info_fails(0, 1);
    qboxemu_insert_board(1);
    Record.InterfaceIndex = 5;
    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_FALSE(HidIsOpen(&Record));
    EXPECT_EQ(Record.DetailData, nullptr);
    EXPECT_EQ(Record.InterfaceIndex, 5u);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

TEST_F(HidDeviceTest, UnopenableBoardIsSkippedAndReportedOncePerPath) {
    qboxemu_insert_board(0);
    qboxemu_set_openable(0, 0);
    qboxemu_insert_board(1);
    const std::string path = platform::hid::Enumerate().at(0).Path;

    // The capture spans two searches that both meet the same unopenable board. One mention of its
    // path in the combined text shows that the report is remembered after a search ends and the
    // record is closed.
    testing::internal::CaptureStderr();
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_EQ(Record.InterfaceIndex, 1u);
    HidCloseDevice(&Record);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    const std::string said = testing::internal::GetCapturedStderr();

    const size_t first = said.find(path);
    ASSERT_NE(first, std::string::npos) << said;
    // Searches on from just past the first mention, so any hit here is a repeat.
    EXPECT_EQ(said.find(path, first + path.size()), std::string::npos) << "said twice: " << said;
    EXPECT_NE(said.find("60-qbox-kits.rules"), std::string::npos) << said;
}

// Only a device with the board's ids is worth a message. Other HID devices the user may not open
// are common, and a search must not write to stderr about them.
TEST_F(HidDeviceTest, UnopenableOtherDeviceIsSkippedSilently) {
    qboxemu_insert_device(0, 0x1234, 0x0001, 1);
    qboxemu_set_openable(0, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A failed open must leave the record as a close does, with no handle and no detail data, so that
// closing it, or trying again once a board is there, needs no special case.
TEST_F(HidDeviceTest, OpenAndCloseAreIdempotent) {
    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);  // no board
    EXPECT_FALSE(HidIsOpen(&Record));
    EXPECT_EQ(Record.DetailData, nullptr);
    HidCloseDevice(&Record);
    EXPECT_FALSE(HidIsOpen(&Record));

    qboxemu_insert_board(0);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    HidCloseDevice(&Record);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(Record.Handle, 0);
    EXPECT_EQ(Record.DetailData, nullptr);
    HidCloseDevice(&Record);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

// Opening by index makes no check of the ids, unlike the search. An index past the end of the
// list, here 1 with one device, gives the invalid handle and a closed record.
TEST_F(HidDeviceTest, OpenInterfaceOpensAnyListedDevice) {
    qboxemu_insert_device(0, 0x1234, 0x0001, 1);
    EXPECT_NE(HidOpenInterface(0, &Record), HidInvalidHandle);
    HidCloseDevice(&Record);
    EXPECT_EQ(HidOpenInterface(1, &Record), HidInvalidHandle);
    EXPECT_FALSE(HidIsOpen(&Record));
}

TEST_F(HidDeviceTest, DiagnosticsPrintWhatIsKnownOfTheBoard) {
    OpenBoard();
    testing::internal::CaptureStdout();
    HidPrintCaps(&Record);
    const std::string caps = testing::internal::GetCapturedStdout();
    // No hidraw node behind the emulated board: its usage from the device list.
    EXPECT_NE(caps.find("Usage: 0x0001\nUsagePage: 0xFF00\n"), std::string::npos) << caps;

    qboxemu_remove_device(0);
    // Run before the capture starts, because HidPrintLastError reports an earlier failure: without
    // a failed call there would be no error text to look for.
    HidWriteBit(&Record, 1, 2, true);  // fails: the board is gone
    testing::internal::CaptureStdout();
    HidPrintLastError();
    const std::string error = testing::internal::GetCapturedStdout();
    EXPECT_NE(error.find("HID error: "), std::string::npos);
    EXPECT_EQ(error.find("HID error: none"), std::string::npos) << error;
}

}  // namespace
