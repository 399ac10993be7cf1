// The voltage-channel kit: the seven variants (captions, layout, log file,
// picture, converter bytes), the conversion with factor and offset and the
// adjustment limits; then the panel of each Kits row on the emulated
// converter: what it sends at Run and shows per sample, the adjustments and
// their checks, unchecked channels, the log shared by both files, Default,
// the spinning bar and boards or chips that do not answer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Adcvariants.h"
#include "Clock.h"
#include "I2cdriver.h"
#include "Kitcatalog.h"
#include "KitsTestSupport.h"
#include "Max1236fields.h"
#include "Pictures.h"
#include "QboxEmulator.h"
#include "Tadcchannelform.h"
#include "Tkitsmainform.h"
#include "Widgets.h"
#include "Tqboxadcform.h"

namespace {

// One row per variant. The first four fields go into the functions under test and the rest are
// what must come back. The rows are aggregate-initialised, so their values must follow the order
// of the fields.
struct VariantCase {
    int Channels;
    bool Differential, HighImpedance;
    int Circuit;
    const char* Caption;
    const char* Channel1;
    const char* Channel2;
    // Pixels added to the width of the first two check boxes. The panel test sees the result: 96 +
    // 16 = 112 for a "Channel 1 - 2" caption, plain 96 otherwise.
    int Widening;
    const char* Information;  // null: hidden
    const char* LogFile;
    // True for one or two channels, where the lower pair of channel sites goes and the panel is
    // 277 instead of 398 pixels high.
    bool Shrunk;
    // The two bytes Run sends to the converter. Setup depends on the kind of input alone, Config
    // on the channel count too.
    int Setup, Config;
};

// The high-impedance rows carry the same Setup and Config as the differential rows with the same
// channel count: to the converter they are differential. What sets them apart is on the PC side:
// captions, widening, picture, log file and the missing information button.
const VariantCase Variants[] = {
    {1, false, false, 0, "12-bits, Single Ended ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", true, 0xD2, 0x01},
    {2, false, false, 0, "2 Single Ended Channels, 12-bits, ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", true, 0xD2, 0x03},
    {4, false, false, 0, "4 Single Ended Channels, 12-bits, ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", false, 0xD2, 0x07},
    {1, true, false, 1, "12-bits, Differential ADC via QBOX", "Channel 1 - 2", "Channel 3 - 4", 16,
     "Differential &info.", "QBOX_ADC.txt", true, 0xD6, 0x60},
    {2, true, false, 1, "2 Differential Channels, 12-bits, ADC via QBOX", "Channel 1 - 2", "Channel 3 - 4", 16,
     "Differential &info.", "QBOX_ADC.txt", true, 0xD6, 0x04},
    {1, true, true, 2, "Measure voltage source with high impedance via QBOX", "Channel 1", "Channel 2", 0,
     nullptr, "QBOX_HI_IM.txt", true, 0xD6, 0x60},
    {2, true, true, 3, "Measure 2 voltage sources with high impedance via QBOX", "Channel 1", "Channel 2", 0,
     nullptr, "QBOX_HI_IM.txt", true, 0xD6, 0x04},
};

TEST(AdcVariants, EachVariantsCaptionsLayoutLogAndBytes) {
    using namespace kits::adc;
    for (const VariantCase& v : Variants) {
        // Names the variant in a failure message, since the checks below are the same lines for
        // every row.
        SCOPED_TRACE(v.Caption);
        EXPECT_EQ(VariantCaption(v.Channels, v.Differential, v.HighImpedance), v.Caption);
        EXPECT_EQ(ChannelCaption(1, v.Differential, v.HighImpedance), v.Channel1);
        EXPECT_EQ(ChannelCaption(2, v.Differential, v.HighImpedance), v.Channel2);
        // Channels 3 and 4 keep the plain caption in differential variants too; no differential
        // variant has more than two channels, so their sites stay hidden there.
        EXPECT_EQ(ChannelCaption(3, v.Differential, v.HighImpedance), "Channel 3");
        EXPECT_EQ(ChannelCaption(4, v.Differential, v.HighImpedance), "Channel 4");
        EXPECT_EQ(ChannelCaptionWidening(v.Differential, v.HighImpedance), v.Widening);
        // A null caption is the sign that the variant has no information button, so null and text
        // are checked apart.
        const char* info = InformationButtonCaption(v.Differential, v.HighImpedance);
        if (v.Information)
            EXPECT_STREQ(info, v.Information);
        else
            EXPECT_EQ(info, nullptr);
        EXPECT_STREQ(LogFileName(v.HighImpedance), v.LogFile);
        EXPECT_EQ(BottomRowRemoved(v.Channels), v.Shrunk);
        // Circuit is an index into the picture table, so the four values 0 to 3 used by the rows
        // cover it whole.
        EXPECT_STREQ(CircuitPicture(v.Circuit), pictures::AdcCircuits[v.Circuit]);
        EXPECT_EQ(SetupByte(v.Differential), v.Setup);
        EXPECT_EQ(ConfigByte(v.Channels, v.Differential), v.Config);
    }
}

// Valid numbers are 0 to 3; -1 and 4 are the nearest ones outside on either side. The answer must
// be null, not a read beyond the table.
TEST(AdcVariants, CircuitNumberOutsideThePicturesGivesNone) {
    EXPECT_EQ(kits::adc::CircuitPicture(-1), nullptr);
    EXPECT_EQ(kits::adc::CircuitPicture(4), nullptr);
}

// The expected values fit raw x 4096/4095 x factor + offset in millivolts, rounded to whole ones.
// Raw 2047 gives 2047.4999 and shows 2047, while 2048 gives 2048.5001 and shows 2049.
TEST(AdcVariants, ConversionWithFactorAndOffset) {
    struct Case {
        int Raw;
        double Factor;
        int Offset;
        const char* Volts;
        const char* Millivolts;
    };
    // The row with factor 2 and offset 10 fixes the order of the two steps: 1000 x 2 + 10 gives
    // 2010 mV, whereas adding the offset first would give about 2020. Raw 0 with offset -50 checks
    // that the sign survives when the volts before the point are zero.
    const Case cases[] = {
        {4095, 1.0, 0, "4.096V", "4096mV"},  {0, 1.0, -50, "-0.050V", "-50mV"},
        {-2048, 1.0, 0, "-2.049V", "-2049mV"}, {2047, 1.0, 0, "2.047V", "2047mV"},
        {2048, 1.0, 0, "2.049V", "2049mV"},  {1000, 2.0, 10, "2.010V", "2010mV"},
        {4095, 0.5, 50, "2.098V", "2098mV"},
    };
    for (const Case& c : cases) {
        // Both texts are made from this one value, so volts and millivolts of a sample can differ
        // in form only.
        const double mv = kits::adc::ChannelMillivolts(c.Raw, c.Factor, c.Offset);
        EXPECT_EQ(kits::max1236::VoltageText(mv, true), c.Volts) << c.Raw << " x " << c.Factor << " + " << c.Offset;
        EXPECT_EQ(kits::max1236::VoltageText(mv, false), c.Millivolts) << c.Raw;
    }
}

TEST(AdcVariants, AdjustmentLimitsAreInclusive) {
    EXPECT_TRUE(kits::adc::FactorAllowed(0.01));
    EXPECT_TRUE(kits::adc::FactorAllowed(2.0));
    // Just outside the limits. A check that first rounded to the two decimals of the message would
    // take 0.0099 for 0.01 and 2.001 for 2.00 and let both pass.
    EXPECT_FALSE(kits::adc::FactorAllowed(0.0099));
    EXPECT_FALSE(kits::adc::FactorAllowed(2.001));
    // Every ordered comparison with NaN is false. A check written as "refuse if below or above"
    // would therefore accept it; the test must be "accept if inside".
    EXPECT_FALSE(kits::adc::FactorAllowed(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(kits::adc::OffsetAllowed(-50));
    EXPECT_TRUE(kits::adc::OffsetAllowed(50));
    EXPECT_FALSE(kits::adc::OffsetAllowed(-51));
    EXPECT_FALSE(kits::adc::OffsetAllowed(51));
}

// ---- the panel ---------------------------------------------------------------------

constexpr const char* AdcLog = "QBOX_ADC.txt";
constexpr const char* HiImLog = "QBOX_HI_IM.txt";

// Fixture for the panel tests. Ticks are made by calling SampleTimerTimer directly instead of
// waiting for the timer, so a test decides exactly how many samples are taken.
class AdcPanelTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        // Run needs a board: without one the panel stays stopped and shows its connect label.
        qboxemu_insert_board(0);
    }

    // The panel of a Kits row, as the main window creates it.
    static std::unique_ptr<TQBOXadcForm> Row(int row) {
        // The panel is made without a parent, so the caller's unique_ptr owns it. A row that
        // creates another class ends up as null here.
        std::unique_ptr<TQBOXadcForm> panel(dynamic_cast<TQBOXadcForm*>(kits::CreateKitPanel(row, nullptr)));
        // EXPECT, because an ASSERT cannot be used in a function that returns a value. A caller
        // that goes on using the panel has to check it for null itself.
        EXPECT_NE(panel, nullptr) << "row " << row;
        return panel;
    }
    static void Run(TQBOXadcForm& panel) {
        Button(panel, "RunStopButton")->click();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(panel.Running());
    }
    // The shown values of channels 1 to FChannels.
    static std::string Values(const TQBOXadcForm& panel) {
        std::string all;
        // Hidden sub-forms are left out, so a two-channel panel gives two values, as in
        // "1.000V,N/A". That is also the form of the values in a log line, which lets tests
        // compare both with the same text.
        for (int i = 0; i < panel.Channels(); ++i)
            all += (i ? "," : "") + panel.ChannelForm(i)->ValueLabel()->text().toStdString();
        return all;
    }
    static int Count(const std::string& text, const std::string& token) {
        int n = 0;
        // The search moves on by one character after each hit, so overlapping hits would count
        // separately. The tokens used here, " r" and "-", cannot overlap themselves.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) ++n;
        return n;
    }
    // Counts line ends, so a last line without its "\r\n" would not be counted.
    static int LineCount(const char* name) { return static_cast<int>(ReadFile(name).count("\r\n")); }
};

// One row per Kits row: the variant's look, what Run sends, what a sample
// reads and shows for voltages on the emulated inputs.
struct RowCase {
    // The number handed to kits::CreateKitPanel, which picks the variant.
    int Row;
    const char* Caption;
    int Height;
    // Which of the four channel sites are on show, in channel order.
    std::array<bool, 4> Sites;
    const char* Channel1;
    const char* Channel2;
    int CheckBoxWidth;
    const char* Information;  // null: hidden
    const char* LogFile;
    // The bus log of Run: start, the address byte for writing, the setup and config bytes, stop,
    // with "+" for an acknowledged byte. The lowest bit of an I2C address byte gives the
    // direction, hence 68 here and 69 in the reads of a sample.
    const char* Sent;
    // Volts on the four pins. All are set for each row, including those the variant does not read,
    // so nothing is left over from the row before.
    std::array<double, 4> Inputs;  // AIN0..AIN3
    // The values after one sample with factor 1 and offset 0, joined as Values() joins them.
    const char* Shown;
    const char* ShownMillivolts;
};

const RowCase RowCases[] = {
    {9, "12-bits, Single Ended ADC via QBOX", 277, {true, false, false, false}, "Channel 1", "Channel 2", 96,
     "Single-Ended &info.", "QBOX_ADC.txt", "S 68+ D2+ 01+ P", {4.095, 1.0, 1.0, 1.0}, "4.096V", "4096mV"},
    {10, "2 Single Ended Channels, 12-bits, ADC via QBOX", 277, {true, true, false, false}, "Channel 1", "Channel 2",
     96, "Single-Ended &info.", "QBOX_ADC.txt", "S 68+ D2+ 03+ P", {1.0, 2.048, 1.0, 1.0}, "1.000V,2.049V",
     "1000mV,2049mV"},
    {11, "4 Single Ended Channels, 12-bits, ADC via QBOX", 398, {true, true, true, true}, "Channel 1", "Channel 2",
     96, "Single-Ended &info.", "QBOX_ADC.txt", "S 68+ D2+ 07+ P", {0.5, 0.0, 2.048, 4.095},
     "0.500V,0.000V,2.049V,4.096V", "500mV,0mV,2049mV,4096mV"},
    {12, "12-bits, Differential ADC via QBOX", 277, {true, false, false, false}, "Channel 1 - 2", "Channel 3 - 4",
     112, "Differential &info.", "QBOX_ADC.txt", "S 68+ D6+ 60+ P", {1.0, 3.048, 1.0, 1.0}, "-2.049V", "-2049mV"},
    {13, "2 Differential Channels, 12-bits, ADC via QBOX", 277, {true, true, false, false}, "Channel 1 - 2",
     "Channel 3 - 4", 112, "Differential &info.", "QBOX_ADC.txt", "S 68+ D6+ 04+ P", {3.047, 1.0, 2.0, 2.001},
     "2.047V,-0.001V", "2047mV,-1mV"},
    {16, "Measure voltage source with high impedance via QBOX", 277, {true, false, false, false}, "Channel 1",
     "Channel 2", 96, nullptr, "QBOX_HI_IM.txt", "S 68+ D6+ 60+ P", {2.2, 1.0, 1.0, 1.0}, "1.200V", "1200mV"},
    {17, "Measure 2 voltage sources with high impedance via QBOX", 277, {true, true, false, false}, "Channel 1",
     "Channel 2", 96, nullptr, "QBOX_HI_IM.txt", "S 68+ D6+ 04+ P", {1.75, 1.0, 0.5, 2.0}, "0.750V,-1.500V",
     "750mV,-1500mV"},
};

TEST_F(AdcPanelTest, EachKitsRowsVariantLooksSendsAndReadsAsItShould) {
    const char* const sites[4] = {"AdcChannel1Panel", "AdcChannel2Panel", "AdcChannel3Panel", "AdcChannel4Panel"};
    for (const RowCase& c : RowCases) {
        SCOPED_TRACE(c.Caption);
        for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, c.Inputs[static_cast<std::size_t>(ch)]);
        std::unique_ptr<TQBOXadcForm> panel = Row(c.Row);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Caption(), c.Caption);
        EXPECT_EQ(panel->size(), QSize(410, c.Height));
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. The controls
        // must end at 276 in a panel 277 high, so they have to move up with the lower edge when
        // the panel shrinks.
        EXPECT_EQ(Child<QWidget>(*panel, "ControlsPanel")->geometry().bottom(), c.Height - 1);
        // isHidden() tells whether the site itself was hidden. isVisible() would be false for all
        // four, because the panel is never shown here.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(!Child<QWidget>(*panel, sites[i])->isHidden(), c.Sites[i]) << i;
        EXPECT_EQ(panel->ChannelForm(0)->ChannelCheckBox()->text(), c.Channel1);
        EXPECT_EQ(panel->ChannelForm(1)->ChannelCheckBox()->text(), c.Channel2);
        EXPECT_EQ(panel->ChannelForm(2)->ChannelCheckBox()->text(), "Channel 3");
        EXPECT_EQ(panel->ChannelForm(3)->ChannelCheckBox()->text(), "Channel 4");
        EXPECT_EQ(panel->ChannelForm(0)->ChannelCheckBox()->width(), c.CheckBoxWidth);
        EXPECT_EQ(panel->ChannelForm(1)->ChannelCheckBox()->width(), c.CheckBoxWidth);
        // Only the first two captions grow, so the widening must not reach the others.
        EXPECT_EQ(panel->ChannelForm(2)->ChannelCheckBox()->width(), 96);
        QAbstractButton* info = Button(*panel, "InformationButton");
        EXPECT_EQ(info->isHidden(), c.Information == nullptr);
        if (c.Information) {
            EXPECT_EQ(info->text(), c.Information);
        }
        EXPECT_STREQ(panel->LogFileName(), c.LogFile);
        EXPECT_EQ(Check(*panel, "LogToFileCheckBox")->text(), QStringLiteral("&Log to file: %1").arg(c.LogFile));
        EXPECT_FALSE(Label(*panel, "CircuitImage")->pixmap().isNull());
        EXPECT_FALSE(I2CDriverInstance.IsOpen());  // closed by the construction

        // Drops what earlier rows and the construction left in the log, so that the next text
        // holds the traffic of Run alone.
        qboxemu_clear_logs();
        Run(*panel);
        EXPECT_EQ(TakeI2cLog(), c.Sent);
        panel->SampleTimerTimer(nullptr);
        // Taking the log also empties it: this text starts with the read of the sample and no
        // longer holds the bytes sent by Run.
        const std::string wire = TakeI2cLog();
        // rfind with position 0 tests for a prefix. A sample starts straight with the read; the
        // converter keeps its two bytes from Run and is not set up again for each sample.
        EXPECT_EQ(wire.rfind("S 69+ ", 0), 0u) << wire;
        // A 12-bit result takes two bytes, so the four-channel variant reads eight in one sample.
        EXPECT_EQ(Count(wire, " r"), 2 * panel->Channels()) << wire;
        EXPECT_EQ(Count(wire, "-"), 0) << "every byte acknowledged: " << wire;
        EXPECT_EQ(Values(*panel), c.Shown);
        // The unit is changed while the panel runs, and the next sample must already use it.
        Radio(*panel, "DisplayMilliVoltsRadioButton")->setChecked(true);
        panel->SampleTimerTimer(nullptr);
        EXPECT_EQ(Values(*panel), c.ShownMillivolts);
        EXPECT_TRUE(FBoxes.empty());
    }
}

// Under a comma locale every panel writes its factors with the comma, so Run
// reads back its own texts (in hidden channels too), and the readings are
// shown and logged with the comma.
TEST_F(AdcPanelTest, UnderACommaLocaleEachRowRunsWithItsDefaults) {
    // Has to come before the panels are built, because they write their factor texts during
    // construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The default locale belongs to the whole process. The guard puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would meet "1,00" where they expect "1.00".
    const auto english = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    // A frozen clock gives every log line the same known date and time.
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC
    for (const RowCase& c : RowCases) {
        SCOPED_TRACE(c.Caption);
        for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, c.Inputs[static_cast<std::size_t>(ch)]);
        std::unique_ptr<TQBOXadcForm> panel = Row(c.Row);
        ASSERT_NE(panel, nullptr);
        // The hidden sub-forms matter too: Run checks all four, so a single "1.00" left in one of
        // them could stop it under this locale.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->ChannelForm(i)->FactorEdit()->text(), "1,00") << i;
        Check(*panel, "LogToFileCheckBox")->setChecked(true);
        Run(*panel);
        EXPECT_TRUE(FBoxes.empty());
        panel->SampleTimerTimer(nullptr);
        // The separators between the values are commas already, so only the decimal points change:
        // "1.000V,2.049V" becomes "1,000V,2,049V".
        const QString shown = QString::fromLatin1(c.Shown).replace('.', ',');
        EXPECT_EQ(QString::fromStdString(Values(*panel)), shown);
        // Only the end is compared, because the rows that share a log file append to it one after
        // the other.
        EXPECT_TRUE(ReadFile(c.LogFile).endsWith(("02/01/2004,14:03:05," + shown + "\r\n").toLatin1()));

        // The adjustments are locked while the panel runs, but that stops the user only; setText
        // still works. Default must then write its text in the current locale again.
        panel->ChannelForm(0)->FactorEdit()->setText("0,5");
        Button(*panel, "DefaultButton")->click();
        EXPECT_EQ(panel->ChannelForm(0)->FactorEdit()->text(), "1,00");
    }
}

TEST_F(AdcPanelTest, FactorAndOffsetApplyPerChannel) {
    struct Case {
        double Volts;
        const char* Factor;
        int Offset;
        const char* Shown;
    };
    // Traced for 4.095 V and factor 0.01: raw 4095 is 4096 mV, times 0.01 is 40.96, shown as
    // 0.041V. For 1.0 V, factor 0.5 and offset 10: about 500.1 + 10, shown as 0.510V.
    const Case cases[] = {
        {0.0, "1.00", -50, "-0.050V"}, {0.0, "1.00", 50, "0.050V"}, {1.0, "2.00", 0, "2.000V"},
        {4.095, "0.01", 0, "0.041V"},  {1.0, "0.5", 10, "0.510V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Factor) + " " + std::to_string(c.Offset));
        // Input 1 belongs to the second channel; input 0 is left at 0 V for the check on the
        // neighbour below.
        qboxemu_set_analog_input(1, c.Volts);
        std::unique_ptr<TQBOXadcForm> panel = Row(10);
        panel->ChannelForm(1)->FactorEdit()->setText(c.Factor);
        panel->ChannelForm(1)->OffsetSpinEdit()->SetValue(c.Offset);
        Run(*panel);
        panel->SampleTimerTimer(nullptr);
        EXPECT_EQ(panel->ChannelForm(1)->ValueLabel()->text(), c.Shown);
        // If the adjustments of channel 2 reached channel 1 as well, an offset of -50 would show
        // here as -0.050V.
        EXPECT_EQ(panel->ChannelForm(0)->ValueLabel()->text(), "0.000V");  // its own adjustments
    }
}

TEST_F(AdcPanelTest, RunChecksFactorThenOffsetOfEverySubFormInOrder) {
    struct Entry {
        // Counts from 0 as ChannelForm() does, so 2 and 3 are hidden in the two-channel variant
        // used here.
        int SubForm;  // 0..3
        const char* Factor;
        const char* Offset;  // typed; not clamped before the field loses the focus
    };
    struct Case {
        const char* Name;
        std::vector<Entry> Entries;
        const char* Message;  // null: runs
        int FocusSubForm;
        // Null where the test makes no claim about the focus.
        const char* Focus;
    };
    // The row "first in sub-form order" settles how the checks are nested. Sub-form 0 has a bad
    // offset and sub-form 1 a bad factor, and the offset is reported: each sub-form is checked
    // completely before the next. Checking all factors first would report the factor instead.
    const Case cases[] = {
        {"limits pass", {{0, "0.01", "-50"}, {1, "2.00", "50"}}, nullptr, 0, nullptr},
        {"factor above", {{1, "2.001", "0"}}, "Factor allowed range is [0.01 .. 2.00].", 1, "FactorEdit"},
        {"factor below", {{0, "0.009", "0"}}, "Factor allowed range is [0.01 .. 2.00].", 0, "FactorEdit"},
        {"offset above", {{0, "1.00", "51"}}, "Offset allowed range is [-50 .. 50].", 0, "OffsetSpinEdit"},
        {"offset below", {{1, "1.00", "-51"}}, "Offset allowed range is [-50 .. 50].", 1, "OffsetSpinEdit"},
        {"first in sub-form order", {{0, "1.00", "60"}, {1, "3", "0"}}, "Offset allowed range is [-50 .. 50].", 0,
         "OffsetSpinEdit"},
        {"factor before offset", {{1, "0", "99"}}, "Factor allowed range is [0.01 .. 2.00].", 1, "FactorEdit"},
        {"hidden sub-forms count", {{3, "5", "0"}}, "Factor allowed range is [0.01 .. 2.00].", 3, "FactorEdit"},
        {"not a number", {{0, "one", "0"}}, "'one' is not a valid floating point value.", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so a box from the case before would spoil OneBox().
        FBoxes.clear();
        std::unique_ptr<TQBOXadcForm> panel = Row(10);
        for (const Entry& e : c.Entries) {
            panel->ChannelForm(e.SubForm)->FactorEdit()->setText(e.Factor);
            // Puts in raw text as if typed, so "51" stays out of range until Run looks at it.
            panel->ChannelForm(e.SubForm)->OffsetSpinEdit()->SetText(e.Offset);
        }
        // Clicks the button directly, since the Run() helper would fail in the cases where the
        // panel must refuse.
        Button(*panel, "RunStopButton")->click();
        EXPECT_EQ(panel->Running(), c.Message == nullptr);
        if (!c.Message) {
            EXPECT_TRUE(FBoxes.empty());
            continue;
        }
        ASSERT_TRUE(OneBox(c.Message));
        // The driver is opened before the adjustments are checked and a refused Run does not close
        // it.
        EXPECT_TRUE(I2CDriverInstance.IsOpen());  // the next Run finds it open
        EXPECT_EQ(Values(*panel), "N/A,N/A");
        if (c.Focus) {
            EXPECT_TRUE(HasFocus(*panel, c.Focus));
            // The four sub-forms have fields of the same names, so the name alone does not tell
            // which one has the focus; its ancestor does.
            EXPECT_TRUE(panel->ChannelForm(c.FocusSubForm)->isAncestorOf(panel->focusWidget()));
        }
    }
}

TEST_F(AdcPanelTest, UncheckedChannelShowsAndLogsNaWhileTheOthersGoOn) {
    platform::clock::FreezeForTesting(1075644185000LL);
    // Four different voltages, so that a value under the wrong channel would be noticed.
    const double inputs[4] = {1.0, 1.5, 2.0, 0.5};
    for (int ch = 0; ch < 4; ++ch) qboxemu_set_analog_input(ch, inputs[ch]);
    std::unique_ptr<TQBOXadcForm> panel = Row(11);
    Check(*panel, "LogToFileCheckBox")->setChecked(true);
    Run(*panel);
    panel->SampleTimerTimer(nullptr);
    panel->ChannelForm(1)->ChannelCheckBox()->setChecked(false);  // usable while running
    panel->SampleTimerTimer(nullptr);
    // "N/A" keeps the place of the unchecked channel. Without it the values of channels 3 and 4
    // would move one column to the left, in the log as well.
    EXPECT_EQ(Values(*panel), "1.000V,N/A,2.000V,0.500V");
    EXPECT_EQ(ReadFile(AdcLog), QByteArray("02/01/2004,14:03:05,1.000V,1.500V,2.000V,0.500V\r\n"
                                           "02/01/2004,14:03:05,1.000V,N/A,2.000V,0.500V\r\n"));

    // A one-channel variant logs one value per line.
    std::unique_ptr<TQBOXadcForm> one = Row(9);
    Check(*one, "LogToFileCheckBox")->setChecked(true);
    Run(*one);
    one->SampleTimerTimer(nullptr);
    // The two lines of the four-channel panel are still in the file, so only the last line is
    // compared.
    EXPECT_TRUE(ReadFile(AdcLog).endsWith("02/01/2004,14:03:05,1.000V\r\n"));
}

// Both files of the kit share one line count: after 9990 lines counted in
// the first, ten more lines are written in all, to either file.
TEST_F(AdcPanelTest, OneLineCountServesBothLogFiles) {
    QByteArray existing;
    for (int i = 0; i < 9990; ++i) existing += "01/01/2004,00:00:00,N/A\r\n";
    // Ten lines short of the limit of 10000. These lines enter the count because this is the file
    // the first panel logs to.
    WriteFile(AdcLog, existing);
    // If this line were counted too, only five lines could be added below instead of six.
    WriteFile(HiImLog, "01/01/2004,00:00:00,N/A\r\n");  // never counted
    {
        // This panel is destroyed before the next one is built. The count must outlive it, which
        // it does as a static member.
        std::unique_ptr<TQBOXadcForm> single = Row(10);
        Check(*single, "LogToFileCheckBox")->setChecked(true);
        Run(*single);
        // Brings the count from 9990 to 9994.
        for (int i = 0; i < 4; ++i) single->SampleTimerTimer(nullptr);
    }
    std::unique_ptr<TQBOXadcForm> high = Row(17);
    Check(*high, "LogToFileCheckBox")->setChecked(true);
    Run(*high);
    // Ten samples, but only 10000 - 9994 = 6 of them still find room in the log.
    for (int i = 0; i < 10; ++i) high->SampleTimerTimer(nullptr);
    EXPECT_EQ(LineCount(AdcLog), 9994);
    EXPECT_EQ(LineCount(HiImLog), 1 + 6);
    EXPECT_EQ(TQBOXadcForm::LogCounters.LogLineCount, 10000);
    // Samples go on being counted after the log is full: 4 + 10 = 14, of which ten were written.
    EXPECT_EQ(TQBOXadcForm::LogCounters.SampleCount, 14);
}

TEST_F(AdcPanelTest, DefaultRestoresTheVariantsChannelsOnlyAndWorksWhileRunning) {
    std::unique_ptr<TQBOXadcForm> panel = Row(10);
    // All four sub-forms get values away from the defaults, so that the two left alone can be told
    // from the two restored. They are within the limits, as Run would refuse them otherwise.
    for (int i = 0; i < 4; ++i) {
        panel->ChannelForm(i)->FactorEdit()->setText("1.5");
        panel->ChannelForm(i)->OffsetSpinEdit()->SetValue(20);
    }
    panel->ChannelForm(0)->ChannelCheckBox()->setChecked(false);
    Check(*panel, "LogToFileCheckBox")->setChecked(true);
    Run(*panel);
    // Locked along with the others although its channel is unchecked. Default still changes the
    // fields inside.
    EXPECT_FALSE(panel->ChannelForm(0)->AdjPanel()->isEnabled());
    ASSERT_TRUE(Button(*panel, "DefaultButton")->isEnabled());
    Button(*panel, "DefaultButton")->click();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(panel->ChannelForm(i)->FactorEdit()->text(), "1.00");
        EXPECT_EQ(panel->ChannelForm(i)->OffsetSpinEdit()->Value(), 0);
    }
    // The hidden sub-forms keep their values, and Run goes on checking those.
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(panel->ChannelForm(i)->FactorEdit()->text(), "1.5");
        EXPECT_EQ(panel->ChannelForm(i)->OffsetSpinEdit()->Value(), 20);
    }
    EXPECT_FALSE(panel->ChannelForm(0)->ChannelCheckBox()->isChecked());
    EXPECT_TRUE(Check(*panel, "LogToFileCheckBox")->isChecked());
    EXPECT_TRUE(panel->Running());
}

TEST_F(AdcPanelTest, StopClearsReleasesAndUnlocksTheAdjustments) {
    qboxemu_set_analog_input(0, 1.0);
    std::unique_ptr<TQBOXadcForm> panel = Row(10);
    Run(*panel);
    EXPECT_EQ(Button(*panel, "RunStopButton")->text(), "&Stop");
    // Hidden sub-forms are locked as well, since Run handles all four alike.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel->ChannelForm(i)->AdjPanel()->isEnabled()) << i;
    panel->SampleTimerTimer(nullptr);
    // Makes sure that values were on show, so that "N/A" after Stop is a real change.
    ASSERT_EQ(Values(*panel), "1.000V,0.000V");
    Button(*panel, "RunStopButton")->click();
    EXPECT_EQ(Button(*panel, "RunStopButton")->text(), "&Run");
    EXPECT_EQ(Values(*panel), "N/A,N/A");
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(panel->ChannelForm(i)->AdjPanel()->isEnabled()) << i;

    // With the board out, Run leaves the panel stopped and shows the label instead of a message
    // box. The next Run that succeeds hides it again.
    qboxemu_unplug();
    Button(*panel, "RunStopButton")->click();
    EXPECT_FALSE(panel->Running());
    EXPECT_FALSE(Label(*panel, "ConnectUSBLabel")->isHidden());
    qboxemu_insert_board(0);
    Run(*panel);
    EXPECT_TRUE(Label(*panel, "ConnectUSBLabel")->isHidden());
    EXPECT_TRUE(FBoxes.empty());
}

// The spinning bar turns in the high-impedance variants while they run and
// are shown; it keeps its last frame after Stop; other variants never show it.
TEST_F(AdcPanelTest, SpinningBarTurnsOnlyInTheHighImpedanceVariantsWhileRunning) {
    // The index is static, so it carries over from panel to panel and from test to test. It is set
    // to 0 so that the ticks below can be counted.
    TQBOXadcForm::SpinningBarIndex = 0;
    std::unique_ptr<TQBOXadcForm> high = Row(16);
    // The bar moves only in a visible panel, so without this the ticks below would change nothing.
    high->show();
    EXPECT_FALSE(high->SpinningBarTimer()->isActive());
    EXPECT_EQ(high->SpinningBarTimer()->interval(), 250);
    Run(*high);
    EXPECT_TRUE(high->SpinningBarTimer()->isActive());
    QLabel* bar = Label(*high, "SpinningBarImage");
    EXPECT_TRUE(bar->pixmap().isNull());
    std::vector<QImage> frames;
    // One tick more than a full turn: from index 0, nine ticks over eight frames end at 9 - 8 = 1,
    // and the ninth picture equals the first.
    for (int i = 0; i < 9; ++i) {
        high->SpinningBarTimerTimer(nullptr);
        frames.push_back(bar->pixmap().toImage());
    }
    EXPECT_EQ(TQBOXadcForm::SpinningBarIndex, 1);
    // Guards the comparison after it: if the picture never changed, first and ninth would be equal
    // as well.
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(frames[0], frames[8]);  // eight frames round
    EXPECT_EQ(bar->size(), QSize(11, 3));
    high->hide();
    high->SpinningBarTimerTimer(nullptr);  // not shown: nothing
    EXPECT_EQ(TQBOXadcForm::SpinningBarIndex, 1);
    high->show();
    Button(*high, "RunStopButton")->click();
    EXPECT_FALSE(high->SpinningBarTimer()->isActive());
    EXPECT_EQ(bar->pixmap().toImage(), frames[8]);

    std::unique_ptr<TQBOXadcForm> single = Row(11);
    single->show();
    Run(*single);
    EXPECT_FALSE(single->SpinningBarTimer()->isActive());
    EXPECT_TRUE(Label(*single, "SpinningBarImage")->pixmap().isNull());
}

TEST_F(AdcPanelTest, InformationShowsTheTextOfTheVariantsInputs) {
    for (const auto& [row, caption] : {std::pair{11, "Single-Ended information"}, std::pair{13, "Differential information"}}) {
        // The boxes of the first row would otherwise be counted with those of the second.
        FBoxes.clear();
        std::unique_ptr<TQBOXadcForm> panel = Row(row);
        Button(*panel, "InformationButton")->click();
        // ASSERT, because the next lines read element 0.
        ASSERT_EQ(FBoxes.size(), 1u);
        EXPECT_EQ(FBoxes[0].Caption, caption);
        const char* memo = row == 11 ? "SingleEndedButtonMemo" : "DifferentialButtonMemo";
        EXPECT_EQ(FBoxes[0].Text, Child<QPlainTextEdit>(*panel, memo)->toPlainText());
        // Two empty texts would also be equal, so the check above is not enough by itself.
        EXPECT_FALSE(FBoxes[0].Text.isEmpty());
    }
}

// A board or converter that does not answer mid-run: "N/A" shown and logged,
// no box, the panel runs on and recovers.
TEST_F(AdcPanelTest, NoAnswerMidRunShowsAndLogsNaAndThePanelRecovers) {
    const BoardFault faults[] = {faults::Unplugged, faults::Silent, faults::FailingReads, faults::AbsentConverter};
    platform::clock::FreezeForTesting(1075644185000LL);
    for (const BoardFault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        // Each fault starts from a fresh board, an empty log and counters at zero, so the whole
        // file can be compared with exactly four lines: one before the fault, two during it and
        // one after.
        qboxemu_reset();
        qboxemu_insert_board(0);
        qboxemu_set_differential_input(0, 1.0, 2.0);
        qboxemu_set_differential_input(1, -0.5, 2.0);
        QFile::remove(AdcLog);
        // The counters are static and would otherwise go on from the fault before.
        kits::SampleLogCounters::ResetAllForTesting();
        std::unique_ptr<TQBOXadcForm> panel = Row(13);
        Check(*panel, "LogToFileCheckBox")->setChecked(true);
        Run(*panel);
        // The callback reads the shown values at each stage, so the helper needs to know nothing
        // about this panel.
        const FaultRun run = SampleThrough(*panel, fault, [&] { return QString::fromStdString(Values(*panel)); });
        ASSERT_EQ(run.Before, "1.000V,-0.500V");
        ExpectNaThroughFault(run, "1.000V,-0.500V", "N/A,N/A");
        // The converter may have lost its bytes with the board: written again first.
        EXPECT_EQ(run.I2cAfter.rfind("S 68+ D6+ 04+ P S 69+ ", 0), 0u);
        EXPECT_EQ(ReadFile(AdcLog), QByteArray("02/01/2004,14:03:05,1.000V,-0.500V\r\n"
                                               "02/01/2004,14:03:05,N/A,N/A\r\n"
                                               "02/01/2004,14:03:05,N/A,N/A\r\n"
                                               "02/01/2004,14:03:05,1.000V,-0.500V\r\n"));
        EXPECT_TRUE(FBoxes.empty());
    }
}

// Each tool button of the converter kits docks its panel, measured after its
// variant set-up: the window takes the caption and fits the panel's height.
TEST_F(AdcPanelTest, ToolButtonsDockTheirPanelsAtTheVariantsSize) {
    struct Case {
        const char* ToolButton;
        const char* Caption;
        QSize Size;
    };
    const Case cases[] = {
        {"QBOXmax1236ToolButton", "QBOX-MAX1236", {648, 414}},
        {"QBOXadc1ToolButton", "12-bits, Single Ended ADC via QBOX", {410, 277}},
        {"QBOXadc2ToolButton", "2 Single Ended Channels, 12-bits, ADC via QBOX", {410, 277}},
        {"QBOXadc4ToolButton", "4 Single Ended Channels, 12-bits, ADC via QBOX", {410, 398}},
        {"QBOXadc1diffToolButton", "12-bits, Differential ADC via QBOX", {410, 277}},
        {"QBOXadc4diffToolButton", "2 Differential Channels, 12-bits, ADC via QBOX", {410, 277}},
        {"QBOXadc1hiImToolButton", "Measure voltage source with high impedance via QBOX", {410, 277}},
        {"QBOXadc2hiImToolButton", "Measure 2 voltage sources with high impedance via QBOX", {410, 277}},
    };
    // One window serves all cases, so each click also has to replace the panel docked by the case
    // before, including the change from 398 back to 277 pixels.
    TKitsMainForm window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ToolButton);
        Child<QToolButton>(window, c.ToolButton)->click();
        ASSERT_NE(window.KitForm(), nullptr);
        EXPECT_EQ(window.KitForm()->Caption(), c.Caption);
        EXPECT_EQ(window.windowTitle(), c.Caption);
        EXPECT_EQ(window.DockPanel()->size(), c.Size);
        // The window needs 113 pixels besides the docked panel: 277 + 113 = 390 for the small
        // variants and 398 + 113 = 511 for the four-channel one.
        EXPECT_EQ(window.ClientHeight(), c.Size.height() + 113);
    }
}

// The hidden forms built at start-up: the panel with its four channel forms,
// stopped, the shared driver closed, and a channel form of its own.
TEST_F(AdcPanelTest, StartUpBuildsTheHiddenPanelAndChannelForm) {
    std::vector<std::string> names;
    for (const kits::StartupForm& form : kits::StartupFormTable()) names.push_back(form.ClassName);
    // ASSERT, since entries 1 and 3 are read next. Their positions are part of what is tested, not
    // only their presence.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[1], "TQBOXadcForm");
    EXPECT_EQ(names[3], "TAdcChannelForm");
    // Create() hands over a plain pointer without a parent; the unique_ptr deletes the form at the
    // end of the test.
    std::unique_ptr<QWidget> panel(kits::StartupFormTable()[1].Create());
    std::unique_ptr<QWidget> channel(kits::StartupFormTable()[3].Create());
    auto* adc = dynamic_cast<TQBOXadcForm*>(panel.get());
    ASSERT_NE(adc, nullptr);
    ASSERT_NE(dynamic_cast<TAdcChannelForm*>(channel.get()), nullptr);
    // Before a Kits row chooses a variant the panel stands at four single-ended channels, so the
    // captions below are the plain ones.
    EXPECT_EQ(adc->Channels(), 4);
    EXPECT_FALSE(adc->Differential());
    EXPECT_FALSE(adc->isVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(adc->ChannelForm(i)->ChannelCheckBox()->text(), QStringLiteral("Channel %1").arg(i + 1));
        EXPECT_TRUE(adc->ChannelForm(i)->ChannelCheckBox()->isChecked());
        // Each sub-form must sit in the site of its own number: index 0 in AdcChannel1Panel, index
        // 3 in AdcChannel4Panel.
        EXPECT_EQ(adc->ChannelForm(i)->parentWidget()->objectName(), QStringLiteral("AdcChannel%1Panel").arg(i + 1));
    }
    EXPECT_TRUE(Radio(*adc, "DisplayVoltsRadioButton")->isChecked());
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
}

}  // namespace
