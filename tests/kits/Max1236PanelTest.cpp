// The MAX1236 kit: the bytes the field lists compose, the results of a scan
// and where they are shown, the channel panels, and the conversion of a
// result to the text shown; then the panel on the emulated converter: the
// bytes written on construction and on every change, the lists' reactions,
// Default, readings, the input checks, One shot, Stop and boards or chips
// that do not answer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <cstdlib>
#include <string>
#include <vector>

#include "Clock.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "Max1236fields.h"
#include "QboxEmulator.h"
#include "Tqboxmax1236form.h"

namespace {

using kits::max1236::Selection;

// A single-ended selection, filled by position, so the values must stay in the order in which
// Selection declares its fields. Item 3 of the reference list, unipolar and normal reset give the
// setup byte 0xD2. The 4 says that the channel list holds all four items, so cs is the CS value
// itself.
Selection Se(int scan, int cs) { return {3, 0, 1, scan, cs, 4, 1}; }
// The differential counterpart, bipolar unless told otherwise. The meaning of cs depends on items:
// with 4 it is the CS value, with 2 the list holds only CS 10 and CS 11, so cs 0 means CS 10 and
// cs 1 means CS 11.
Selection Diff(int scan, int cs, int items, int uniBip = 1) { return {3, uniBip, 1, scan, cs, items, 0}; }

// The reference item is an index, not the bit pattern. The first two items cover two patterns each
// and send a 0 for the X bit, so item 1 becomes 010 and gives 0xA2, while item 2 becomes 100 and
// gives 0xC2. Bit 7 is set throughout, bit 2 is the polarity and bit 1 the reset.
TEST(Max1236Fields, SetupByteFromReferencePolarityAndReset) {
    const int expected[6] = {0x82, 0xA2, 0xC2, 0xD2, 0xE2, 0xF2};
    for (int sel = 0; sel < 6; ++sel) {
        // Only Sel is assigned here. The first check therefore also pins the defaults of a fresh
        // Selection: unipolar (bit 2 clear) and no reset (bit 1 set).
        Selection s;
        s.Sel = sel;
        EXPECT_EQ(kits::max1236::SetupByte(s), expected[sel]) << "item " << sel;
        // The changes add up within one pass. Item 3 goes from 0xD2 to 0xD6 with bipolar and then
        // to 0xD4 with reset, as a reset is asked for by clearing bit 1.
        s.UniBip = 1;
        EXPECT_EQ(kits::max1236::SetupByte(s), expected[sel] | 0x04) << "item " << sel << " BIP";
        s.Reset = 0;
        EXPECT_EQ(kits::max1236::SetupByte(s), (expected[sel] | 0x04) & ~0x02) << "item " << sel << " RESET";
    }
}

// One selection with its expected configuration byte, number of results and label. FirstLabel
// counts from 0, so 2 means the third value label.
struct ScanCase {
    const char* Name;
    Selection S;
    int Config;
    int Results;
    int FirstLabel;  // value label of the first result
};

// Scan 11 adds 0x60, the CS value sits in bits 2 and 1, and bit 0 marks single-ended. Se(0, 2)
// gives 10 shifted left by one, plus 1, which is 0x05, and converts channels 0 to 2, three
// results. Diff(0, 0, 2) is index 0 of the short list, so CS 10 and 0x04.
TEST(Max1236Fields, ConfigurationByteResultsAndTheirLabelsPerScan) {
    const ScanCase cases[] = {
        {"SE scan 00 CS 00", Se(0, 0), 0x01, 1, 0},
        {"SE scan 00 CS 01", Se(0, 1), 0x03, 2, 0},
        {"SE scan 00 CS 10", Se(0, 2), 0x05, 3, 0},
        {"SE scan 00 CS 11", Se(0, 3), 0x07, 4, 0},
        {"SE scan 11 CS 00", Se(1, 0), 0x61, 1, 0},
        {"SE scan 11 CS 01", Se(1, 1), 0x63, 1, 1},
        {"SE scan 11 CS 10", Se(1, 2), 0x65, 1, 2},
        {"SE scan 11 CS 11", Se(1, 3), 0x67, 1, 3},
        {"DIFF scan 00 item 10", Diff(0, 0, 2), 0x04, 2, 0},
        {"DIFF scan 00 item 11", Diff(0, 1, 2), 0x06, 2, 0},
        {"DIFF scan 11 CS 00", Diff(1, 0, 4), 0x60, 1, 0},
        {"DIFF scan 11 CS 01", Diff(1, 1, 4), 0x62, 1, 0},
        {"DIFF scan 11 CS 10", Diff(1, 2, 4), 0x64, 1, 0},
        {"DIFF scan 11 CS 11", Diff(1, 3, 4), 0x66, 1, 0},
    };
    // A single-ended scan 11 converts one channel and shows it in that channel's own label, so CS
    // 10 starts at label 2. Differential results start at label 0 whichever pair is chosen,
    // because the panel of a single pair is the first one.
    for (const ScanCase& c : cases) {
        EXPECT_EQ(kits::max1236::ConfigByte(c.S), c.Config) << c.Name;
        EXPECT_EQ(kits::max1236::ResultCount(c.S), c.Results) << c.Name;
        EXPECT_EQ(kits::max1236::ValueLabelOfResult(c.S, 0), c.FirstLabel) << c.Name;
    }
    // Scan 00 fills the labels in result order.
    EXPECT_EQ(kits::max1236::ValueLabelOfResult(Se(0, 3), 3), 3);
    // The second pair goes to the second label, not to the label of the pair's first input.
    EXPECT_EQ(kits::max1236::ValueLabelOfResult(Diff(0, 1, 2), 1), 1);
}

// Bit 11 of a result is a sign only when the selection is both differential and bipolar. In the
// other modes it is worth 2048 counts, and reading it as a sign would turn the upper half of the
// range negative.
TEST(Max1236Fields, OnlyDifferentialBipolarResultsAreSigned) {
    EXPECT_TRUE(kits::max1236::SignedResults(Diff(0, 0, 2, 1)));
    EXPECT_FALSE(kits::max1236::SignedResults(Diff(0, 0, 2, 0)));
    Selection se = Se(0, 0);
    // Se() builds a unipolar selection, so the bipolar flag is forced here to show that the mode
    // alone is enough to keep results unsigned.
    se.UniBip = 1;
    EXPECT_FALSE(kits::max1236::SignedResults(se));
}

// The low bit of CS reverses a pair: CS 10 gives "Channel 3 - Channel 4" and CS 11 gives "Channel
// 4 - Channel 3". With scan 00 it reverses both pairs at once. Captions name channels from 1,
// while the chip's inputs count from 0.
TEST(Max1236Fields, ChannelPanelsAndCaptionsPerMode) {
    struct Case {
        const char* Name;
        Selection S;
        std::array<bool, 4> Visible;
        // A hidden panel has an empty caption, so that no text of an earlier mode is left behind
        // in it.
        std::array<const char*, 4> Captions;
    };
    const Case cases[] = {
        {"single-ended", Se(1, 2), {true, true, true, true}, {"Channel 1", "Channel 2", "Channel 3", "Channel 4"}},
        {"pairs, item 10", Diff(0, 0, 2), {true, true, false, false},
         {"Channel 1 - Channel 2", "Channel 3 - Channel 4", "", ""}},
        {"pairs, item 11", Diff(0, 1, 2), {true, true, false, false},
         {"Channel 2 - Channel 1", "Channel 4 - Channel 3", "", ""}},
        {"one pair 00", Diff(1, 0, 4), {true, false, false, false}, {"Channel 1 - Channel 2", "", "", ""}},
        {"one pair 01", Diff(1, 1, 4), {true, false, false, false}, {"Channel 2 - Channel 1", "", "", ""}},
        {"one pair 10", Diff(1, 2, 4), {true, false, false, false}, {"Channel 3 - Channel 4", "", "", ""}},
        {"one pair 11", Diff(1, 3, 4), {true, false, false, false}, {"Channel 4 - Channel 3", "", "", ""}},
    };
    // Visibility and caption are compared for all four panels in each case, so a panel that stays
    // visible by mistake is found as well as one that is missing.
    for (const Case& c : cases) {
        const auto p = kits::max1236::ChannelPanelsFor(c.S);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(p.Visible[i], c.Visible[i]) << c.Name << " panel " << i + 1;
            EXPECT_EQ(p.Captions[i], QString::fromLatin1(c.Captions[i])) << c.Name << " label " << i + 1;
        }
    }
}

// Two upper-case digits with a leading zero: 1 reads "0x01", not "0x1".
TEST(Max1236Fields, HexLabels) {
    EXPECT_EQ(kits::max1236::HexByte(0xD2), "0xD2");
    EXPECT_EQ(kits::max1236::HexByte(0x01), "0x01");
    EXPECT_EQ(kits::max1236::HexByte(0x00), "0x00");
}

// The second argument is the supply voltage and the third the external reference. Item 0 uses the
// first of them and item 1 the other. Both are passed in each call, and swapping them would scale
// readings by the wrong voltage.
TEST(Max1236Fields, ReferenceBySelection) {
    EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(0, 5.0, 2.5), 5.0);
    EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(1, 5.0, 2.5), 2.5);
    // Items 2 to 5 ignore both voltages and use the internal 4.096 V.
    for (int sel = 2; sel < 6; ++sel) EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(sel, 5.0, 2.5), 4.096);
}

// A result is scaled by reference * 1000 / 4095, so the largest code, 4095, shows exactly the
// reference. Code 2048 at 4.096 V is 2048.5001 mV, which rounds up to 2049 mV, and -2048 gives
// -2049 mV in the same way. Code 1000 is 1000.24 mV and shows as 1.000V.
TEST(Max1236Fields, ConversionToTheShownText) {
    struct Case {
        double Raw, Reference;
        const char* Volts;
        const char* Millivolts;
    };
    const Case cases[] = {
        {4095, 4.096, "4.096V", "4096mV"}, {1000, 4.096, "1.000V", "1000mV"},
        {2048, 4.096, "2.049V", "2049mV"}, {0, 4.096, "0.000V", "0mV"},
        {-1, 4.096, "-0.001V", "-1mV"},    {-2048, 4.096, "-2.049V", "-2049mV"},
        {4095, 5.0, "5.000V", "5000mV"},
    };
    for (const Case& c : cases) {
        // The same millivolt value feeds both texts. Volts carry three decimals, so the two units
        // show the same resolution and must agree on the rounding.
        const double mv = kits::max1236::RawToMillivolts(c.Raw, c.Reference);
        EXPECT_EQ(kits::max1236::VoltageText(mv, true), c.Volts) << c.Raw;
        EXPECT_EQ(kits::max1236::VoltageText(mv, false), c.Millivolts) << c.Raw;
    }
    // The conversion itself does not round: one count at 1 V is 1000 / 4095 mV. Rounding belongs
    // to VoltageText().
    EXPECT_DOUBLE_EQ(kits::max1236::RawToMillivolts(1, 1.0), 0.24420024420024422);
}

// ---- the panel ---------------------------------------------------------------------

constexpr const char* Max1236Log = "QBOX_MAX1236.txt";
// In the order of the label indexes that ValueLabelOfResult() returns: index 0 is Value1Label.
const char* const ValueLabels[4] = {"Value1Label", "Value2Label", "Value3Label", "Value4Label"};

// Tests drive the panel through its widgets, with the emulated board and its I2C log on the other
// side. The helpers read lists and labels afresh at each call, because the panel changes them as
// the mode changes.
class Max1236PanelTest : public KitsTest {
protected:
    // The board is there before a test builds its panel, since the constructor already writes to
    // the converter. A test that needs it absent must call qboxemu_unplug() before the
    // construction.
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
    }

    // The user picks the item with that text.
    static void Pick(QWidget& panel, const char* combo, const char* text) {
        // The text is looked up in the list as it stands now, so the order of picks matters: after
        // "0 DIFF" with scan 00 the channel list has no "01 CS1 CS0" any more.
        QComboBox* box = Child<QComboBox>(panel, combo);
        const int index = box->findText(QString::fromLatin1(text));
        // findText() returns -1 for an absent text. ASSERT leaves only this helper, not the
        // calling test, which goes on with the old selection after the failure is recorded.
        ASSERT_GE(index, 0) << combo << " has no " << text;
        box->setCurrentIndex(index);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is emitted by hand. It comes after the index is set, because a handler that reads the
        // box must find the new item.
        emit box->activated(index);
    }
    // Returns the texts in list order, so a comparison also catches items that are right but in
    // the wrong places.
    static QStringList Items(QWidget& panel, const char* combo) {
        QComboBox* box = Child<QComboBox>(panel, combo);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
    // The four value labels joined by commas, the same form as the value columns of a log row, so
    // one expected text describes the whole panel.
    static std::string Values(QWidget& panel) {
        std::string all;
        for (const char* name : ValueLabels) all += (all.empty() ? "" : ",") + Label(panel, name)->text().toStdString();
        return all;
    }
    // Counts occurrences of a token in the wire log. The search resumes one character after each
    // hit.
    static int Count(const std::string& text, const std::string& token) {
        int n = 0;
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) ++n;
        return n;
    }
};

// In the log S and P are the start and stop conditions and + marks an acknowledged byte. 68 is the
// write address, followed by the setup and the configuration byte in one transaction. The labels
// and the emulated chip's registers must agree with these bytes.
TEST_F(Max1236PanelTest, ConstructionWritesTheDefaultBytesOnceAndShowsThem) {
    TQBOXmax1236Form panel(nullptr);
    EXPECT_EQ(Label(panel, "SetupByteHexLabel")->text(), "0xD2");
    EXPECT_EQ(Label(panel, "ConfigByteHexLabel")->text(), "0x01");
    // Taking the log also empties it, so the check after Run sees only what Run itself sent.
    EXPECT_EQ(TakeI2cLog(), "S 68+ D2+ 01+ P");
    EXPECT_EQ(qboxemu_max1236_setup(), 0xD2);
    EXPECT_EQ(qboxemu_max1236_config(), 0x01);
    EXPECT_TRUE(I2CDriverInstance.IsOpen());  // the first Run finds it open
    EXPECT_EQ(Values(panel), "N/A,N/A,N/A,N/A");

    Button(panel, "RunStopButton")->click();
    ASSERT_TRUE(panel.Running());
    EXPECT_EQ(TakeI2cLog(), "");  // Run does not write the bytes again
}

// The item texts and their order are part of the behaviour: the byte is composed from the index,
// and the panel keeps a channel choice by its text when the list changes.
TEST_F(Max1236PanelTest, FormHoldsItsFieldsWithTheirItemTexts) {
    TQBOXmax1236Form panel(nullptr);
    EXPECT_EQ(panel.Caption(), "QBOX-MAX1236");
    EXPECT_EQ(panel.size(), QSize(648, 414));
    EXPECT_EQ(Items(panel, "SetupSelComboBox"),
              QStringList({"00X SEL2 SEL1 SEL0", "01X SEL2 SEL1 SEL0", "100 SEL2 SEL1 SEL0", "101 SEL2 SEL1 SEL0",
                           "110 SEL2 SEL1 SEL0", "111 SEL2 SEL1 SEL0"}));
    EXPECT_EQ(Items(panel, "SetupUniBipComboBox"), QStringList({"0 UNI", "1 BIP"}));
    EXPECT_EQ(Items(panel, "SetupResetComboBox"), QStringList({"0 RESET", "1 NORMAL"}));
    // The scan list has two items, so index 1 stands for the bits 11 and not for 01.
    EXPECT_EQ(Items(panel, "ConfigScanComboBox"), QStringList({"00 SCAN1 SCAN0", "11 SCAN1 SCAN0"}));
    EXPECT_EQ(Items(panel, "ConfigCSComboBox"),
              QStringList({"00 CS1 CS0", "01 CS1 CS0", "10 CS1 CS0", "11 CS1 CS0"}));
    EXPECT_EQ(Items(panel, "ConfigSEDiffComboBox"), QStringList({"0 DIFF", "1 SE"}));
    for (QComboBox* box : panel.findChildren<QComboBox*>()) EXPECT_FALSE(box->isEditable());
    // Bits that the user cannot change are shown in read-only edits beside the lists.
    const std::pair<const char*, const char*> edits[] = {
        {"Setup1Edit", "1"},          {"SetupClkEdit", "0 CLK INT"}, {"SetupDontCareEdit", "X Don't Care"},
        {"Config1Edit", "0"},         {"ConfigCS32Edit", "00 CS3 CS2"},
    };
    for (const auto& [name, text] : edits) {
        EXPECT_EQ(Child<QLineEdit>(panel, name)->text(), text);
        EXPECT_TRUE(Child<QLineEdit>(panel, name)->isReadOnly()) << name;
    }
    // Both references are editable text, and these are the same texts that the Default button
    // brings back.
    EXPECT_EQ(Child<QLineEdit>(panel, "VrefEdit")->text(), "4.096");
    EXPECT_EQ(Child<QLineEdit>(panel, "VCCEdit")->text(), "5.00");
    EXPECT_TRUE(Radio(panel, "DisplayVoltsRadioButton")->isChecked());
    EXPECT_EQ(Check(panel, "LogToFileCheckBox")->text(), "&Log to file: QBOX_MAX1236.txt");
    EXPECT_EQ(Button(panel, "OneShotButton")->text(), "&One shot");
    EXPECT_EQ(Button(panel, "DefaultButton")->text(), "&Default");
    // Objects are numbered from 1. The panel opens single-ended, where all four channel panels are
    // in use, even though the default scan converts just the first channel.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(Label(panel, ("Panel" + std::to_string(n) + "Label").c_str())->text(), QStringLiteral("Channel %1").arg(n));
        EXPECT_FALSE(Child<QWidget>(panel, ("Channel" + std::to_string(n) + "Panel").c_str())->isHidden());
    }
    EXPECT_EQ(panel.findChildren<QAbstractButton*>(QStringLiteral("InformationButton")).size(), 0);
}

// Each pick writes the composed bytes once; the channel list, the panels and
// their captions follow the mode.
struct PickCase {
    const char* Name;
    // Applied in this order to a fresh panel. The state after the last pick is compared, so a row
    // can describe a path as well as a final choice.
    std::vector<std::pair<const char*, const char*>> Picks;
    // The bytes that the emulated chip must hold and the hex labels must show after the last pick.
    int Setup, Config;
    QStringList ChannelItems;
    const char* Channel;
    std::array<bool, 4> Visible;
    std::array<const char*, 4> Captions;
};

// Offered when single-ended, and also for one differential pair with scan 11.
const QStringList FullList = {"00 CS1 CS0", "01 CS1 CS0", "10 CS1 CS0", "11 CS1 CS0"};
// Offered for differential with scan 00. Index 0 is CS 10 here, so code that takes the index for
// the CS value would send 0x00 instead of 0x04.
const QStringList PairList = {"10 CS1 CS0", "11 CS1 CS0"};
const std::array<const char*, 4> SingleCaptions = {"Channel 1", "Channel 2", "Channel 3", "Channel 4"};
// Which channel panels are visible: four channels, two pairs or one pair.
constexpr std::array<bool, 4> All = {true, true, true, true}, Pairs = {true, true, false, false},
                               OnePair = {true, false, false, false};

// Going to the short list keeps the low CS bit: 00 and 10 become 10, 01 and 11 become 11. Going
// back keeps the text, so a trip from CS 00 to differential and back ends at CS 10 with 0x05, not
// at 0x01. Single-ended cancels bipolar, which is why those rows end with 0xD2 and only the
// bipolar pairs reach 0xD6.
const PickCase PickCases[] = {
    {"single-ended up to AIN3", {{"ConfigCSComboBox", "11 CS1 CS0"}}, 0xD2, 0x07, FullList, "11 CS1 CS0", All,
     SingleCaptions},
    {"CS 00 to differential", {{"ConfigSEDiffComboBox", "0 DIFF"}}, 0xD2, 0x04, PairList, "10 CS1 CS0", Pairs,
     {"Channel 1 - Channel 2", "Channel 3 - Channel 4", "", ""}},
    {"CS 01 to differential", {{"ConfigCSComboBox", "01 CS1 CS0"}, {"ConfigSEDiffComboBox", "0 DIFF"}}, 0xD2, 0x06,
     PairList, "11 CS1 CS0", Pairs, {"Channel 2 - Channel 1", "Channel 4 - Channel 3", "", ""}},
    {"CS 10 to differential", {{"ConfigCSComboBox", "10 CS1 CS0"}, {"ConfigSEDiffComboBox", "0 DIFF"}}, 0xD2, 0x04,
     PairList, "10 CS1 CS0", Pairs, {"Channel 1 - Channel 2", "Channel 3 - Channel 4", "", ""}},
    {"CS 11 to differential", {{"ConfigCSComboBox", "11 CS1 CS0"}, {"ConfigSEDiffComboBox", "0 DIFF"}}, 0xD2, 0x06,
     PairList, "11 CS1 CS0", Pairs, {"Channel 2 - Channel 1", "Channel 4 - Channel 3", "", ""}},
    {"back to single-ended keeps the text",
     {{"ConfigSEDiffComboBox", "0 DIFF"}, {"ConfigSEDiffComboBox", "1 SE"}}, 0xD2, 0x05, FullList, "10 CS1 CS0",
     All, SingleCaptions},
    {"differential to scan 11 keeps the text",
     {{"ConfigSEDiffComboBox", "0 DIFF"}, {"ConfigCSComboBox", "11 CS1 CS0"}, {"ConfigScanComboBox", "11 SCAN1 SCAN0"}},
     0xD2, 0x66, FullList, "11 CS1 CS0", OnePair, {"Channel 4 - Channel 3", "", "", ""}},
    {"one pair, CS 00", {{"ConfigScanComboBox", "11 SCAN1 SCAN0"}, {"ConfigSEDiffComboBox", "0 DIFF"}}, 0xD2, 0x60,
     FullList, "00 CS1 CS0", OnePair, {"Channel 1 - Channel 2", "", "", ""}},
    {"single-ended scan 11", {{"ConfigScanComboBox", "11 SCAN1 SCAN0"}, {"ConfigCSComboBox", "10 CS1 CS0"}}, 0xD2,
     0x65, FullList, "10 CS1 CS0", All, SingleCaptions},
    {"bipolar refused while single-ended", {{"SetupUniBipComboBox", "1 BIP"}}, 0xD2, 0x01, FullList, "00 CS1 CS0",
     All, SingleCaptions},
    {"single-ended forces unipolar",
     {{"ConfigSEDiffComboBox", "0 DIFF"}, {"SetupUniBipComboBox", "1 BIP"}, {"ConfigSEDiffComboBox", "1 SE"}}, 0xD2,
     0x05, FullList, "10 CS1 CS0", All, SingleCaptions},
    {"bipolar pairs", {{"ConfigSEDiffComboBox", "0 DIFF"}, {"SetupUniBipComboBox", "1 BIP"}}, 0xD6, 0x04, PairList,
     "10 CS1 CS0", Pairs, {"Channel 1 - Channel 2", "Channel 3 - Channel 4", "", ""}},
    {"supply reference, reset", {{"SetupSelComboBox", "00X SEL2 SEL1 SEL0"}, {"SetupResetComboBox", "0 RESET"}},
     0x80, 0x01, FullList, "00 CS1 CS0", All, SingleCaptions},
};

// Each row starts from a new panel with the default bytes 0xD2 and 0x01, so that no choice carries
// over from the row before.
TEST_F(Max1236PanelTest, EachPickWritesTheComposedBytesAndSetsTheChannelPanels) {
    for (const PickCase& c : PickCases) {
        SCOPED_TRACE(c.Name);
        TQBOXmax1236Form panel(nullptr);
        // Drops the write made by the constructor, which would add one to the count below.
        qboxemu_clear_logs();
        for (const auto& [combo, text] : c.Picks) Pick(panel, combo, text);
        const std::string wire = TakeI2cLog();
        // One write transaction for each pick. A pick may change other lists, such as the channel
        // items or the polarity, but these changes must not send writes of their own. A refused
        // pick, such as bipolar while single-ended, still writes the unchanged bytes once.
        EXPECT_EQ(Count(wire, "S 68+"), static_cast<int>(c.Picks.size())) << wire;
        EXPECT_EQ(qboxemu_max1236_setup(), c.Setup);
        EXPECT_EQ(qboxemu_max1236_config(), c.Config);
        EXPECT_EQ(Label(panel, "SetupByteHexLabel")->text(), kits::max1236::HexByte(static_cast<std::uint8_t>(c.Setup)));
        EXPECT_EQ(Label(panel, "ConfigByteHexLabel")->text(), kits::max1236::HexByte(static_cast<std::uint8_t>(c.Config)));
        EXPECT_EQ(Items(panel, "ConfigCSComboBox"), c.ChannelItems);
        EXPECT_EQ(Child<QComboBox>(panel, "ConfigCSComboBox")->currentText(), c.Channel);
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            // isHidden() is asked because the form is never shown here: isVisible() would be false
            // for each child, whatever the panel had set.
            EXPECT_EQ(!Child<QWidget>(panel, ("Channel" + n + "Panel").c_str())->isHidden(), c.Visible[i]) << n;
            EXPECT_EQ(Label(panel, ("Panel" + n + "Label").c_str())->text(), c.Captions[i]) << n;
        }
    }
}

// Default resets the lists by index while the channel list may still be the short one, so the CS
// it ends with depends on the mode it starts from. Both starting points are tested.
TEST_F(Max1236PanelTest, DefaultRestoresTheBuiltInFieldsAndTheReferences) {
    // From the two differential items: index 0 is "10 CS1 CS0", whose text the
    // full list keeps.
    TQBOXmax1236Form pairs(nullptr);
    Pick(pairs, "ConfigSEDiffComboBox", "0 DIFF");
    Pick(pairs, "SetupUniBipComboBox", "1 BIP");
    Child<QLineEdit>(pairs, "VrefEdit")->setText("2.5");
    Child<QLineEdit>(pairs, "VCCEdit")->setText("3.3");
    qboxemu_clear_logs();
    Button(pairs, "DefaultButton")->click();
    // Several fields change at once, but the chip gets one write. 05 is single-ended with CS 10
    // and not the 01 of a new panel.
    EXPECT_EQ(TakeI2cLog(), "S 68+ D2+ 05+ P");
    EXPECT_EQ(Label(pairs, "ConfigByteHexLabel")->text(), "0x05");
    EXPECT_EQ(Items(pairs, "ConfigCSComboBox"), FullList);
    EXPECT_EQ(Child<QComboBox>(pairs, "ConfigCSComboBox")->currentText(), "10 CS1 CS0");
    EXPECT_EQ(Child<QComboBox>(pairs, "ConfigSEDiffComboBox")->currentText(), "1 SE");
    EXPECT_EQ(Child<QLineEdit>(pairs, "VrefEdit")->text(), "4.096");
    EXPECT_EQ(Child<QLineEdit>(pairs, "VCCEdit")->text(), "5.00");
    // The pair mode had hidden this panel, so Default has to update the channel panels and
    // captions too, not only the bytes.
    EXPECT_FALSE(Child<QWidget>(pairs, "Channel4Panel")->isHidden());
    EXPECT_EQ(Label(pairs, "Panel1Label")->text(), "Channel 1");

    // From the full list index 0 is "00 CS1 CS0", so here Default does reach the bytes of a new
    // panel, 0xD2 and 0x01.
    TQBOXmax1236Form other(nullptr);
    Pick(other, "SetupSelComboBox", "00X SEL2 SEL1 SEL0");
    Pick(other, "SetupResetComboBox", "0 RESET");
    Pick(other, "ConfigScanComboBox", "11 SCAN1 SCAN0");
    Pick(other, "ConfigCSComboBox", "11 CS1 CS0");
    Button(other, "DefaultButton")->click();
    EXPECT_EQ(Label(other, "SetupByteHexLabel")->text(), "0xD2");
    EXPECT_EQ(Label(other, "ConfigByteHexLabel")->text(), "0x01");
    // The emulated chip is asked as well, since the label alone would not show that the byte was
    // sent.
    EXPECT_EQ(qboxemu_max1236_config(), 0x01);
}

// Readings on the emulated converter, one scan per tick.
struct ReadingCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Picks;
    std::array<double, 4> Inputs;  // volts at AIN0..AIN3
    bool Millivolts;
    // Two for each converted result, so it also tells how many channels the scan covered.
    int BytesRead;
    // As joined by Values(). Labels that the scan does not reach keep "N/A".
    const char* Shown;
};

const ReadingCase ReadingCases[] = {
    {"four inputs", {{"ConfigCSComboBox", "11 CS1 CS0"}}, {4.095, 1.0, 2.048, 0.0}, false, 8,
     "4.096V,1.000V,2.049V,0.000V"},
    {"four inputs in millivolts", {{"ConfigCSComboBox", "11 CS1 CS0"}}, {4.095, 1.0, 2.048, 0.0}, true, 8,
     "4096mV,1000mV,2049mV,0mV"},
    {"up to AIN1", {{"ConfigCSComboBox", "01 CS1 CS0"}}, {1.0, 2.0, 3.0, 4.0}, false, 4, "1.000V,2.000V,N/A,N/A"},
    {"AIN2 alone", {{"ConfigScanComboBox", "11 SCAN1 SCAN0"}, {"ConfigCSComboBox", "10 CS1 CS0"}},
     {1.0, 2.0, 1.5, 4.0}, false, 2, "N/A,N/A,1.500V,N/A"},
    {"bipolar pairs", {{"ConfigSEDiffComboBox", "0 DIFF"}, {"SetupUniBipComboBox", "1 BIP"}},
     {1.0, 3.048, 2.0, 2.001}, false, 4, "-2.049V,-0.001V,N/A,N/A"},
    {"unipolar pairs, bit 11 no sign", {{"ConfigSEDiffComboBox", "0 DIFF"}}, {4.095, 0.0, 3.0, 0.952}, true, 4,
     "4096mV,2049mV,N/A,N/A"},
    {"one reversed pair", {{"ConfigScanComboBox", "11 SCAN1 SCAN0"}, {"ConfigSEDiffComboBox", "0 DIFF"},
                           {"SetupUniBipComboBox", "1 BIP"}, {"ConfigCSComboBox", "11 CS1 CS0"}},
     {0.0, 0.0, 1.0, 2.0}, false, 2, "1.000V,N/A,N/A,N/A"},
    {"supply reference", {{"SetupSelComboBox", "00X SEL2 SEL1 SEL0"}}, {5.0, 0.0, 0.0, 0.0}, false, 2,
     "5.000V,N/A,N/A,N/A"},
    {"external reference", {{"SetupSelComboBox", "01X SEL2 SEL1 SEL0"}}, {1.25, 0.0, 0.0, 2.5}, false, 2,
     "1.250V,N/A,N/A,N/A"},
};

TEST_F(Max1236PanelTest, ReadsTheScanAndShowsEachResultInItsLabel) {
    for (const ReadingCase& c : ReadingCases) {
        SCOPED_TRACE(c.Name);
        for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, c.Inputs[static_cast<std::size_t>(ch)]);
        TQBOXmax1236Form panel(nullptr);
        for (const auto& [combo, text] : c.Picks) Pick(panel, combo, text);
        Child<QLineEdit>(panel, "VrefEdit")->setText("2.5");
        if (c.Millivolts) Radio(panel, "DisplayMilliVoltsRadioButton")->setChecked(true);
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
        qboxemu_clear_logs();
        panel.SampleTimerTimer(nullptr);
        const std::string wire = TakeI2cLog();
        EXPECT_EQ(wire.rfind("S 69+ ", 0), 0u) << wire;
        EXPECT_EQ(Count(wire, " r"), c.BytesRead) << wire;
        EXPECT_EQ(Count(wire, "-"), 0) << "every byte acknowledged: " << wire;
        EXPECT_EQ(Values(panel), c.Shown);
    }
}

struct CheckCase {
    const char* Vref;
    const char* Vcc;
    const char* Message;  // null: passes
    // The edit that must get the focus after the message. Null means that the focus is not
    // checked.
    const char* Focus;
};

// The limits themselves are allowed: 1, 2.7 and 5.5 pass, while 0.99, 2.69 and 5.51 do not. With
// both values wrong, as in 0.99 and 9, only the Vref message appears, so the first failure ends
// the check.
TEST_F(Max1236PanelTest, RunAndOneShotCheckVrefThenVcc) {
    const CheckCase cases[] = {
        {"0.99", "5.00", "External Vref must be at least 1.00V.", "VrefEdit"},
        {"0.99", "9", "External Vref must be at least 1.00V.", "VrefEdit"},
        {"1", "5.00", nullptr, nullptr},
        {"4.096", "2.7", nullptr, nullptr},
        {"4.096", "5.5", nullptr, nullptr},
        {"4.096", "2.69", "VCC must be in the range [2.7 .. 5.5].", "VCCEdit"},
        {"4.096", "5.51", "VCC must be in the range [2.7 .. 5.5].", "VCCEdit"},
        {"x1", "5.00", "'x1' is not a valid floating point value.", nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.Vref) + " / " + c.Vcc);
        // Both buttons must apply the same checks, so each row runs once for each of them on a new
        // panel.
        for (const char* button : {"RunStopButton", "OneShotButton"}) {
            SCOPED_TRACE(button);
            // The recorded boxes outlive a panel, so they are emptied to let exactly one box be
            // expected for each click.
            FBoxes.clear();
            TQBOXmax1236Form panel(nullptr);
            Child<QLineEdit>(panel, "VrefEdit")->setText(c.Vref);
            Child<QLineEdit>(panel, "VCCEdit")->setText(c.Vcc);
            Button(panel, button)->click();
            // Run starts at once, while One shot only notes a request for the next tick, so
            // success is read from a different state for each button.
            const bool started = std::string(button) == "RunStopButton" ? panel.Running() : panel.OneShotPending();
            EXPECT_EQ(started, c.Message == nullptr);
            if (!c.Message) {
                EXPECT_TRUE(FBoxes.empty());
                continue;
            }
            ASSERT_TRUE(OneBox(c.Message));
            if (c.Focus) {
                EXPECT_TRUE(HasFocus(panel, c.Focus));
            }
            // A refused start must not touch the value labels.
            EXPECT_EQ(Values(panel), "N/A,N/A,N/A,N/A");
        }
    }
}

// Under a comma locale the panel writes its references with the comma, so
// Run and One shot read back its own texts, and the readings are shown and
// logged with the comma.
TEST_F(Max1236PanelTest, UnderACommaLocaleThePanelRunsWithItsDefaults) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto english = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC
    const double inputs[4] = {4.095, 1.0, 2.048, 0.0};
    for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, inputs[ch]);
    TQBOXmax1236Form panel(nullptr);
    EXPECT_EQ(Child<QLineEdit>(panel, "VrefEdit")->text(), "4,096");
    EXPECT_EQ(Child<QLineEdit>(panel, "VCCEdit")->text(), "5,00");
    Pick(panel, "ConfigCSComboBox", "11 CS1 CS0");
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    Button(panel, "RunStopButton")->click();
    ASSERT_TRUE(panel.Running());
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Values(panel), "4,096V,1,000V,2,049V,0,000V");
    Button(panel, "RunStopButton")->click();

    // Default writes the texts again; the supply's text converts the results.
    Child<QLineEdit>(panel, "VrefEdit")->setText("2,5");
    Child<QLineEdit>(panel, "VCCEdit")->setText("3,3");
    Button(panel, "DefaultButton")->click();
    EXPECT_EQ(Child<QLineEdit>(panel, "VrefEdit")->text(), "4,096");
    EXPECT_EQ(Child<QLineEdit>(panel, "VCCEdit")->text(), "5,00");
    Pick(panel, "SetupSelComboBox", "00X SEL2 SEL1 SEL0");
    qboxemu_set_analog_input(0, 5.0);
    Button(panel, "OneShotButton")->click();
    ASSERT_TRUE(panel.OneShotPending());
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Values(panel), "5,000V,N/A,N/A,N/A");
    EXPECT_EQ(ReadFile(Max1236Log), QByteArray("02/01/2004,14:03:05,4,096V,1,000V,2,049V,0,000V\r\n"
                                               "02/01/2004,14:03:05,5,000V,N/A,N/A,N/A\r\n"));
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(Max1236PanelTest, OneShotSamplesAndLogsAtTheNextTickAndLeavesTheBoardOpen) {
    // This is 1 February 2004, 14:03:05 UTC, in milliseconds since 1970. The log row below shows
    // it as 02/01/2004, month first. With the clock frozen the whole row can be compared.
    platform::clock::FreezeForTesting(1075644185000LL);
    qboxemu_set_analog_input(0, 1.0);
    TQBOXmax1236Form panel(nullptr);
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    panel.SampleTimerTimer(nullptr);  // stopped, nothing asked: nothing read
    // The counters are static and so shared by the panels of this class, not kept by one form.
    EXPECT_EQ(TQBOXmax1236Form::LogCounters.SampleCount, 0);
    qboxemu_clear_logs();

    Button(panel, "OneShotButton")->click();
    EXPECT_EQ(TakeI2cLog(), "");  // the sample waits for the tick
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Values(panel), "1.000V,N/A,N/A,N/A");
    // The low 12 bits of F3 E8 are 0x3E8, 1000 counts, and the upper four bits must be masked off.
    // 1000 counts at 4.096 V show as 1.000V.
    EXPECT_EQ(TakeI2cLog(), "S 69+ rF3+ rE8+ P");
    EXPECT_FALSE(panel.Running());
    // Unlike Stop, a finished one shot does not close the driver.
    EXPECT_TRUE(I2CDriverInstance.IsOpen());
    // A row has all four value columns, with "N/A" for channels outside the scan, and ends with CR
    // LF.
    EXPECT_EQ(ReadFile(Max1236Log), QByteArray("02/01/2004,14:03:05,1.000V,N/A,N/A,N/A\r\n"));

    panel.SampleTimerTimer(nullptr);  // one shot is one sample
    EXPECT_EQ(TakeI2cLog(), "");
    EXPECT_EQ(TQBOXmax1236Form::LogCounters.SampleCount, 1);
}

// Bytes composed while the board was absent reach the chip before the first
// reading once it is there.
TEST_F(Max1236PanelTest, BytesComposedWithoutTheBoardAreWrittenBeforeTheFirstReading) {
    // Unplugged before the construction, so neither the constructor nor the pick can reach the
    // chip, and the panel has to remember that the bytes are still owed.
    qboxemu_unplug();
    qboxemu_set_analog_input(0, 1.0);
    TQBOXmax1236Form panel(nullptr);
    Pick(panel, "ConfigCSComboBox", "01 CS1 CS0");
    EXPECT_EQ(Label(panel, "ConfigByteHexLabel")->text(), "0x03");
    qboxemu_insert_board(0);
    Button(panel, "RunStopButton")->click();
    ASSERT_TRUE(panel.Running());
    // Emptied after Run, so the bytes expected below must be sent by the tick itself, ahead of the
    // read. Without them the chip would scan with settings other than those shown.
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    // 03 is single-ended, scan 00, CS 01: two channels, so four bytes are read. F3 E8 is 1000
    // counts and F0 00 is 0.
    EXPECT_EQ(TakeI2cLog(), "S 68+ D2+ 03+ P S 69+ rF3+ rE8+ rF0+ r00+ P");
    EXPECT_EQ(Values(panel), "1.000V,0.000V,N/A,N/A");
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(TakeI2cLog().rfind("S 69+ ", 0), 0u);  // once
}

TEST_F(Max1236PanelTest, OneShotWithoutTheBoardShowsTheConnectLabelAndReadsNothing) {
    // The board is absent from the start, so the hex labels show what was composed and nothing has
    // gone out on the bus.
    qboxemu_unplug();
    TQBOXmax1236Form panel(nullptr);
    EXPECT_EQ(Label(panel, "SetupByteHexLabel")->text(), "0xD2");  // composed, not sent
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);
    // Logging is on, so the missing file further down proves that a sample which never happened is
    // not logged.
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    Button(panel, "OneShotButton")->click();
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    // No event at all, not even a start condition: the panel notices the absent board before it
    // tries the bus.
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);
    EXPECT_EQ(Values(panel), "N/A,N/A,N/A,N/A");
    EXPECT_FALSE(QFile::exists(Max1236Log));
    EXPECT_EQ(TQBOXmax1236Form::LogCounters.SampleCount, 0);
    // The request is dropped and not kept for later, so plugging in the board does not set off a
    // late sample.
    EXPECT_FALSE(panel.OneShotPending());
    EXPECT_TRUE(FBoxes.empty());
}

// Follows one panel through a run, Stop and a refused new start. The steps build on each other, so
// their order matters.
TEST_F(Max1236PanelTest, SettingsAreLockedWhileRunningAndStopClearsAndReleases) {
    qboxemu_set_analog_input(0, 2.0);
    TQBOXmax1236Form panel(nullptr);
    Button(panel, "RunStopButton")->click();
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");
    // The settings are locked because the scan relies on the bytes already sent. Panel5 stays
    // enabled, and the display unit can be changed during the run.
    EXPECT_FALSE(Child<QWidget>(panel, "ParamsPanel")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(panel, "ButtonsPanel")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(panel, "Panel5")->isEnabled());
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Label(panel, "Value1Label")->text(), "2.000V");
    Radio(panel, "DisplayMilliVoltsRadioButton")->setChecked(true);
    panel.SampleTimerTimer(nullptr);  // the unit applies to the next value shown
    EXPECT_EQ(Label(panel, "Value1Label")->text(), "2000mV");

    Button(panel, "RunStopButton")->click();
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    EXPECT_EQ(Values(panel), "N/A,N/A,N/A,N/A");
    // Stop closes the driver, and the next Run has to open it again.
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_TRUE(Child<QWidget>(panel, "ParamsPanel")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(panel, "ButtonsPanel")->isEnabled());

    // Without a board Run does not start. The connect label is the only notice, no message box
    // appears.
    qboxemu_unplug();
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_TRUE(FBoxes.empty());
}

// A board or converter that does not answer mid-run: "N/A" shown and logged
// in the labels the scan reaches, no box, the panel runs on and recovers.
TEST_F(Max1236PanelTest, NoAnswerMidRunShowsAndLogsNaAndThePanelRecovers) {
    // Each fault interrupts a run that has already given a good reading, so the test covers the
    // loss of an answer and not a failed start.
    const BoardFault faults[] = {faults::Unplugged, faults::Silent, faults::FailingReads, faults::AbsentConverter};
    platform::clock::FreezeForTesting(1075644185000LL);
    for (const BoardFault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        // The emulator keeps its state between passes, so the board and both inputs are set up
        // anew for each fault. The log file and the static counters are cleared below for the same
        // reason.
        qboxemu_reset();
        qboxemu_insert_board(0);
        qboxemu_set_analog_input(0, 1.0);
        qboxemu_set_analog_input(1, 2.0);
        QFile::remove(Max1236Log);
        kits::SampleLogCounters::ResetAllForTesting();
        TQBOXmax1236Form panel(nullptr);
        Pick(panel, "ConfigCSComboBox", "01 CS1 CS0");
        Check(panel, "LogToFileCheckBox")->setChecked(true);
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
        // The function given here lets the shared helper read this panel's labels at the points it
        // chooses around the fault.
        const FaultRun run = SampleThrough(panel, fault, [&] { return QString::fromStdString(Values(panel)); });
        // Without a good first reading the "N/A" checks would prove nothing, as the labels also
        // start with "N/A".
        ASSERT_EQ(run.Before, "1.000V,2.000V,N/A,N/A");
        ExpectNaThroughFault(run, "1.000V,2.000V,N/A,N/A", "N/A,N/A,N/A,N/A");
        // The bytes go to the chip again before the first reading.
        EXPECT_EQ(run.I2cAfter.rfind("S 68+ D2+ 03+ P S 69+ ", 0), 0u);
        // One good row, two from the fault and one after the recovery. Failed samples are logged
        // too, so the gap stays visible in the file. The times are equal because the clock is
        // frozen.
        EXPECT_EQ(ReadFile(Max1236Log), QByteArray("02/01/2004,14:03:05,1.000V,2.000V,N/A,N/A\r\n"
                                                   "02/01/2004,14:03:05,N/A,N/A,N/A,N/A\r\n"
                                                   "02/01/2004,14:03:05,N/A,N/A,N/A,N/A\r\n"
                                                   "02/01/2004,14:03:05,1.000V,2.000V,N/A,N/A\r\n"));
        EXPECT_TRUE(FBoxes.empty());
    }
}

TEST_F(Max1236PanelTest, MakerLinkOpensTheBrowserWithErrorsShown) {
    TQBOXmax1236Form panel(nullptr);
    // PATH belongs to the whole process, so it is saved here and put back before the first ASSERT.
    // A failure then cannot leave later tests with the changed path.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", FDir.path().toLocal8Bit());  // no launcher there
    panel.MaximUrlLabelClick(nullptr);
    qputenv("PATH", savedPath);
    // ASSERT, because the next line reads FBoxes[0], which must not happen on an empty list.
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text, "Internet explorer cannot be found on your system path.");
}

}  // namespace
