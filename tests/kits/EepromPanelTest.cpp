// The EEPROM kit: the rules of the 33-byte buffer on writing and reading the
// text, with Windows-1252 bytes; the panel on the emulated thermometer memory,
// whose write time is honoured on the counted clock; characters the code page
// cannot hold, refused in the edit box and at the write.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Clock.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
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
        const std::optional<QByteArray> bytes = eeprom::BytesToWrite(text);
        EXPECT_TRUE(bytes.has_value());
        return bytes && eeprom::WriteBytes(*bytes, [this](std::uint8_t a, std::uint8_t d) { return Write(a, d); });
    }
};

std::vector<int> Range(int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

// 32 characters, Windows-1252 letters and signs among them, and their bytes
// with the zero byte.
const QString Text32 = QStringLiteral(u"Grüße aus Köln: 5€, „½°C“ ŸÆØ ab");
const QByteArray Bytes32("Gr\xFC\xDF" "e aus K\xF6" "ln: 5\x80, \x84\xBD\xB0" "C\x93 \x9F\xC6\xD8" " ab", 33);

TEST(EepromRulesTest, WriteStoresTheWindows1252BytesUpToAndIncludingOneZeroByte) {
    ASSERT_EQ(Text32.size(), 32);
    struct Case {
        QString Text;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {QString(), QByteArray(1, '\0')},
        {QStringLiteral("abc"), QByteArray("abc", 4)},
        {QStringLiteral(u"é°€"), QByteArray("\xE9\xB0\x80", 4)},
        {Text32, Bytes32},
        // A longer text is cut at 32 bytes; a zero character ends the text.
        {Text32 + QStringLiteral("XYZ"), Bytes32},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QByteArray("ab", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(eeprom::BytesToWrite(c.Text), c.Bytes);
        EXPECT_EQ(eeprom::RefusalOf(c.Text), QString());
        FakeMemory memory;
        EXPECT_TRUE(memory.WriteText(c.Text));
        EXPECT_EQ(memory.Addresses, Range(c.Bytes.size()));
    }
}

// A character outside the code page is never stored as a stand-in: the
// text is not written at all, and the refusal names the character.
TEST(EepromRulesTest, ATextWithACharacterOutsideTheCodePageHasNoBytes) {
    struct Case {
        QString Text;
        const char* Named;
    };
    const Case cases[] = {
        {QStringLiteral(u"5€ 中文"), "\"中\" (U+4E2D)"},
        {QStringLiteral(u"Smile 😀"), "\"😀\" (U+1F600)"},
        // Beyond the 32 characters that would be written, too.
        {QString(32, QLatin1Char('a')) + QStringLiteral(u"Ω"), "\"Ω\" (U+03A9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Named);
        EXPECT_FALSE(eeprom::BytesToWrite(c.Text).has_value());
        EXPECT_EQ(eeprom::RefusalOf(c.Text),
                  QStringLiteral("The character %1 cannot be stored in the EEPROM, which holds only the characters "
                                 "of the Windows-1252 code page")
                      .arg(QString::fromUtf8(c.Named)));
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
        // The five bytes the code page leaves undefined read as the control
        // characters of their value.
        {"undefined bytes", QByteArray("\x81\x8D\x8F\x90\x9D\x80\x93\x9F", 9),
         QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D€“Ÿ"), 9},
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

// ---- the panel on the emulated chip ----------------------------------------

constexpr int Pin = 7;
constexpr long DataSheetWriteUs = 50000;

// The panel's waits, counted; each moves the emulator's virtual clock on.
// After UnplugAfterWaits waits the board is pulled out.
int g_waitedMs = 0;
int g_waits = 0;
int g_unplugAfterWaits = -1;

void CountedSleep(int ms) {
    g_waitedMs += ms;
    ++g_waits;
    qboxemu_advance_us(ms * 1000LL);
    if (g_waits == g_unplugAfterWaits) qboxemu_unplug();
}

class EepromPanelTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
        qboxemu_set_virtual_time(1);  // nothing waits in real time; waits are counted
        qboxemu_set_thermometer_timing(Pin, 0, DataSheetWriteUs);
        g_waitedMs = g_waits = 0;
        g_unplugAfterWaits = -1;
        platform::clock::SetSleepHookForTesting(CountedSleep);
        Panel = std::make_unique<TEEPROMForm>(nullptr);
        Edit = Child<QLineEdit>(*Panel, "EEPROMEdit");
    }

    // Apply with the direction chosen, then the tick that performs it.
    void Transfer(bool write, const QString& text = {}) {
        Radio(*Panel, write ? "WriteRadioButton" : "ReadRadioButton")->setChecked(true);
        if (write) Edit->setText(text);
        Button(*Panel, "ApplyButton")->click();
        Panel->ReadWriteTimerTimer(nullptr);
    }

    static QByteArray Memory(int count) {
        QByteArray bytes;
        for (int a = 0; a < count; ++a) bytes.append(static_cast<char>(qboxemu_thermometer_memory(Pin, a)));
        return bytes;
    }

    bool Shown(const char* label) const { return !Label(*Panel, label)->isHidden(); }
    bool Idle() const {
        return !Panel->TransferPending() && Button(*Panel, "ApplyButton")->isEnabled() &&
               Button(*Panel, "ExitButton")->isEnabled();
    }

    void TearDown() override {
        Panel.reset();
        KitsTest::TearDown();
    }

    std::unique_ptr<TEEPROMForm> Panel;
    QLineEdit* Edit = nullptr;
};

TEST_F(EepromPanelTest, StartsIdleWithReadCheckedAndTheBoardClosed) {
    EXPECT_EQ(Panel->Caption(), "EEPROM via QBOX");
    EXPECT_EQ(Panel->size(), QSize(460, 184));
    EXPECT_TRUE(Radio(*Panel, "ReadRadioButton")->isChecked());
    EXPECT_FALSE(Shown("BlankTextLabel"));
    EXPECT_FALSE(Shown("ReadWriteInProgressLabel"));
    EXPECT_FALSE(Shown("ConnectUSBLabel"));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Panel->Timer()->objectName(), "ReadWriteTimer");
    EXPECT_EQ(Panel->Timer()->interval(), 250);
    EXPECT_TRUE(Panel->Timer()->isActive());
    // A tick with nothing pending does nothing.
    Panel->ReadWriteTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    // The edit refuses a 33rd character.
    Edit->insert(QString(32, QLatin1Char('a')));
    Edit->insert(QStringLiteral("b"));
    EXPECT_EQ(Edit->text(), QString(32, QLatin1Char('a')));

    Button(*Panel, "InformationButton")->click();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, "EEPROM information");
    EXPECT_TRUE(FBoxes[0].Text.startsWith("EEPROM"));
}

TEST_F(EepromPanelTest, ApplyShowsTheTransferPendingUntilTheNextTick) {
    Edit->setText(QStringLiteral("old"));
    Button(*Panel, "ApplyButton")->click();
    EXPECT_TRUE(Panel->TransferPending());
    EXPECT_EQ(Label(*Panel, "ReadWriteInProgressLabel")->text(), "Read in progress...");
    EXPECT_TRUE(Shown("ReadWriteInProgressLabel"));
    EXPECT_FALSE(Button(*Panel, "ApplyButton")->isEnabled());
    EXPECT_FALSE(Button(*Panel, "ExitButton")->isEnabled());
    EXPECT_TRUE(Edit->text().isEmpty());  // a read clears the edit at once
    EXPECT_EQ(qboxemu_output_report_count(), 0u);

    // The direction is taken at the tick; the words stay as Apply set them.
    Radio(*Panel, "WriteRadioButton")->setChecked(true);
    Edit->setText(QStringLiteral("new"));
    EXPECT_EQ(Label(*Panel, "ReadWriteInProgressLabel")->text(), "Read in progress...");
    Panel->ReadWriteTimerTimer(nullptr);
    EXPECT_EQ(Memory(4), QByteArray("new", 4));
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(Shown("ReadWriteInProgressLabel"));
    EXPECT_EQ(qboxemu_open_handle_count(), 0);  // closed after the transfer
}

TEST_F(EepromPanelTest, OneByteIsOneTransactionFollowedByTheWait) {
    Transfer(true, QStringLiteral("H"));
    EXPECT_EQ(TakeI2cLog(), "S 9E+ 17+ 00+ 48+ P S 9E+ 17+ 01+ 00+ P");
    EXPECT_EQ(g_waits, 2);
    EXPECT_EQ(g_waitedMs, 100);
    g_waits = g_waitedMs = 0;
    Transfer(false);
    EXPECT_EQ(TakeI2cLog(), "S 9E+ 17+ 00+ Sr 9F+ r48- P S 9E+ 17+ 01+ Sr 9F+ r00- P");
    EXPECT_EQ(g_waits, 2);
    EXPECT_EQ(Edit->text(), "H");
}

TEST_F(EepromPanelTest, TextsRoundTripAndTheEmptyTextReadsAsBlank) {
    struct Case {
        QString Text;
        QByteArray Stored;
        bool Blank;
    };
    const Case cases[] = {
        {Text32, Bytes32, false},
        {QString(), QByteArray(1, '\0'), true},
        {QStringLiteral(u"Olá"), QByteArray("Ol\xE1", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        g_waitedMs = 0;
        Transfer(true, c.Text);
        EXPECT_EQ(g_waitedMs, 50 * c.Stored.size());  // the wait after every byte
        EXPECT_EQ(Memory(c.Stored.size()), c.Stored);
        EXPECT_FALSE(Panel->TransferFailed());

        Edit->setText(QStringLiteral("something else"));
        Transfer(false);
        EXPECT_EQ(Edit->text(), c.Text);
        EXPECT_EQ(Shown("BlankTextLabel"), c.Blank);
        EXPECT_FALSE(Shown("ReadWriteInProgressLabel"));
        EXPECT_TRUE(Idle());
    }
}

TEST_F(EepromPanelTest, AMemoryWithoutAZeroByteReadsAs32Characters) {
    // Erased memory: 0xFF everywhere.
    Transfer(false);
    EXPECT_EQ(Edit->text(), QString(32, QChar(0xFF)));
    EXPECT_FALSE(Shown("BlankTextLabel"));
    EXPECT_EQ(g_waits, 33);
}

TEST_F(EepromPanelTest, AShorterTextOverALongerOneLeavesTheOldBytesBehindItsZero) {
    Transfer(true, Text32);
    Transfer(true, QStringLiteral("abc"));
    EXPECT_EQ(Memory(6), QByteArray("abc\0", 4) + Bytes32.mid(4, 2));
    Transfer(false);
    EXPECT_EQ(Edit->text(), "abc");
}

// The chip takes no byte during its write time: the panel's 50 ms wait is
// what lets each byte in; a chip slower than that refuses the second byte,
// and the panel says the write failed.
TEST_F(EepromPanelTest, TheWriteTimeIsHonouredAndARefusedByteIsNotReportedAsDone) {
    struct Case {
        long WriteUs;
        bool Failed;
        QByteArray Stored;
    };
    const Case cases[] = {
        {DataSheetWriteUs, false, QByteArray("Hello", 6)},
        {DataSheetWriteUs + 1, true, QByteArray("H\xFF\xFF", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.WriteUs);
        for (int a = 0; a < 8; ++a) qboxemu_set_thermometer_memory(Pin, a, 0xFF);
        qboxemu_set_thermometer_timing(Pin, 0, c.WriteUs);
        Transfer(true, QStringLiteral("Hello"));
        qboxemu_advance_us(c.WriteUs);  // let the last write complete
        EXPECT_EQ(Memory(c.Stored.size()), c.Stored);
        EXPECT_EQ(Panel->TransferFailed(), c.Failed);
        EXPECT_EQ(Shown("ReadWriteInProgressLabel"), c.Failed);
        if (c.Failed) {
            EXPECT_EQ(Label(*Panel, "ReadWriteInProgressLabel")->text(), "Write failed: the chip did not answer");
        }
        EXPECT_TRUE(Idle());
        EXPECT_FALSE(Shown("ConnectUSBLabel"));
    }
}

TEST_F(EepromPanelTest, WithoutTheBoardTheConnectLabelShowsAndNothingIsRead) {
    qboxemu_unplug();
    Transfer(false);
    EXPECT_TRUE(Shown("ConnectUSBLabel"));
    EXPECT_FALSE(Shown("ReadWriteInProgressLabel"));
    EXPECT_FALSE(Shown("BlankTextLabel"));
    EXPECT_TRUE(Edit->text().isEmpty());
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(FBoxes.empty());

    // The next Apply hides the label; with the board back the read goes through.
    qboxemu_insert_board(0);
    Button(*Panel, "ApplyButton")->click();
    EXPECT_FALSE(Shown("ConnectUSBLabel"));
    Panel->ReadWriteTimerTimer(nullptr);
    EXPECT_EQ(Edit->text(), QString(32, QChar(0xFF)));
}

// A read that did not get every byte shows no text (not the bytes the bus
// gave) and says that it failed; a pulled-out board also shows the connect
// label, and the transfer stops at once instead of waiting on every byte.
TEST_F(EepromPanelTest, AFailedReadShowsNoTextAndStopsAtTheFailedByte) {
    qboxemu_set_thermometer_present(Pin, 0);
    Transfer(false);
    EXPECT_TRUE(Panel->TransferFailed());
    EXPECT_TRUE(Edit->text().isEmpty());
    EXPECT_FALSE(Shown("BlankTextLabel"));
    EXPECT_EQ(Label(*Panel, "ReadWriteInProgressLabel")->text(), "Read failed: the chip did not answer");
    EXPECT_TRUE(Shown("ReadWriteInProgressLabel"));
    EXPECT_FALSE(Shown("ConnectUSBLabel"));
    EXPECT_EQ(g_waits, 1);
    EXPECT_TRUE(Idle());

    qboxemu_set_thermometer_present(Pin, 1);
    qboxemu_clear_read_stats();
    g_waits = 0;
    g_unplugAfterWaits = 3;
    Transfer(false);
    EXPECT_TRUE(Panel->TransferFailed());
    EXPECT_TRUE(Edit->text().isEmpty());
    EXPECT_TRUE(Shown("ConnectUSBLabel"));
    EXPECT_EQ(g_waits, 4);  // the byte that failed is the last one tried
    EXPECT_EQ(qboxemu_timed_out_read_count(), 0);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_TRUE(Idle());
}

// The characters of the Windows-1252 code page beyond Latin-1 and a letter of
// Latin-1, each stored as its one byte on the chip and read back as itself.
TEST_F(EepromPanelTest, CodePageCharactersAreStoredAsTheirBytesAndReadBack) {
    struct Case {
        QString Text;
        char Byte;
    };
    const Case cases[] = {{QStringLiteral(u"€"), '\x80'}, {QStringLiteral(u"“"), '\x93'},
                          {QStringLiteral(u"Ÿ"), '\x9F'}, {QStringLiteral(u"ä"), '\xE4'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Transfer(true, c.Text);
        EXPECT_EQ(Memory(2), QByteArray(1, c.Byte) + QByteArray(1, '\0'));
        Transfer(false);
        EXPECT_EQ(Edit->text(), c.Text);
    }
    EXPECT_TRUE(FBoxes.empty());
}

// Text set from code passes the edit box's check (the box still names the
// character): the write is refused with a message before the board is
// opened, the memory keeps its old text, and the edit box keeps the text for
// the user to mend.
TEST_F(EepromPanelTest, AWriteOfACharacterOutsideTheCodePageIsRefusedAndWritesNothing) {
    Transfer(true, QStringLiteral("old"));
    TakeI2cLog();
    qboxemu_clear_logs();
    const QString text = QStringLiteral(u"5€ 中文");
    Edit->setText(text);
    EXPECT_EQ(Edit->text(), text);
    EXPECT_TRUE(OneBox("The character \"中\" (U+4E2D) cannot be stored in the EEPROM, which holds only the "
                       "characters of the Windows-1252 code page."));
    FBoxes.clear();

    Transfer(true, text);
    EXPECT_TRUE(OneBox("The character \"中\" (U+4E2D) cannot be stored in the EEPROM, which holds only the "
                       "characters of the Windows-1252 code page. Nothing was written."));
    EXPECT_EQ(Memory(4), QByteArray("old", 4));
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(Edit->text(), text);
    EXPECT_FALSE(Panel->TransferFailed());
    EXPECT_FALSE(Shown("ReadWriteInProgressLabel"));
    EXPECT_FALSE(Shown("ConnectUSBLabel"));
    EXPECT_TRUE(Idle());
}

// Typed or pasted, a character outside the code page does not enter the edit
// box, and the user is told which; the 32-character limit counts characters.
TEST_F(EepromPanelTest, TheEditRefusesACharacterOutsideTheCodePageAsItIsTypedOrPasted) {
    const auto type = [this](const QString& text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(Edit, &key);
    };
    type(QStringLiteral(u"€"));
    type(QStringLiteral(u"中"));
    EXPECT_EQ(Edit->text(), QStringLiteral(u"€"));
    EXPECT_TRUE(OneBox("The character \"中\" (U+4E2D) cannot be stored in the EEPROM, which holds only the "
                       "characters of the Windows-1252 code page."));

    FBoxes.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral(u"5€ 中文"));
    Edit->paste();
    EXPECT_EQ(Edit->text(), QStringLiteral(u"€"));
    EXPECT_TRUE(OneBox("The character \"中\" (U+4E2D) cannot be stored in the EEPROM, which holds only the "
                       "characters of the Windows-1252 code page."));

    FBoxes.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral(u"“Ÿä”") + QString(40, QChar(u'€')));
    Edit->paste();
    EXPECT_EQ(Edit->text(), QStringLiteral(u"€“Ÿä”") + QString(27, QChar(u'€')));
    type(QStringLiteral("x"));
    EXPECT_EQ(Edit->text().size(), 32);
    EXPECT_TRUE(FBoxes.empty()) << "the 33rd character is refused without a message";
}

// 32 of the widest capital fit in the edit box: the text does not scroll.
TEST_F(EepromPanelTest, TheEditShows32CapitalsWithoutScrolling) {
    const auto cursor = [this] {
        Edit->grab();  // painting scrolls the text when the cursor would leave the box
        return Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    };
    Edit->setText(QString(32, QLatin1Char('W')));
    Edit->home(false);
    const QRect first = cursor();
    Edit->end(false);
    const QRect last = cursor();
    EXPECT_EQ(last.x() - first.x(), Edit->fontMetrics().horizontalAdvance(Edit->text()));
    EXPECT_LE(last.right(), Edit->width());
}

}  // namespace
