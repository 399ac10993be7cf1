// The QBOX board's HID line functions: finding the board among the HID
// interfaces, opening it, and exchanging its three-byte line reports.
#pragma once

#include <cstdint>
#include <string>

#include "Qboxboard.h"

// Opaque value of an opened HID interface; HidInvalidHandle when not open.
using HidHandle = std::intptr_t;
inline constexpr HidHandle HidInvalidHandle = -1;

// Interface detail data: the device path that was opened.
struct HidDetailData {
    std::string DevicePath;
};

// The record of one opened board. A default or zero-filled record is not open.
struct HidDevice {
    HidHandle Handle = HidInvalidHandle;
    HidDetailData* DetailData = nullptr;  // owned while open
    std::uint32_t InterfaceIndex = 0;     // written only when a search matches
    // Line reads on this record that got no answer (silent, gone or confused
    // board); a caller compares the count before and after a transaction.
    std::uint32_t UnansweredReads = 0;
    // Set when a read or write failed outright (the interface is gone, as
    // after an unplug); cleared when the record is opened again.
    bool Lost = false;
    // The last read on this record heard nothing: the next one waits less.
    bool Silent = false;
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
std::uint8_t HidReadBit(HidDevice* record, std::uint8_t port, std::uint8_t bit);

// Diagnostics for a developer at a terminal.
void HidPrintLastError();
void HidPrintCaps(HidDevice* record);
