// The program's text files and the EEPROM text are Latin-1 bytes; the screen
// shows the same characters.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

inline constexpr char16_t DegreeSign = 0x00B0;  // the byte 0xB0 in files

// Characters outside Latin-1 become "?".
QByteArray ToLatin1(const QString& text);
QString FromLatin1(const QByteArray& bytes);

}  // namespace platform
