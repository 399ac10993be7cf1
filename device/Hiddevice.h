// The QBOX board's HID line functions: finding the board among the HID
// interfaces, opening it, and exchanging its three-byte line reports.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Qboxboard.h"

// Opaque value of an opened HID interface. The open functions return it, or
// HidInvalidHandle when they opened nothing; a record that is not open holds 0.
using HidHandle = std::intptr_t;
inline constexpr HidHandle HidInvalidHandle = -1;

// Interface detail data: the device path that was opened.
struct HidDetailData {
    std::string DevicePath;
};

// How the board answered the last line read on a record; it decides the
// waits of the next one.
enum class HidAnswering : std::uint8_t {
    Yes,       // answered: the next read waits for the board as long as it takes, within bounds
    Silent,    // heard nothing: the next read asks only once the board speaks again
    Confused,  // spoke but never answered: asked again only now and then
};

// The record of one opened board. A default or zero-filled record is not
// open. The record owns what it opened: it can be moved (the source is left
// not open) but not copied, and destroying an open record closes it.
struct HidDevice {
    HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;
    HidDevice(HidDevice&& other) noexcept;
    HidDevice& operator=(HidDevice&& other) noexcept;
    ~HidDevice();

    HidHandle Handle = 0;                 // 0 whenever the record is not open
    HidDetailData* DetailData = nullptr;  // owned while open
    std::uint32_t InterfaceIndex = 0;     // written only when a search matches
    // Line reads on this record that got no answer (silent, gone or confused
    // board); a caller compares the count before and after a transaction.
    std::uint32_t UnansweredReads = 0;
    // Set when a read or write failed outright (the interface is gone, as
    // after an unplug); cleared when the record is opened again.
    bool Lost = false;
    // The board's answering so far (reset on open), the command byte of the
    // last read request sent, and when a confused board is asked again (on
    // the steady clock, platform/Clock.h).
    HidAnswering Answering = HidAnswering::Yes;
    std::uint8_t LastRequest = 0;
    std::int64_t AskAgainAtUs = 0;
    // Read requests that went unanswered, by command byte (port and code 6
    // or 7): until when (steady clock) their late answer may still come; 0
    // when none is awaited. See HidReadBit.
    std::array<std::int64_t, 32> LateAnswerUntilUs{};
};

// True when the record holds an open interface.
bool HidIsOpen(const HidDevice* record);

void HidLoadLibrary();
HidHandle HidOpenInterface(std::uint32_t index, HidDevice* record);
HidHandle HidFindDevice(std::uint32_t start, HidDevice* record);
HidHandle HidOpenDevice(HidDevice* record);
HidHandle HidOpenNextDevice(const HidDevice* previous, HidDevice* record);
void HidCloseDevice(HidDevice* record);

int HidWritePort(HidDevice* record, std::uint8_t port, std::uint8_t mask, std::uint8_t low);
int HidWriteBit(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t low);
int HidWriteBit2(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t low);
int HidWriteLevel(HidDevice* record, std::uint8_t port, std::uint8_t bit, std::uint8_t level);
// 1 when the line reads high; 0 when it reads low or no answer came, which
// counts on the record (UnansweredReads). While the board answers, the first
// report and then the answer are each awaited up to HidAnswerWaitMs, stale,
// short and foreign reports counting against the same bound; once a read got
// no answer, reads send their request only when the board speaks again (or,
// for a board that speaks but does not answer, once every HidConfusedAskMs),
// and give no answer at once otherwise.
// The answer to an unanswered request may still come later: until it has been
// read, or HidLateAnswerMs have passed, a read that would send the same
// command byte (and so could take that answer for its own) gives no answer at
// once and sends nothing; after that time the reports queued meanwhile are
// dropped and the board's next report chooses the request's code.
std::uint8_t HidReadBit(HidDevice* record, std::uint8_t port, std::uint8_t bit);
inline constexpr int HidAnswerWaitMs = 100;
inline constexpr int HidConfusedAskMs = 1000;
inline constexpr int HidLateAnswerMs = 1000;

// Diagnostics for a developer at a terminal.
void HidPrintLastError();
void HidPrintCaps(HidDevice* record);
