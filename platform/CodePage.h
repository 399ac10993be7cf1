// The program's text files and the EEPROM text hold Windows-1252 bytes, one
// per character: the Western code page of the kits the Windows program wrote.
// The screen shows the same characters. A character the code page cannot hold
// is never stored as a stand-in: the conversion refuses the whole text.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

inline constexpr char16_t DegreeSign = 0x00B0;  // the byte 0xB0 in files

// The byte that holds the character c, or none when Windows-1252 cannot hold
// it. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) hold the control characters of the same value, so that they read
// back as they were.
std::optional<unsigned char> Windows1252Byte(char32_t c);

// The first character of text (a whole surrogate pair counts as one; a lone
// surrogate as itself) that Windows-1252 cannot hold, or none.
std::optional<char32_t> FirstOutsideWindows1252(const QString& text);

// The character as a message names it: "中" (U+4E2D).
QString NameOfCharacter(char32_t c);

// The bytes of text, one per character; none when a character is outside the
// code page (FirstOutsideWindows1252 names it).
std::optional<QByteArray> ToWindows1252(const QString& text);
// Every byte reads as a character: the undefined five as the control
// characters of the same value.
QString FromWindows1252(const QByteArray& bytes);

}  // namespace platform
