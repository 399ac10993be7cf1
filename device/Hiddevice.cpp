#include "Hiddevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Clock.h"
#include "HidSystem.h"
#include "ReportDescriptor.h"

namespace hid = platform::hid;

namespace {

constexpr std::uint32_t MaxInterfaceIndex = 256;  // member indexes 0..255 are searched
// Reports looked at for one answer at most, however fast they come.
constexpr int MaxAnswerReads = 1024;
// Input reports the system queues per open device at most.
constexpr int MaxQueuedReports = 64;

// The record must be open, because a handle of 0 would become a null device pointer.
hid::Device* DeviceOf(const HidDevice* record) {
    return reinterpret_cast<hid::Device*>(record->Handle);
}

// A bit above 7 gives an empty mask, so a set report then carries 0x00 and a clear report 0xFF,
// neither of which selects a line.
std::uint8_t Mask(std::uint8_t bit) {
    return bit < 8 ? static_cast<std::uint8_t>(1u << bit) : 0;
}

// Port 1 with code 6 gives 0x16. Only the low four bits of the port survive the cast.
std::uint8_t CommandByte(std::uint8_t port, std::uint8_t code) {
    return static_cast<std::uint8_t>((port << 4) | code);
}

// Returns 1 when the report was written. A closed record gives 0 without being marked lost, while
// a failed write marks it lost and leaves the handle open for the caller to close.
int Send(HidDevice* record, std::uint8_t command, std::uint8_t data) {
    if (!HidIsOpen(record)) return 0;
    const std::uint8_t report[hid::ReportSize] = {0x00, command, data};
    if (hid::WriteReport(DeviceOf(record), report)) return 1;
    record->Lost = true;
    return 0;
}

bool IsBoard(std::uint16_t vendor, std::uint16_t product, std::uint16_t version) {
    return vendor == QboxVendorId && product == QboxProductId && version == QboxVersion;
}

// Opens the listed interface into the record; the handle or HidInvalidHandle.
// A board is opened for this program alone (another program holding it makes
// the open fail).
HidHandle OpenEntry(const hid::Entry& entry, HidDevice* record, hid::OpenFailure* failure = nullptr) {
    hid::Device* device = hid::Open(entry, IsBoard(entry.Vendor, entry.Product, entry.Release), failure);
    if (!device) return HidInvalidHandle;
    record->Handle = reinterpret_cast<HidHandle>(device);
    record->DetailData = new HidDetailData{entry.Path};
    record->Lost = false;
    record->Answering = HidAnswering::Yes;
    record->LastRequest = 0;
    record->AskAgainAtUs = 0;
    record->LateAnswerUntilUs = {};
    return record->Handle;
}

}  // namespace

// The member initialisers have already made this record closed, so the assignment finds nothing to
// close.
HidDevice::HidDevice(HidDevice&& other) noexcept { *this = std::move(other); }

HidDevice& HidDevice::operator=(HidDevice&& other) noexcept {
    if (this == &other) return *this;
    HidCloseDevice(this);
    Handle = std::exchange(other.Handle, 0);
    DetailData = std::exchange(other.DetailData, nullptr);
    InterfaceIndex = std::exchange(other.InterfaceIndex, 0);
    UnansweredReads = std::exchange(other.UnansweredReads, 0);
    Lost = std::exchange(other.Lost, false);
    Answering = std::exchange(other.Answering, HidAnswering::Yes);
    LastRequest = std::exchange(other.LastRequest, 0);
    AskAgainAtUs = std::exchange(other.AskAgainAtUs, 0);
    LateAnswerUntilUs = std::exchange(other.LateAnswerUntilUs, {});
    return *this;
}

HidDevice::~HidDevice() { HidCloseDevice(this); }

// Only 0 means closed. HidInvalidHandle is returned to callers but never stored in a record, where
// it would pass for an open handle.
bool HidIsOpen(const HidDevice* record) { return record && record->Handle != 0; }

void HidLoadLibrary() { hid::Bind(); }

HidHandle HidOpenInterface(std::uint32_t index, HidDevice* record) {
    if (!record || !hid::IsBound()) return HidInvalidHandle;
    const std::vector<hid::Entry> list = hid::Enumerate();
    if (index >= list.size()) return HidInvalidHandle;
    return OpenEntry(list[index], record);
}

// The index is a position in a fresh enumeration, so it holds only as long as the list keeps its
// order. The first matching interface stays open in the record; others are closed again before the
// search moves on.
HidHandle HidFindDevice(std::uint32_t start, HidDevice* record) {
    if (!record || !hid::IsBound() || start >= MaxInterfaceIndex) return HidInvalidHandle;
    // One enumeration serves the whole search.
    const std::vector<hid::Entry> list = hid::Enumerate();
    for (std::uint32_t index = start; index < MaxInterfaceIndex && index < list.size(); ++index) {
        const hid::Entry& entry = list[index];
        hid::OpenFailure failure = hid::OpenFailure::None;
        if (OpenEntry(entry, record, &failure) == HidInvalidHandle) {
            // An interface in use is reported whatever it is; other open failures are reported
            // only for a board, as unrelated devices may well refuse to open.
            if (failure == hid::OpenFailure::InUse)
                hid::ReportInUseOnce(entry.Path);
            else if (IsBoard(entry.Vendor, entry.Product, entry.Release))
                hid::ReportOpenFailureOnce(entry.Path, hid::LastError());
            continue;
        }
        hid::Attributes attributes;
        // Unreadable attributes end the whole search, unlike a failed open, which only skips the
        // entry.
        if (!hid::GetAttributes(DeviceOf(record), &attributes)) {
            HidCloseDevice(record);
            return HidInvalidHandle;
        }
        if (IsBoard(attributes.Vendor, attributes.Product, attributes.Version)) {
            record->InterfaceIndex = index;
            return record->Handle;
        }
        HidCloseDevice(record);
    }
    return HidInvalidHandle;
}

HidHandle HidOpenDevice(HidDevice* record) { return HidFindDevice(0, record); }

// A board found at index 3 makes the search resume at 4. Nothing is opened once the start reaches
// MaxInterfaceIndex.
HidHandle HidOpenNextDevice(const HidDevice* previous, HidDevice* record) {
    if (!previous || !record) return HidInvalidHandle;
    return HidFindDevice(previous->InterfaceIndex + 1, record);
}

// Does nothing on a null or closed record, so closing twice is harmless. Lost and UnansweredReads
// survive, so they can still be examined afterwards.
void HidCloseDevice(HidDevice* record) {
    if (!HidIsOpen(record)) return;
    hid::Close(DeviceOf(record));
    delete record->DetailData;
    record->Handle = 0;
    record->DetailData = nullptr;
}

// Pulling low sends the inverted mask, because the clear command acts on the zero bits. For port 1
// and mask 0x04, low sends 0x12 0xFB and release sends 0x11 0x04.
int HidWritePort(HidDevice* record, std::uint8_t port, std::uint8_t mask, std::uint8_t low) {
    if (low) return Send(record, CommandByte(port, HidCmdClearBits), static_cast<std::uint8_t>(~mask));
    return Send(record, CommandByte(port, HidCmdSetBits), mask);
}

int HidWriteBit(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t low) {
    return HidWritePort(record, port, Mask(bit), low);
}

int HidWriteBit2(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t low) {
    if (low)
        return Send(record, CommandByte(port, HidCmdClearBits2), static_cast<std::uint8_t>(~Mask(bit)));
    return Send(record, CommandByte(port, HidCmdSetBits2), Mask(bit));
}

// Level 9 on bit 2 gives data 0x92. The bit goes in as a number, not a mask, and must stay below
// 16 to keep out of the level's nibble.
int HidWriteLevel(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t level) {
    return Send(record, CommandByte(port, HidCmdSetLevel),
                static_cast<std::uint8_t>((level << 4) | bit));
}

namespace {

// A read that got no answer: counted on the record, and given as 0.
std::uint8_t NoAnswer(HidDevice* record) {
    // The returned 0 looks like a low line, so this count is what lets a caller tell the two
    // apart.
    ++record->UnansweredReads;
    return 0;
}

std::int64_t NowUs() { return platform::clock::SteadyMicros(); }

// Milliseconds left until the deadline, rounded up; 0 once it has passed.
int MillisLeft(std::int64_t deadlineUs) {
    const std::int64_t left = deadlineUs - NowUs();
    if (left <= 0) return 0;
    // Rounding up keeps a remainder of 1 microsecond from becoming a wait of 0; 1500 microseconds
    // give 2 ms.
    return static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, HidAnswerWaitMs));
}

bool IsReadCommand(std::uint8_t command) {
    const int code = command & 0x0F;
    return code == HidCmdReadBit || code == HidCmdReadBitAlt;
}

// Where the record keeps until when a late answer with this read command
// byte may come.
std::int64_t& LateAnswerUntil(HidDevice* record, std::uint8_t command) {
    return record->LateAnswerUntilUs[static_cast<std::size_t>((command >> 4) << 1 | (command & 1))];
}

// One input report within waitMs; a failure marks the record lost. A late
// answer read here is no longer awaited.
hid::ReadResult Read(HidDevice* record, std::uint8_t report[hid::ReportSize], int waitMs) {
    const hid::ReadResult result = hid::ReadReport(DeviceOf(record), report, waitMs);
    if (result == hid::ReadResult::Failed) record->Lost = true;
    if (result == hid::ReadResult::Report && IsReadCommand(report[1])) LateAnswerUntil(record, report[1]) = 0;
    return result;
}

// The first whole report within waitMs (0: only one already queued), short
// reports dropped within the same wait.
hid::ReadResult FirstReport(HidDevice* record, std::uint8_t report[hid::ReportSize], int waitMs) {
    const std::int64_t deadline = NowUs() + waitMs * std::int64_t{1000};
    hid::ReadResult result = Read(record, report, waitMs);
    for (int i = 0; i < MaxAnswerReads && result == hid::ReadResult::Short; ++i) {
        result = Read(record, report, MillisLeft(deadline));
        if (result == hid::ReadResult::Short && NowUs() >= deadline) return hid::ReadResult::Timeout;
    }
    return result == hid::ReadResult::Short ? hid::ReadResult::Timeout : result;
}

// The board's next report after the ones queued now, which are dropped: the
// board repeats its last report, so that one tells what it answered last.
hid::ReadResult NextFreshReport(HidDevice* record, std::uint8_t report[hid::ReportSize]) {
    for (int i = 0; i < MaxQueuedReports; ++i) {
        const hid::ReadResult result = Read(record, report, 0);
        if (result == hid::ReadResult::Failed) return result;
        if (result == hid::ReadResult::Timeout) break;
    }
    return FirstReport(record, report, HidAnswerWaitMs);
}

// The request byte that the report taken first leads to: the other code
// than the one it answered, so that the answer can be told from older ones.
std::uint8_t RequestAfter(const std::uint8_t report[hid::ReportSize], std::uint8_t port) {
    const std::uint8_t code = (report[1] & 0x0F) == HidCmdReadBit ? HidCmdReadBitAlt : HidCmdReadBit;
    return CommandByte(port, code);
}

// An earlier request with this byte that went unanswered: none, its late
// answer may still come (a request with the byte now could take it for its
// own), or its time is up.
enum class LateAnswer { None, Awaited, Overdue };

LateAnswer LateAnswerFor(HidDevice* record, std::uint8_t command) {
    const std::int64_t until = LateAnswerUntil(record, command);
    if (until == 0) return LateAnswer::None;
    return NowUs() < until ? LateAnswer::Awaited : LateAnswer::Overdue;
}

}  // namespace

std::uint8_t HidReadBit(HidDevice* record, std::uint8_t port, std::uint8_t bit) {
    if (!record) return 0;
    if (!HidIsOpen(record)) return NoAnswer(record);
    std::uint8_t report[hid::ReportSize] = {};
    // The report taken first tells which code the board answered last. While
    // the board answers it is awaited; after a read without an answer only a
    // report already queued counts, so a silent board costs no wait.
    const bool answering = record->Answering == HidAnswering::Yes;
    const hid::ReadResult first = FirstReport(record, report, answering ? HidAnswerWaitMs : 0);
    if (first != hid::ReadResult::Report) {
        if (first == hid::ReadResult::Timeout && answering) record->Answering = HidAnswering::Silent;
        return NoAnswer(record);
    }
    // A board that speaks without answering is asked again only now and then,
    // unless this report is the late answer to the last request.
    if (record->Answering == HidAnswering::Confused && report[1] != record->LastRequest &&
        NowUs() < record->AskAgainAtUs)
        return NoAnswer(record);

    std::uint8_t command = RequestAfter(report, port);
    if (LateAnswerFor(record, command) == LateAnswer::Overdue) {
        // The late answer did not come in time, yet it or its repeats may be
        // queued: the board's next report, after them, chooses the code.
        LateAnswerUntil(record, command) = 0;
        const hid::ReadResult fresh = NextFreshReport(record, report);
        if (fresh != hid::ReadResult::Report) {
            if (fresh == hid::ReadResult::Timeout) record->Answering = HidAnswering::Silent;
            return NoAnswer(record);
        }
        command = RequestAfter(report, port);
        // Nothing older is queued now, and the request differs from the
        // board's last report.
        if (LateAnswerFor(record, command) == LateAnswer::Overdue) LateAnswerUntil(record, command) = 0;
    }
    if (LateAnswerFor(record, command) == LateAnswer::Awaited) return NoAnswer(record);

    if (!Send(record, command, Mask(bit))) return NoAnswer(record);  // the request never left
    record->LastRequest = command;

    // The answer: stale, foreign and short reports are dropped, and count
    // against the same bound as silence.
    const std::int64_t deadline = NowUs() + HidAnswerWaitMs * std::int64_t{1000};
    bool heard = false;
    for (int i = 0; i < MaxAnswerReads; ++i) {
        const hid::ReadResult result = Read(record, report, i == 0 ? HidAnswerWaitMs : MillisLeft(deadline));
        if (result == hid::ReadResult::Failed) return NoAnswer(record);
        if (result == hid::ReadResult::Report && report[1] == command) {
            record->Answering = HidAnswering::Yes;
            return report[2] != 0 ? 1 : 0;
        }
        if (result != hid::ReadResult::Timeout) heard = true;
        if (NowUs() >= deadline) break;
    }
    record->Answering = heard ? HidAnswering::Confused : HidAnswering::Silent;
    record->AskAgainAtUs = NowUs() + HidConfusedAskMs * std::int64_t{1000};
    LateAnswerUntil(record, command) = NowUs() + HidLateAnswerMs * std::int64_t{1000};
    return NoAnswer(record);
}

// ---- diagnostics ----------------------------------------------------------

void HidPrintLastError() {
    // Saved first, because the calls that follow may change errno.
    const int savedErrno = errno;
    std::printf("System error %d: %s\n", savedErrno, std::strerror(savedErrno));
    const std::string hidText = hid::LastError();
    std::printf("HID error: %s\n", hidText.empty() ? "none" : hidText.c_str());
    std::fflush(stdout);
}

// A closed record prints the default values. For an open one the report descriptor is preferred.
void HidPrintCaps(HidDevice* record) {
    hid::ReportCaps caps;
    if (HidIsOpen(record) && record->DetailData) {
        const std::string& path = record->DetailData->DevicePath;
        const std::vector<unsigned char> descriptor = hid::ReadReportDescriptor(path);
        if (!descriptor.empty()) caps = hid::ParseReportDescriptor(descriptor);
        // With no usage from the descriptor, the enumeration entry with the same path supplies the
        // usage pair; the lengths and counts stay as they were.
        if (caps.UsagePage == 0 && caps.Usage == 0) {
            for (const hid::Entry& entry : hid::Enumerate()) {
                if (entry.Path == path) {
                    caps.UsagePage = entry.UsagePage;
                    caps.Usage = entry.Usage;
                    break;
                }
            }
        }
    }
    std::printf("Usage: 0x%04X\n", caps.Usage);
    std::printf("UsagePage: 0x%04X\n", caps.UsagePage);
    std::printf("InputReportByteLength: %u\n", caps.InputLength);
    std::printf("OutputReportByteLength: %u\n", caps.OutputLength);
    std::printf("FeatureReportByteLength: %u\n", caps.FeatureLength);
    std::printf("NumberLinkCollectionNodes: %u\n", caps.LinkCollectionNodes);
    std::printf("NumberInputButtonCaps: %u\n", caps.InputButtonCaps);
    std::printf("NumberInputValueCaps: %u\n", caps.InputValueCaps);
    std::printf("NumberInputDataIndices: %u\n", caps.InputDataIndices);
    std::printf("NumberOutputButtonCaps: %u\n", caps.OutputButtonCaps);
    std::printf("NumberOutputValueCaps: %u\n", caps.OutputValueCaps);
    std::printf("NumberOutputDataIndices: %u\n", caps.OutputDataIndices);
    std::printf("NumberFeatureButtonCaps: %u\n", caps.FeatureButtonCaps);
    std::printf("NumberFeatureValueCaps: %u\n", caps.FeatureValueCaps);
    std::printf("NumberFeatureDataIndices: %u\n", caps.FeatureDataIndices);
    std::fflush(stdout);
}
