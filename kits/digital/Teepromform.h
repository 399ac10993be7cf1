// The EEPROM kit: a text of up to 32 characters kept in the memory of the kit's
// thermometer chip (pin address 7), written and read back one byte per bus
// transaction.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace eeprom {

// Memory layout: one Latin-1 byte per character from address 0 on, then one
// zero byte; the zero byte stands at an address from 0 to 32, and addresses
// above 32 are never read or written.
inline constexpr int MaxTextLength = 32;
inline constexpr int BufferSize = MaxTextLength + 1;

inline constexpr std::uint8_t ChipWriteAddress = 0x9E;  // pin address 7
inline constexpr std::uint8_t ChipReadAddress = 0x9F;
inline constexpr std::uint8_t AccessMemory = 0x17;
// The chip's write time: every byte, read or written, is followed by this wait.
inline constexpr int ByteWaitMs = 50;

// The bytes a write stores from address 0 on: the text's Latin-1 bytes (at
// most 32, up to a zero byte in the text) and the zero byte after them. A text
// of n characters gives n + 1 bytes.
QByteArray BytesToWrite(const QString& text);

// Writes BytesToWrite(text) at addresses 0, 1, ... through writeByte, which
// returns false for a byte the chip did not take; the write ends there.
// Returns true when every byte was taken.
bool WriteText(const QString& text, const std::function<bool(std::uint8_t address, std::uint8_t data)>& writeByte);

struct ReadResult {
    QString Text;
    bool Complete = false;  // every byte needed was read
};

// Reads address 0, 1, ... through readByte until a zero byte or address 32 has
// been read (33 bytes at most). The text is the bytes before the first zero
// byte or, when addresses 0 to 32 hold none, the bytes of addresses 0 to 31.
// readByte gives no value for a byte that could not be read: the read ends
// there, incomplete, with an empty text.
ReadResult ReadText(const std::function<std::optional<std::uint8_t>(std::uint8_t address)>& readByte);

}  // namespace eeprom
