// The Windows-1252 conversions of the log files and the EEPROM text: the
// characters of the bytes 0x80 to 0x9F, the five undefined bytes, and texts
// with a character the code page cannot hold, which are refused whole.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <set>

#include "CodePage.h"

using namespace platform;

namespace {

QString Ucs4(char32_t c) { return QString::fromUcs4(&c, 1); }

TEST(CodePage, CharactersAndTheirBytes) {
    struct Case {
        char32_t Character;
        int Byte;  // -1: the code page cannot hold it
    };
    const Case cases[] = {
        {U'A', 0x41},     {0x01, 0x01},   {U'€', 0x80},  {U'‚', 0x82},  {U'“', 0x93},   {U'™', 0x99},
        {U'Ÿ', 0x9F},     {U'ä', 0xE4},   {U'°', 0xB0},  {0xA0, 0xA0},  {U'ÿ', 0xFF},
        // The undefined bytes hold the control characters of their value.
        {0x81, 0x81},     {0x8D, 0x8D},   {0x8F, 0x8F},  {0x90, 0x90},  {0x9D, 0x9D},
        // The other C1 controls share their value with a defined byte.
        {0x80, -1},       {0x93, -1},     {0x9F, -1},
        {U'Ā', -1},       {U'中', -1},    {0xFFFD, -1},  {0x1F600, -1}, {0xD83D, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.Character));
        const std::optional<unsigned char> byte = Windows1252Byte(c.Character);
        const QString text = Ucs4(c.Character);
        if (c.Byte < 0) {
            EXPECT_FALSE(byte.has_value());
            EXPECT_FALSE(ToWindows1252(text).has_value());
            EXPECT_EQ(FirstOutsideWindows1252(text), c.Character);
        } else {
            EXPECT_EQ(byte, c.Byte);
            EXPECT_EQ(ToWindows1252(text), QByteArray(1, static_cast<char>(c.Byte)));
            EXPECT_EQ(FromWindows1252(QByteArray(1, static_cast<char>(c.Byte))), text);
            EXPECT_FALSE(FirstOutsideWindows1252(text).has_value());
        }
    }
}

// Every byte reads as a character of its own, and that character writes back
// as the same byte.
TEST(CodePage, EveryByteReadsAsACharacterThatWritesBackAsIt) {
    QByteArray all;
    for (int b = 1; b <= 0xFF; ++b) all.append(static_cast<char>(b));
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(std::set<QChar>(text.begin(), text.end()).size(), static_cast<size_t>(all.size()));
    EXPECT_EQ(ToWindows1252(text), all);
}

TEST(CodePage, ATextWithACharacterOutsideIsRefusedWholeAndTheCharacterNamed) {
    struct Case {
        QString Text;
        char32_t First;
        const char* Name;
    };
    const Case cases[] = {
        {QStringLiteral(u"5€ 中文"), U'中', "\"中\" (U+4E2D)"},
        // A surrogate pair is one character; a lone surrogate names itself.
        {QStringLiteral(u"ab😀c"), 0x1F600, "\"😀\" (U+1F600)"},
        {QStringLiteral(u"x") + QChar(0xD83D), 0xD83D, "U+D83D"},
        {QStringLiteral(u"line") + QChar(0x85), 0x85, "U+0085"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(ToWindows1252(c.Text).has_value());
        EXPECT_EQ(FirstOutsideWindows1252(c.Text), c.First);
        EXPECT_EQ(NameOfCharacter(c.First), QString::fromUtf8(c.Name));
    }
}

// The log lines keep their bytes: the degree sign is 0xB0.
TEST(CodePage, ALogLineWithTheDegreeSign) {
    const QString line = QStringLiteral("12/31/2026,10:00:00,25.50") + QChar(DegreeSign) + QStringLiteral("C");
    EXPECT_EQ(ToWindows1252(line), QByteArray("12/31/2026,10:00:00,25.50\xB0" "C"));
    EXPECT_EQ(FromWindows1252(QByteArray("\x80 \x93\x94", 4)), QStringLiteral(u"€ “”"));
}

}  // namespace
