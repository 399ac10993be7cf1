// The QBOX board as the host sees it: its identity, the command codes of its
// three-byte reports, the lines the I2C bus runs on and the kits' chip
// addresses. Shared by the device link and the board emulator.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t QboxVendorId = 0xFF00;
inline constexpr std::uint16_t QboxProductId = 0xFF00;
inline constexpr std::uint16_t QboxVersion = 0x0001;

// Bytes in one report: report ID 0, command byte (port << 4 | code), data byte.
inline constexpr int QboxReportSize = 3;

// Command codes, the low nibble of a report's byte 1.
enum HidCommand : std::uint8_t {
    HidCmdSetBits = 1,     // release the lines of the mask
    HidCmdClearBits = 2,   // pull low the lines cleared in the data byte
    HidCmdSetBits2 = 3,    // as 1 and 2 on a second register, no effect on lines
    HidCmdClearBits2 = 4,
    HidCmdSetLevel = 5,    // data: level 0..15 in the high nibble, bit in the low nibble
    HidCmdReadBit = 6,     // read one line; the answer repeats the command byte
    HidCmdReadBitAlt = 7,
};

// The I2C bus on the board's own lines.
inline constexpr std::uint8_t QboxClockPort = 1;
inline constexpr std::uint8_t QboxClockBit = 2;
inline constexpr std::uint8_t QboxDataPort = 1;
inline constexpr std::uint8_t QboxDataBit = 0;

// Chip address bytes (write form; the read form has bit 0 set).
inline constexpr std::uint8_t ThermometerAddressBase = 0x90;  // | pin address << 1
inline constexpr std::uint8_t Max1236WriteAddress = 0x68;
inline constexpr std::uint8_t Max1236ReadAddress = 0x69;
