#include "Teepromform.h"

#include <array>

#include "Latin1.h"

namespace eeprom {

QByteArray BytesToWrite(const QString& text) {
    std::array<char, BufferSize> buffer{};
    const QByteArray bytes = platform::ToLatin1(text);
    for (int i = 0; i < MaxTextLength && i < bytes.size(); ++i) buffer[i] = bytes[i];
    int end = 0;
    while (buffer[end] != 0) ++end;  // buffer[32] is always zero
    return QByteArray(buffer.data(), end + 1);
}

bool WriteText(const QString& text, const std::function<bool(std::uint8_t, std::uint8_t)>& writeByte) {
    const QByteArray bytes = BytesToWrite(text);
    for (int address = 0; address < bytes.size(); ++address)
        if (!writeByte(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(bytes[address])))
            return false;
    return true;
}

ReadResult ReadText(const std::function<std::optional<std::uint8_t>(std::uint8_t)>& readByte) {
    std::array<char, BufferSize> buffer{};
    int last = 0;
    for (int address = 0; address < BufferSize; ++address) {
        const std::optional<std::uint8_t> b = readByte(static_cast<std::uint8_t>(address));
        if (!b) return {};
        buffer[address] = static_cast<char>(*b);
        last = address;
        if (*b == 0) break;
    }
    buffer[last] = 0;
    return {platform::FromLatin1(QByteArray(buffer.data())), true};
}

}  // namespace eeprom
