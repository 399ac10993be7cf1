// The EEPROM kit: the rules of the 33-byte buffer on writing and reading the
// text, with Latin-1 bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "Teepromform.h"

namespace {

// A memory of 256 bytes that records the addresses read and written.
struct FakeMemory {
    std::array<std::uint8_t, 256> Bytes{};
    std::vector<int> Addresses;
    int FailAt = -1;  // the address whose transfer fails

    FakeMemory() { Bytes.fill(0xFF); }

    void Store(int address, const QByteArray& bytes) {
        for (int i = 0; i < bytes.size(); ++i) Bytes[address + i] = static_cast<std::uint8_t>(bytes[i]);
    }
    std::optional<std::uint8_t> Read(std::uint8_t address) {
        Addresses.push_back(address);
        if (address == FailAt) return std::nullopt;
        return Bytes[address];
    }
    bool Write(std::uint8_t address, std::uint8_t data) {
        Addresses.push_back(address);
        if (address == FailAt) return false;
        Bytes[address] = data;
        return true;
    }
    eeprom::ReadResult ReadText() {
        return eeprom::ReadText([this](std::uint8_t a) { return Read(a); });
    }
    bool WriteText(const QString& text) {
        return eeprom::WriteText(text, [this](std::uint8_t a, std::uint8_t d) { return Write(a, d); });
    }
};

std::vector<int> Range(int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

// 32 characters, Latin-1 letters among them, and their bytes with the zero byte.
const QString Text32 = QStringLiteral(u"Grüße aus Köln, ½ °C ÿ¿ÆØ abcdef");
const QByteArray Bytes32("Gr\xFC\xDF" "e aus K\xF6" "ln, \xBD \xB0" "C \xFF\xBF\xC6\xD8" " abcdef", 33);

TEST(EepromRulesTest, WriteStoresTheLatin1BytesUpToAndIncludingOneZeroByte) {
    ASSERT_EQ(Text32.size(), 32);
    struct Case {
        QString Text;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {QString(), QByteArray(1, '\0')},
        {QStringLiteral("abc"), QByteArray("abc", 4)},
        {QStringLiteral(u"é°"), QByteArray("\xE9\xB0", 3)},
        {Text32, Bytes32},
        // A longer text is cut at 32 bytes; a zero character ends the text.
        {Text32 + QStringLiteral("XYZ"), Bytes32},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QByteArray("ab", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(eeprom::BytesToWrite(c.Text), c.Bytes);
        FakeMemory memory;
        EXPECT_TRUE(memory.WriteText(c.Text));
        EXPECT_EQ(memory.Addresses, Range(c.Bytes.size()));
    }
}

TEST(EepromRulesTest, ReadStopsAfterTheZeroByteOrAfterAddress32) {
    struct Case {
        const char* Name;
        QByteArray Stored;  // from address 0; the rest holds 0xFF
        QString Text;
        int BytesRead;
    };
    const Case cases[] = {
        {"empty", QByteArray(1, '\0'), QString(), 1},
        {"short", QByteArray("Hi", 3), QStringLiteral("Hi"), 3},
        {"shorter over longer", QByteArray("ab\0defgh", 9), QStringLiteral("ab"), 3},
        {"32 characters", Bytes32, Text32, 33},
        // No zero byte in addresses 0 to 32: the first 32 bytes.
        {"no zero byte", QByteArray(), QString(32, QChar(0xFF)), 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeMemory memory;
        memory.Store(0, c.Stored);
        const eeprom::ReadResult result = memory.ReadText();
        EXPECT_TRUE(result.Complete);
        EXPECT_EQ(result.Text, c.Text);
        EXPECT_EQ(memory.Addresses, Range(c.BytesRead));
    }
}

TEST(EepromRulesTest, WrittenTextReadsBackAndAShorterTextHidesTheOldBytes) {
    FakeMemory memory;
    ASSERT_TRUE(memory.WriteText(Text32));
    EXPECT_EQ(memory.Bytes[32], 0);
    EXPECT_EQ(memory.ReadText().Text, Text32);

    ASSERT_TRUE(memory.WriteText(QStringLiteral(u"Ça")));
    EXPECT_EQ(memory.Bytes[3], static_cast<std::uint8_t>(Text32.at(3).unicode()));  // left behind
    EXPECT_EQ(memory.ReadText().Text, QStringLiteral(u"Ça"));

    ASSERT_TRUE(memory.WriteText(QString()));
    EXPECT_EQ(memory.ReadText().Text, QString());
}

TEST(EepromRulesTest, AByteThatFailsEndsTheTransferIncomplete) {
    FakeMemory reading;
    reading.Store(0, QByteArray("Hello", 6));
    reading.FailAt = 2;
    const eeprom::ReadResult read = reading.ReadText();
    EXPECT_FALSE(read.Complete);
    EXPECT_EQ(read.Text, QString());
    EXPECT_EQ(reading.Addresses, Range(3));

    FakeMemory writing;
    writing.FailAt = 1;
    EXPECT_FALSE(writing.WriteText(QStringLiteral("Hello")));
    EXPECT_EQ(writing.Addresses, Range(2));
}

}  // namespace
