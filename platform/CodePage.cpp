/*
 * Converts text between UTF-16 and Windows-1252 bytes, with one table serving both directions.
 * Going out, ForEachCharacter joins surrogate pairs and passes each character to a callback, which
 * returns false to end the walk at the first one without a byte. Coming back, a byte indexes the
 * table directly.
 */
#include "CodePage.h"

#include <array>

namespace platform {

namespace {

// The characters of the bytes 0x80 to 0x9F; every other byte is the
// character of the same value.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// Calls f for each character of text; a lone surrogate is a character of its own.
template <class F>
void ForEachCharacter(const QString& text, F f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text.at(i + 1)))) return;
            // Skips the low half, which would otherwise be visited again as a lone surrogate.
            ++i;
        } else if (!f(char32_t{c.unicode()})) {
            return;
        }
    }
}

}  // namespace

std::optional<unsigned char> Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    // U+20AC is entry 0 and gives 0x80; U+0080 is in no entry, so it gets none.
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::optional<char32_t> FirstOutsideWindows1252(const QString& text) {
    std::optional<char32_t> outside;
    ForEachCharacter(text, [&](char32_t c) {
        if (!Windows1252Byte(c)) outside = c;
        return !outside;
    });
    return outside;
}

QString NameOfCharacter(char32_t c) {
    const bool printable = QChar::isPrint(c) && !QChar::isSurrogate(c);
    // Pads to four digits, so a line feed is named U+000A.
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    if (!printable) return code;
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code);
}

std::optional<QByteArray> ToWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool complete = true;
    ForEachCharacter(text, [&](char32_t c) {
        const std::optional<unsigned char> b = Windows1252Byte(c);
        if (b) bytes.append(static_cast<char>(*b));
        complete = b.has_value();
        return complete;
    });
    // Drops the bytes gathered before the failure; empty text still gives an empty array, not
    // none.
    if (!complete) return std::nullopt;
    return bytes;
}

QString FromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // A signed char would make 0x93 negative and miss the range test; unsigned, it reads
        // High[0x13], U+201C.
        const auto b = static_cast<unsigned char>(byte);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(High[b - 0x80]) : QChar(b));
    }
    return text;
}

}  // namespace platform
