// The thermistor panels on the emulated converter: the set-up and the one
// read of four results, the mapping of channels to inputs, the readings that
// are no temperature, the three units, the Configure dialogs, the two
// variants, the log lines and a board that stops answering mid-run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "Hiddevice.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "Tqboxthrform.h"
#include "Tthrchannelsettingsform.h"
#include "Usbport.h"
#include "Widgets.h"

namespace {

const char* const ThrLog = "QBOX_THR.txt";
const char* const ValueLabels[] = {"Channel1ValueLabel", "Channel2ValueLabel", "Channel3ValueLabel",
                                   "Channel4ValueLabel"};
const char* const ConfigureButtons[] = {"Configure1Button", "Configure2Button", "Configure3Button",
                                        "Configure4Button"};

QString Deg(const char* number, char unit) {
    return QString::fromLatin1(number) + QChar(0xB0) + QLatin1Char(unit);
}

class ThermistorPanelTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        StartEmulator();
    }

    // A board at index 0; reads of a board that does not answer wait on the
    // emulator's clock, not in real time.
    static void StartEmulator() {
        qboxemu_reset();
        qboxemu_set_virtual_time(1);
        qboxemu_insert_board(0);
    }

    static void Run(TQBOXthrForm& panel) {
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
        qboxemu_clear_logs();
    }

    // The converter's results on inputs AIN0..AIN3: with its internal 4.096 V
    // reference one count is one millivolt.
    static void SetRaw(int ain0, int ain1, int ain2, int ain3) {
        const int raw[] = {ain0, ain1, ain2, ain3};
        for (int input = 0; input < 4; ++input) qboxemu_set_analog_input(input, raw[input] / 1000.0);
    }

    static QString Value(const TQBOXthrForm& panel, int channel) {
        return Label(panel, ValueLabels[channel - 1])->text();
    }

    // Runs act on the settings dialog the next modal run opens; the dialog is
    // cancelled afterwards unless act closed it.
    static void OnNextDialog(std::function<void(TThrChannelSettingsForm&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TThrChannelSettingsForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
    }
};

TEST_F(ThermistorPanelTest, NewPanelIsStoppedWithItsBuiltInSettings) {
    ASSERT_NE(I2CDriver::GetDriver(), nullptr);
    ASSERT_TRUE(I2CDriverInstance.IsOpen());
    TQBOXthrForm panel(nullptr);
    EXPECT_FALSE(I2CDriverInstance.IsOpen());  // the constructor released the board
    EXPECT_EQ(panel.Caption(), "QBOXthrForm");
    EXPECT_EQ(panel.size(), QSize(455, 394));
    EXPECT_EQ(panel.Channels(), 4);
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(panel.Timer()->interval(), 2000);
    EXPECT_TRUE(panel.Timer()->isActive());
    EXPECT_TRUE(Radio(panel, "FahrenheitRadioButton")->isChecked());
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Check(panel, "LogToFileCheckBox")->text(), "&Log to file: QBOX_THR.txt");
    EXPECT_FALSE(Check(panel, "LogToFileCheckBox")->isChecked());
    EXPECT_EQ(Spin(panel, "LogIntervalCSpinEdit")->MinValue(), 1);
    EXPECT_EQ(Spin(panel, "LogIntervalCSpinEdit")->MaxValue(), 300);
    EXPECT_EQ(Spin(panel, "LogIntervalCSpinEdit")->Value(), 1);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Check(panel, ("Channel" + std::to_string(n) + "CheckBox").c_str())->isChecked());
        EXPECT_EQ(Value(panel, n), "N/A");
        EXPECT_TRUE(Button(panel, ConfigureButtons[n - 1])->isEnabled());
        const ThrValues& t = panel.Thermistor(n - 1);
        EXPECT_EQ(t.Vref, 5000.0);
        EXPECT_EQ(t.Rref, 10000.0);
        EXPECT_EQ(t.C, 8.76741e-08);
    }
    EXPECT_FALSE(Label(panel, "Image1")->pixmap().isNull());

    Button(panel, "InformationButton")->click();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, "Thermistor information");
    EXPECT_TRUE(FBoxes[0].Text.contains("NTC"));
    EXPECT_TRUE(FBoxes[0].Text.contains("PTC"));
}

struct VariantCase {
    int Channels;
    const char* Caption;
    int VisibleChannels;
    int ControlsTop;
    int Height;
};

TEST_F(ThermistorPanelTest, VariantSetsCaptionChannelsAndRemovesTheLowerRow) {
    const VariantCase cases[] = {
        {1, "Thermistor temperature via QBOX", 1, 135, 281},
        {2, "2 thermistors temperature via QBOX", 2, 135, 281},
        {4, "4 thermistors temperature via QBOX", 4, 248, 394},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.Channels);
        TQBOXthrForm panel(nullptr);
        panel.SetVariant(c.Channels);
        EXPECT_EQ(panel.Channels(), c.Channels);
        EXPECT_EQ(panel.Caption(), c.Caption);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(Child<QWidget>(panel, ("ThrChannel" + std::to_string(n) + "Panel").c_str())->isHidden(),
                      n > c.VisibleChannels)
                << n;
        EXPECT_EQ(Child<QWidget>(panel, "ControlsPanel")->y(), c.ControlsTop);
        EXPECT_EQ(panel.ClientWidth(), 455);
        EXPECT_EQ(panel.ClientHeight(), c.Height);
        // Everything shown lies inside the form.
        for (QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden()) continue;
            EXPECT_TRUE(panel.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

TEST_F(ThermistorPanelTest, RunSetsUpTheConverterAndEachTickReadsFourResultsInOneRead) {
    SetRaw(0x123, 0x456, 0x789, 0xABC);
    TQBOXthrForm panel(nullptr);
    Button(panel, "RunStopButton")->click();
    ASSERT_TRUE(panel.Running());
    EXPECT_EQ(TakeI2cLog(), "S 68+ D2+ 07+ P");
    EXPECT_EQ(qboxemu_max1236_setup(), 0xD2);
    EXPECT_EQ(qboxemu_max1236_config(), 0x07);
    // Every byte acknowledged by the host, the last one included; the chip
    // sends the high nibble set.
    for (int tick = 0; tick < 2; ++tick) {
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(TakeI2cLog(), "S 69+ rF1+ r23+ rF4+ r56+ rF7+ r89+ rFA+ rBC+ P");
    }
}

struct ShownCase {
    int Raw;
    const char16_t* Fahrenheit;
    const char16_t* Centigrade;
    const char16_t* Kelvin;
};

TEST_F(ThermistorPanelTest, ReadingsInTheThreeUnitsAndReadingsThatAreNoTemperature) {
    const ShownCase cases[] = {
        {2500, u"77.02°F", u"25.01°C", u"298.16°K"},     // 2500.6105 mV, 298.1608 K
        {4095, u"146.03°F", u"63.35°C", u"336.50°K"},    // full scale 4096 mV, below Vref
        {5, u"-118.08°F", u"-83.38°C", u"189.77°K"},     // 5.0012 mV
        {4, u"N/A", u"N/A", u"N/A"},                     // below 5 counts: an open thermistor
        {3, u"N/A", u"N/A", u"N/A"},
        {2, u"N/A", u"N/A", u"N/A"},
        {1, u"N/A", u"N/A", u"N/A"},
        {0, u"N/A", u"N/A", u"N/A"},
    };
    TQBOXthrForm panel(nullptr);
    Run(panel);
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.Raw);
        SetRaw(c.Raw, c.Raw, c.Raw, c.Raw);
        Radio(panel, "FahrenheitRadioButton")->setChecked(true);
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(Value(panel, 1), QString::fromUtf16(c.Fahrenheit));
        EXPECT_EQ(Value(panel, 4), QString::fromUtf16(c.Fahrenheit));
        // A unit chosen shows at the next tick, not at once.
        Radio(panel, "CentigradeRadioButton")->setChecked(true);
        EXPECT_EQ(Value(panel, 1), QString::fromUtf16(c.Fahrenheit));
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(Value(panel, 1), QString::fromUtf16(c.Centigrade));
        Radio(panel, "KelvinRadioButton")->setChecked(true);
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(Value(panel, 1), QString::fromUtf16(c.Kelvin));
    }
}

TEST_F(ThermistorPanelTest, ChannelNShowsInputAin4MinusN) {
    SetRaw(4, 5, 4095, 2500);
    TQBOXthrForm panel(nullptr);
    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    Run(panel);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), Deg("25.01", 'C'));   // AIN3
    EXPECT_EQ(Value(panel, 2), Deg("63.35", 'C'));   // AIN2
    EXPECT_EQ(Value(panel, 3), Deg("-83.38", 'C'));  // AIN1
    EXPECT_EQ(Value(panel, 4), "N/A");               // AIN0

    // Each input is converted with its own settings.
    panel.Thermistor(1).Vref = 4.0;  // AIN1's 5 counts are now above its Vref
    panel.Thermistor(2).Rref = 5000;
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), Deg("25.01", 'C'));
    EXPECT_NE(Value(panel, 2), Deg("63.35", 'C'));
    EXPECT_EQ(Value(panel, 3), "N/A");
}

TEST_F(ThermistorPanelTest, ReadingsAtOrAboveALoweredVrefShowNa) {
    TQBOXthrForm panel(nullptr);
    panel.Thermistor(3).Vref = 4000;  // channel 1
    Radio(panel, "KelvinRadioButton")->setChecked(true);
    Run(panel);
    const struct {
        int Raw;
        bool Shown;
    } cases[] = {{3998, true}, {3999, true}, {4000, false}, {4001, false}, {4095, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Raw);
        SetRaw(c.Raw, c.Raw, c.Raw, c.Raw);
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(Value(panel, 1) != "N/A", c.Shown) << Value(panel, 1).toStdString();
        EXPECT_NE(Value(panel, 2), "N/A");  // the default 5000 mV still converts it
    }
    SetRaw(3999, 3999, 3999, 3999);  // 3999.9766 mV: R = 0.0586 ohm
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), Deg("2160.00", 'K'));
}

// The emulated kit: a thermistor in its divider on each input, seen through
// the default settings, reads back the temperature it was set to.
TEST_F(ThermistorPanelTest, ThermistorSetOnAnInputReadsBackOnItsChannel) {
    TQBOXthrForm panel(nullptr);
    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    qboxemu_set_thermistor_celsius(3, 25.0);
    Run(panel);
    panel.SampleTimerTimer(nullptr);
    EXPECT_TRUE(Value(panel, 1).startsWith("25.0")) << Value(panel, 1).toStdString();
    EXPECT_TRUE(Value(panel, 1).endsWith(Deg("", 'C')));

    const double celsius[] = {-20.0, 0.0, 37.5, 60.0};  // AIN0..AIN3
    for (int input = 0; input < 4; ++input) qboxemu_set_thermistor_celsius(input, celsius[input]);
    panel.SampleTimerTimer(nullptr);
    for (int input = 0; input < 4; ++input) {
        SCOPED_TRACE(input);
        const QString shown = Value(panel, 4 - input);
        ASSERT_TRUE(shown.endsWith(Deg("", 'C'))) << shown.toStdString();
        // One count is about 0.03 C here (0.1 C at -20 C).
        EXPECT_NEAR(shown.chopped(2).toDouble(), celsius[input], 0.15);
    }

    // A missing thermistor leaves its input at 0 V: no temperature.
    qboxemu_set_thermistor_ohms(3, INFINITY);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), "N/A");
    // A 10 kOhm thermistor halves the divider: 2500 mV, 25.01 C.
    qboxemu_set_thermistor_ohms(3, 10000);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), Deg("25.01", 'C'));

    // Settable voltages put back in place of the dividers: only AIN3 has one.
    qboxemu_set_analog_input(3, 2.5);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(Value(panel, 1), Deg("25.01", 'C'));
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(Value(panel, n), "N/A") << n;
}

TEST_F(ThermistorPanelTest, ConfigureNEditsTheSettingsOfTheInputItsChannelShows) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        TQBOXthrForm panel(nullptr);
        const int index = 4 - n;
        panel.Thermistor(index).Rref = 4700;
        QWidget* owner = nullptr;
        QString shownRref;
        OnNextDialog([&](TThrChannelSettingsForm& dialog) {
            owner = dialog.parentWidget();
            shownRref = Child<QLineEdit>(dialog, "RrefEdit")->text();
            Child<QLineEdit>(dialog, "VrefEdit")->setText("4000");
            Child<QPushButton>(dialog, "OKButton")->click();
        });
        Button(panel, ConfigureButtons[n - 1])->click();
        EXPECT_EQ(owner, &panel);
        EXPECT_EQ(shownRref, "4700");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(panel.Thermistor(i).Vref, i == index ? 4000.0 : 5000.0) << i;

        // The next reading uses the new settings: 4000 counts are at its Vref.
        SetRaw(4000, 4000, 4000, 4000);
        Run(panel);
        panel.SampleTimerTimer(nullptr);
        for (int m = 1; m <= 4; ++m) EXPECT_EQ(Value(panel, m) == "N/A", m == n) << m;
    }

    // Cancel keeps the settings.
    TQBOXthrForm panel(nullptr);
    OnNextDialog([](TThrChannelSettingsForm& dialog) {
        Child<QLineEdit>(dialog, "VrefEdit")->setText("4000");
        Child<QPushButton>(dialog, "CancelButton")->click();
    });
    Button(panel, "Configure1Button")->click();
    EXPECT_EQ(panel.Thermistor(3).Vref, 5000.0);
}

TEST_F(ThermistorPanelTest, ConfigureButtonsAreEnabledExactlyWhileStopped) {
    SetRaw(2500, 2500, 2500, 2500);
    TQBOXthrForm panel(nullptr);
    Run(panel);
    panel.SampleTimerTimer(nullptr);
    for (const char* b : ConfigureButtons) EXPECT_FALSE(Button(panel, b)->isEnabled()) << b;
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");

    Button(panel, "RunStopButton")->click();  // Stop
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Value(panel, n), "N/A") << n;
    for (const char* b : ConfigureButtons) EXPECT_TRUE(Button(panel, b)->isEnabled()) << b;

    // Run with the board absent: cleared, still stopped, Configure still enabled.
    Run(panel);
    panel.SampleTimerTimer(nullptr);
    ASSERT_NE(Value(panel, 1), "N/A");
    Button(panel, "RunStopButton")->click();
    qboxemu_unplug();
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Value(panel, n), "N/A") << n;
    for (const char* b : ConfigureButtons) EXPECT_TRUE(Button(panel, b)->isEnabled()) << b;
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(ThermistorPanelTest, LogLinesHoldTheVariantsChannelsInChannelOrder) {
    platform::clock::FreezeForTesting(1075644185000LL);
    SetRaw(4095, 5, 2, 2500);
    {
        TQBOXthrForm four(nullptr);
        four.SetVariant(4);
        Radio(four, "CentigradeRadioButton")->setChecked(true);
        Check(four, "Channel2CheckBox")->setChecked(false);  // read all the same, shown and logged "N/A"
        Check(four, "LogToFileCheckBox")->setChecked(true);
        Run(four);
        four.SampleTimerTimer(nullptr);
        EXPECT_EQ(TakeI2cLog().substr(0, 7), "S 69+ r");
        EXPECT_EQ(Value(four, 2), "N/A");
    }
    {
        TQBOXthrForm one(nullptr);
        one.SetVariant(1);
        Check(one, "LogToFileCheckBox")->setChecked(true);
        Run(one);
        one.SampleTimerTimer(nullptr);
        EXPECT_EQ(Value(one, 3), Deg("-118.08", 'F'));  // a hidden channel's label is set too
    }
    EXPECT_EQ(ReadFile(ThrLog), QByteArray("02/01/2004,14:03:05,25.01\xB0" "C,N/A,-83.38\xB0" "C,63.35\xB0" "C\r\n"
                                           "02/01/2004,14:03:05,77.02\xB0" "F\r\n"));
}

// Faults mid-run: each sample that the board or the converter does not answer
// shows and logs "N/A" with no box, the panel keeps running, and once the
// fault ends the next samples show temperatures again, the converter set up
// anew first.
const BoardFault Faults[] = {faults::Unplugged, faults::Silent, faults::FailingReads, faults::AbsentConverter};

TEST_F(ThermistorPanelTest, NoAnswerShowsAndLogsNaAndThePanelRecovers) {
    platform::clock::FreezeForTesting(1075644185000LL);
    for (const BoardFault& fault : Faults) {
        SCOPED_TRACE(fault.Name);
        StartEmulator();
        qboxemu_set_thermistor_celsius(3, 25.0);
        QFile::remove(ThrLog);
        kits::SampleLogCounters::ResetAllForTesting();
        TQBOXthrForm panel(nullptr);
        panel.SetVariant(1);
        Radio(panel, "CentigradeRadioButton")->setChecked(true);
        Check(panel, "LogToFileCheckBox")->setChecked(true);
        Run(panel);
        const FaultRun run = SampleThrough(panel, fault, [&] { return Value(panel, 1); });
        ASSERT_EQ(run.Before, Deg("25.01", 'C'));
        ExpectNaThroughFault(run, Deg("25.01", 'C'));
        EXPECT_EQ(run.ConnectShownInFault, std::string(fault.Name) == "unplugged");
        EXPECT_EQ(run.I2cAfter.substr(0, 16), "S 68+ D2+ 07+ P ");
        EXPECT_FALSE(run.ConnectShownAfter);
        panel.SampleTimerTimer(nullptr);
        EXPECT_EQ(TakeI2cLog().substr(0, 6), "S 69+ ");  // set up once again, then only reads
        EXPECT_EQ(ReadFile(ThrLog), QByteArray("02/01/2004,14:03:05,25.01\xB0" "C\r\n"
                                               "02/01/2004,14:03:05,N/A\r\n"
                                               "02/01/2004,14:03:05,N/A\r\n"
                                               "02/01/2004,14:03:05,25.01\xB0" "C\r\n"
                                               "02/01/2004,14:03:05,25.01\xB0" "C\r\n"));
        EXPECT_TRUE(FBoxes.empty());
    }
}

// What a fault costs a tick, counted: on a silent board a sample makes its 65
// line reads (the address acknowledge and 64 data bits), each one bounded
// wait, and no more; once the pulled-out board is closed a tick sends nothing
// and waits for nothing.
TEST_F(ThermistorPanelTest, FaultyTicksCostNoMoreThanTheSamplesOwnReads) {
    TQBOXthrForm panel(nullptr);
    Run(panel);
    const HidDevice& device = I2CDriverInstance.GetPort()->Device;
    qboxemu_set_silent(1);
    const std::uint32_t before = device.UnansweredReads;
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(device.UnansweredReads - before, 65u);
    qboxemu_set_silent(0);

    qboxemu_unplug();
    panel.SampleTimerTimer(nullptr);  // finds the board gone
    panel.SampleTimerTimer(nullptr);
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_input_report_count(), 0u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Value(panel, n), "N/A") << n;
}

}  // namespace
