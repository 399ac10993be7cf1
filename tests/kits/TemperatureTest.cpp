// The temperature panels on the emulated board: the exchange with the
// thermometer chips, decoding and display, Stop, the four channels, and what
// the panels write to the shared log. The chips take their conversion time on
// the emulator's virtual clock, so a sample shows the conversion that the
// sample before started.
#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <memory>

#include "Clock.h"
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "SpinEdit.h"
#include "Thelpaboutform.h"
#include "Thermometer.h"
#include "Tqbox1tform.h"
#include "Tqbox4tform.h"
#include "Usbport.h"

namespace {

// A relative name, so the file lies in the current directory. Both panel classes write to it, and
// the tests read, seed, remove and block it under this one name.
const char* const TemperatureLog = "QBOX_Temperature.txt";

class TemperatureTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        PowerUp();
    }

    // The board and its chips from power-up on, on the virtual clock.
    static void PowerUp() {
        qboxemu_reset();
        qboxemu_set_virtual_time(1);
        qboxemu_insert_board(0);
    }

    // Starts a stopped panel through its button. The button toggles, so calling this on a running
    // panel would stop it and fail the assertion. That assertion leaves only this helper, and the
    // calling test goes on.
    template <class Panel>
    static void Run(Panel& panel) {
        Button(panel, "RunStopButton")->click();
        ASSERT_TRUE(panel.Running());
        // Drops the traffic of the start itself, so the bus log and report counts checked
        // afterwards belong to the samples alone.
        qboxemu_clear_logs();
    }

    // One tick of the panel's sample timer, then its sample period on the
    // emulator clock until the next one.
    template <class Panel>
    static void Sample(Panel& panel) {
        panel.SampleTimerTimer(nullptr);
        qboxemu_advance_us(Panel::SampleInterval * 1000LL);
    }

    // Run and the first sample after power-up, which reads the chips'
    // power-up register ("N/A"); from then on a sample shows what was
    // measured at the one before.
    template <class Panel>
    static void RunPastPowerUp(Panel& panel) {
        Run(panel);
        Sample(panel);
        qboxemu_clear_logs();
    }

    // Counts line endings, so a last line without its CR LF would not be counted.
    static int LineCount(const char* name) { return ReadFile(name).count("\r\n"); }
};

TEST_F(TemperatureTest, PanelsStartStoppedWithTheirBuiltInSettings) {
    TQBOX1tForm one(nullptr);
    TQBOX4tForm four(nullptr);
    EXPECT_TRUE(Radio(one, "FahrenheitRadioButton")->isChecked());
    EXPECT_TRUE(Radio(four, "FahrenheitRadioButton")->isChecked());
    EXPECT_EQ(Label(one, "TemperatureLabel")->text(), "N/A");
    EXPECT_EQ(Check(one, "LogToFileCheckBox")->text(), "&Log to file: QBOX_Temperature.txt");
    EXPECT_EQ(Check(four, "LogToFileCheckBox")->text(), "&Log to file: QBOX_Temperature.txt");
    EXPECT_FALSE(Check(one, "LogToFileCheckBox")->isChecked());
    EXPECT_EQ(Spin(one, "LogIntervalCSpinEdit")->MinValue(), 1);
    EXPECT_EQ(Spin(one, "LogIntervalCSpinEdit")->MaxValue(), 300);
    EXPECT_EQ(Spin(one, "LogIntervalCSpinEdit")->Value(), 1);
    EXPECT_EQ(Spin(four, "LogIntervalCSpinEdit")->MinValue(), 6);
    EXPECT_EQ(Spin(four, "LogIntervalCSpinEdit")->MaxValue(), 300);
    EXPECT_EQ(Spin(four, "LogIntervalCSpinEdit")->Value(), 6);
    for (QCheckBox* box : {Check(four, "Channel1CheckBox"), Check(four, "Channel2CheckBox"), Check(four, "Channel3CheckBox"),
                           Check(four, "Channel4CheckBox")})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(Label(one, "Image1")->pixmap().isNull());
    EXPECT_FALSE(Label(four, "Image1")->pixmap().isNull());
}

TEST_F(TemperatureTest, TickReadsTheChipAtPinAddress7AndShowsTheUnitChosen) {
    qboxemu_set_temperature(7, 25.5);
    qboxemu_set_temperature(0, 60.0);
    TQBOX1tForm panel(nullptr);
    RunPastPowerUp(panel);
    Sample(panel);
    EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QStringLiteral(u"77.90°F"));
    EXPECT_EQ(TakeI2cLog(), "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P");
    EXPECT_EQ(qboxemu_conversion_count(7), 2);

    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    Sample(panel);
    EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QStringLiteral(u"25.50°C"));
}

// The chip needs its conversion time from power-up on: the first sample reads
// the power-up register and shows and logs "N/A"; every later one shows the
// conversion that the sample before started, a sample period earlier.
TEST_F(TemperatureTest, FirstSampleAfterPowerUpIsNaAndEachLaterOneShowsTheSampleBefore) {
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC
    TQBOX1tForm panel(nullptr);
    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    Run(panel);
    const char16_t* const shown[] = {u"N/A", u"20.00°C", u"21.50°C", u"23.00°C"};
    const double measured[] = {20.0, 21.5, 23.0, 30.0};
    for (int i = 0; i < 4; ++i) {
        qboxemu_set_temperature(7, measured[i]);
        Sample(panel);
        EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QString::fromUtf16(shown[i])) << "sample " << i;
        if (i == 0) {
            EXPECT_EQ(TakeI2cLog(), "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ rC4+ r00- P") << "the power-up register";
        }
    }
    EXPECT_EQ(qboxemu_conversion_count(7), 4);
    EXPECT_EQ(ReadFile(TemperatureLog), QByteArray("02/01/2004,14:03:05,N/A\r\n"
                                                   "02/01/2004,14:03:05,20.00\xB0" "C\r\n"
                                                   "02/01/2004,14:03:05,21.50\xB0" "C\r\n"
                                                   "02/01/2004,14:03:05,23.00\xB0" "C\r\n"));

    // Stop and Run again do not power the chip down: the next sample shows
    // the conversion of the last one.
    Button(panel, "RunStopButton")->click();
    Run(panel);
    Sample(panel);
    EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QStringLiteral(u"30.00°C"));
}

// The wire cost of one sample: every line change one output report. The first
// sample after Run also sets the line levels the port does not know yet.
TEST_F(TemperatureTest, OneSensorSampleSends192OutputReportsAfterRunAnd191Later) {
    TQBOX1tForm panel(nullptr);
    Run(panel);
    Sample(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 192u);
    qboxemu_clear_logs();
    Sample(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 191u);
    EXPECT_EQ(qboxemu_i2c_event_count(), 12u);  // S 9E EE P S 9E AA Sr 9F r r P
}

// One raw reading and the text expected for it in each unit. The two bytes go to the emulated chip
// unchanged, which also allows readings outside the displayed range and bits that should be
// ignored.
struct DisplayCase {
    unsigned char Msb, Lsb;
    const char16_t* Centigrade;
    // Null skips the Fahrenheit check. That is used for 25.125°C, whose Fahrenheit value, 77.225,
    // again falls halfway between two displayed values.
    const char16_t* Fahrenheit;
};

TEST_F(TemperatureTest, DisplayRangeIsZeroTo150DegreesCelsius) {
    const DisplayCase cases[] = {
        {0xC8, 0x00, u"N/A", u"N/A"},            // 200
        {0xC9, 0x00, u"N/A", u"N/A"},            // -55: the turning point is 201
        {0x96, 0x00, u"150.00°C", u"302.00°F"},  // exactly 150
        {0x96, 0x08, u"N/A", u"N/A"},            // 150.03125
        {0x00, 0x00, u"0.00°C", u"32.00°F"},
        {0xFF, 0xF8, u"N/A", u"N/A"},            // -0.03125
        {0x19, 0x20, u"25.13°C", nullptr},       // 25.125 rounds half away from zero
        {0x19, 0x87, u"25.50°C", u"77.90°F"},    // bits 2..0 are ignored
    };
    TQBOX1tForm panel(nullptr);
    Run(panel);
    for (const DisplayCase& c : cases) {
        qboxemu_set_temperature_raw(7, c.Msb, c.Lsb);
        Sample(panel);  // converts the new value
        if (c.Fahrenheit) {
            Radio(panel, "FahrenheitRadioButton")->setChecked(true);
            Sample(panel);
            EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QString::fromUtf16(c.Fahrenheit))
                << std::hex << int(c.Msb) << " " << int(c.Lsb);
        }
        Radio(panel, "CentigradeRadioButton")->setChecked(true);
        Sample(panel);
        EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QString::fromUtf16(c.Centigrade))
            << std::hex << int(c.Msb) << " " << int(c.Lsb);
    }
}

// Tests the decoder directly, without panel or board, and so also reaches values the display
// replaces by "N/A". A high byte from 201 up stands for itself minus 256: 0xE6 is 230 - 256 = -26,
// and 0xF0 adds 240/256 = 0.9375, giving -25.0625. Such binary fractions are exact in a double, so
// plain equality is enough.
TEST(ThermometerDecoding, NegativeValuesAndFractions) {
    EXPECT_EQ(kits::DecodeTemperature(0x19, 0x80), 25.5);
    EXPECT_EQ(kits::DecodeTemperature(0xFF, 0xF8), -0.03125);
    EXPECT_EQ(kits::DecodeTemperature(0xE6, 0xF0), -25.0625);
    EXPECT_EQ(kits::DecodeTemperature(0xC8, 0x00), 200.0);
    EXPECT_EQ(kits::DecodeTemperature(0xC9, 0x00), -55.0);
}

TEST_F(TemperatureTest, StopShowsNaAndClosesTheBoard) {
    TQBOX4tForm four(nullptr);
    RunPastPowerUp(four);
    Sample(four);
    ASSERT_NE(Label(four, "Temperature3Label")->text(), "N/A");
    Button(four, "RunStopButton")->click();
    for (QLabel* label : {Label(four, "Temperature1Label"), Label(four, "Temperature2Label"), Label(four, "Temperature3Label"),
                          Label(four, "Temperature4Label")})
        EXPECT_EQ(label->text(), "N/A");
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    TQBOX1tForm one(nullptr);
    RunPastPowerUp(one);
    Sample(one);
    ASSERT_NE(Label(one, "TemperatureLabel")->text(), "N/A");
    Button(one, "RunStopButton")->click();
    EXPECT_EQ(Label(one, "TemperatureLabel")->text(), "N/A");
    EXPECT_EQ(Button(one, "RunStopButton")->text(), "&Run");
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

TEST_F(TemperatureTest, FourSensorPanelReadsPinAddresses0To3AndHonoursItsChannelBoxes) {
    const double celsius[] = {10.0, 20.5, 30.25, 40.0};
    for (int pin = 0; pin < 4; ++pin) qboxemu_set_temperature(pin, celsius[pin]);
    qboxemu_set_temperature(7, 99.0);
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC

    TQBOX4tForm panel(nullptr);
    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    Run(panel);
    Sample(panel);  // the power-up registers, logged
    for (const char* label : {"Temperature1Label", "Temperature2Label", "Temperature3Label", "Temperature4Label"})
        EXPECT_EQ(Label(panel, label)->text(), "N/A") << label;
    qboxemu_clear_logs();
    Sample(panel);
    EXPECT_EQ(Label(panel, "Temperature1Label")->text(), QStringLiteral(u"10.00°C"));
    EXPECT_EQ(Label(panel, "Temperature2Label")->text(), QStringLiteral(u"20.50°C"));
    EXPECT_EQ(Label(panel, "Temperature3Label")->text(), QStringLiteral(u"30.25°C"));
    EXPECT_EQ(Label(panel, "Temperature4Label")->text(), QStringLiteral(u"40.00°C"));
    EXPECT_EQ(TakeI2cLog(),
              "S 90+ EE+ P S 90+ AA+ Sr 91+ r0A+ r00- P "
              "S 92+ EE+ P S 92+ AA+ Sr 93+ r14+ r80- P "
              "S 94+ EE+ P S 94+ AA+ Sr 95+ r1E+ r40- P "
              "S 96+ EE+ P S 96+ AA+ Sr 97+ r28+ r00- P");

    // A cleared box: its channel shows and logs "N/A" (its chip is still
    // read); the other channels go on.
    Check(panel, "Channel2CheckBox")->setChecked(false);
    qboxemu_set_temperature(3, 41.0);
    Sample(panel);
    EXPECT_EQ(Label(panel, "Temperature2Label")->text(), "N/A");
    EXPECT_EQ(Label(panel, "Temperature4Label")->text(), QStringLiteral(u"40.00°C")) << "measured a sample before";
    for (int i = 0; i < 5; ++i) Sample(panel);  // interval 6: the 7th sample logs
    EXPECT_EQ(Label(panel, "Temperature2Label")->text(), "N/A");
    EXPECT_EQ(Label(panel, "Temperature4Label")->text(), QStringLiteral(u"41.00°C"));
    EXPECT_EQ(qboxemu_conversion_count(1), 8);
    EXPECT_EQ(ReadFile(TemperatureLog),
              QByteArray("02/01/2004,14:03:05,N/A,N/A,N/A,N/A\r\n"
                         "02/01/2004,14:03:05,10.00\xB0" "C,N/A,30.25\xB0" "C,41.00\xB0" "C\r\n"));
}

TEST_F(TemperatureTest, BothPanelsShareTheLogFileWithTheirOwnCounters) {
    platform::clock::FreezeForTesting(1075644185000LL);
    qboxemu_set_temperature(7, 25.5);
    TQBOX1tForm one(nullptr);
    Radio(one, "CentigradeRadioButton")->setChecked(true);
    Check(one, "LogToFileCheckBox")->setChecked(true);
    Run(one);
    Sample(one);
    Sample(one);
    EXPECT_EQ(ReadFile(TemperatureLog), QByteArray("02/01/2004,14:03:05,N/A\r\n"
                                                   "02/01/2004,14:03:05,25.50\xB0" "C\r\n"));

    TQBOX4tForm four(nullptr);  // closes the board of the one-sensor panel
    Check(four, "LogToFileCheckBox")->setChecked(true);
    Run(four);
    Sample(four);
    EXPECT_EQ(TQBOX1tForm::LogCounters.LogLineCount, 2);
    EXPECT_EQ(TQBOX4tForm::LogCounters.LogLineCount, 3);  // counted the 1-sensor lines
    EXPECT_EQ(TQBOX4tForm::LogCounters.SampleCount, 1);
    EXPECT_EQ(TQBOX1tForm::LogCounters.SampleCount, 2);
    const QList<QByteArray> lines = ReadFile(TemperatureLog).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "02/01/2004,14:03:05,N/A,N/A,N/A,N/A\r");  // date, time and four values
}

TEST_F(TemperatureTest, EachClassStopsAt10000LinesByItsOwnCount) {
    QByteArray existing;
    for (int i = 0; i < 9999; ++i) existing += "01/01/2004,00:00:00,N/A\r\n";
    WriteFile(TemperatureLog, existing);

    TQBOX4tForm four(nullptr);
    Run(four);
    Sample(four);  // logging off: the class counts 9999 lines
    EXPECT_EQ(TQBOX4tForm::LogCounters.LogLineCount, 9999);
    Button(four, "RunStopButton")->click();

    TQBOX1tForm one(nullptr);
    Check(one, "LogToFileCheckBox")->setChecked(true);
    Run(one);
    Sample(one);  // 9999 counted: one more line
    Sample(one);  // 10000: none
    EXPECT_EQ(LineCount(TemperatureLog), 10000);
    Button(one, "RunStopButton")->click();

    Check(four, "LogToFileCheckBox")->setChecked(true);
    Run(four);
    for (int i = 0; i < 6; ++i) Sample(four);  // samples 1..6: sample 6 logs
    EXPECT_EQ(LineCount(TemperatureLog), 10001);
    EXPECT_EQ(TQBOX4tForm::LogCounters.LogLineCount, 10000);
    for (int i = 0; i < 6; ++i) Sample(four);
    EXPECT_EQ(LineCount(TemperatureLog), 10001);
}

TEST_F(TemperatureTest, IntervalPhaseContinuesAcrossStopRunAndNewPanels) {
    auto first = std::make_unique<TQBOX1tForm>(nullptr);
    Check(*first, "LogToFileCheckBox")->setChecked(true);
    Spin(*first, "LogIntervalCSpinEdit")->SetValue(2);
    Run(*first);
    for (int i = 0; i < 3; ++i) Sample(*first);  // samples 0, 1, 2: 0 and 2 log
    Button(*first, "RunStopButton")->click();
    Run(*first);
    Sample(*first);  // sample 3
    Button(*first, "ExitButton")->click();
    EXPECT_EQ(LineCount(TemperatureLog), 2);

    first.reset();
    TQBOX1tForm second(nullptr);
    Check(second, "LogToFileCheckBox")->setChecked(true);
    Spin(second, "LogIntervalCSpinEdit")->SetValue(2);
    Run(second);
    Sample(second);  // sample 4 logs
    Sample(second);  // sample 5
    EXPECT_EQ(LineCount(TemperatureLog), 3);
    EXPECT_EQ(TQBOX1tForm::LogCounters.SampleCount, 6);
    EXPECT_EQ(TQBOX4tForm::LogCounters.SampleCount, 0);
}

// A board or chip that does not answer gives no reading: the sample shows and
// logs "N/A", the panel keeps running without a box, and the next tick after
// the fault ends shows the temperature again.
const BoardFault Faults[] = {
    faults::Unplugged,
    faults::Silent,
    faults::FailingReads,
    // A board that answered for another port is asked again a second later,
    // as at the panels' next tick.
    {faults::OtherPort.Name, faults::AnswerForAnotherPort,
     [] {
         faults::AnswerForThisPort();
         qboxemu_advance_us(HidConfusedAskMs * 1000LL);
     }},
    {"absent chips",
     [] {
         // Pins 0 to 3 are the chips of the four-sensor panel and pin 7 that of the one-sensor
         // panel, so this fault serves the tests of both. The board itself stays connected; End
         // brings back the same five chips.
         for (int pin : {0, 1, 2, 3, 7}) qboxemu_set_thermometer_present(pin, 0);
     },
     [] {
         for (int pin : {0, 1, 2, 3, 7}) qboxemu_set_thermometer_present(pin, 1);
     }},
};

TEST_F(TemperatureTest, NoAnswerShowsAndLogsNaAndThePanelRecovers) {
    platform::clock::FreezeForTesting(1075644185000LL);
    for (const BoardFault& fault : Faults) {
        SCOPED_TRACE(fault.Name);
        PowerUp();
        qboxemu_set_temperature(7, 25.5);
        QFile::remove(TemperatureLog);
        kits::SampleLogCounters::ResetAllForTesting();
        TQBOX1tForm panel(nullptr);
        Radio(panel, "CentigradeRadioButton")->setChecked(true);
        RunPastPowerUp(panel);  // from now on the chip holds a 25.5 degree conversion
        Check(panel, "LogToFileCheckBox")->setChecked(true);
        const FaultRun run = SampleThrough(panel, fault, [&] { return Label(panel, "TemperatureLabel")->text(); });
        ASSERT_EQ(run.Before, QStringLiteral(u"25.50°C"));
        ExpectNaThroughFault(run, QStringLiteral(u"25.50°C"));
        EXPECT_EQ(run.ConnectShownInFault, std::string(fault.Name) == "unplugged");
        EXPECT_FALSE(run.ConnectShownAfter);
        EXPECT_EQ(ReadFile(TemperatureLog), QByteArray("02/01/2004,14:03:05,25.50\xB0" "C\r\n"
                                                       "02/01/2004,14:03:05,N/A\r\n"
                                                       "02/01/2004,14:03:05,N/A\r\n"
                                                       "02/01/2004,14:03:05,25.50\xB0" "C\r\n"));
        EXPECT_TRUE(FBoxes.empty());
    }
}

// The same on the four-sensor panel; a chip missing on one channel takes only
// that channel.
TEST_F(TemperatureTest, FourSensorPanelShowsNaForTheChannelsThatDoNotAnswer) {
    for (const BoardFault& fault : Faults) {
        SCOPED_TRACE(fault.Name);
        PowerUp();
        TQBOX4tForm panel(nullptr);
        Radio(panel, "CentigradeRadioButton")->setChecked(true);
        Run(panel);
        fault.Begin();
        Sample(panel);
        for (const char* label : {"Temperature1Label", "Temperature2Label", "Temperature3Label", "Temperature4Label"})
            EXPECT_EQ(Label(panel, label)->text(), "N/A") << label;
        fault.End();
        Sample(panel);
        Sample(panel);
        for (const char* label : {"Temperature1Label", "Temperature2Label", "Temperature3Label", "Temperature4Label"})
            EXPECT_EQ(Label(panel, label)->text(), QStringLiteral(u"25.00°C")) << label;
        EXPECT_TRUE(panel.Running());
    }

    PowerUp();
    qboxemu_set_thermometer_present(2, 0);
    TQBOX4tForm panel(nullptr);
    Radio(panel, "CentigradeRadioButton")->setChecked(true);
    RunPastPowerUp(panel);
    Sample(panel);
    EXPECT_EQ(Label(panel, "Temperature2Label")->text(), QStringLiteral(u"25.00°C"));
    EXPECT_EQ(Label(panel, "Temperature3Label")->text(), "N/A");
    EXPECT_EQ(Label(panel, "Temperature4Label")->text(), QStringLiteral(u"25.00°C"));
}

// What a fault costs a tick, counted: on a silent board the one-sensor sample
// makes its 21 line reads (5 acknowledges, 16 data bits), each unanswered,
// and no more; once the pulled-out board is closed, a tick sends nothing and
// waits for nothing.
TEST_F(TemperatureTest, FaultyTicksCostNoMoreThanTheSamplesOwnReads) {
    TQBOX1tForm panel(nullptr);
    Run(panel);
    const HidDevice& device = I2CDriverInstance.GetPort()->Device;
    qboxemu_set_silent(1);
    std::uint32_t before = device.UnansweredReads;
    Sample(panel);
    EXPECT_EQ(device.UnansweredReads - before, 21u);
    qboxemu_set_silent(0);

    qboxemu_unplug();
    Sample(panel);  // finds the board gone
    qboxemu_clear_logs();
    before = device.UnansweredReads;
    Sample(panel);
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_EQ(qboxemu_input_report_count(), 0u);
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
}

// Lines that cannot be written: sampling goes on, the label beside the log
// controls says why until a line is written again, and standard error hears
// it once.
TEST_F(TemperatureTest, LogThatCannotBeWrittenIsShownBesideTheLogControlsUntilALineIsWritten) {
    TQBOX1tForm panel(nullptr);
    QLabel* notice = Label(panel, "LogNoticeLabel");
    EXPECT_TRUE(notice->isHidden());
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    ASSERT_TRUE(QDir().mkdir(QString::fromLatin1(TemperatureLog)));
    Run(panel);
    testing::internal::CaptureStderr();
    Sample(panel);
    Sample(panel);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "QBOX Kits: the log QBOX_Temperature.txt cannot be written (not a regular file); its lines are lost "
              "until it can\n");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "Log cannot be written: not a regular file");
    EXPECT_EQ(panel.LogProblem(), "not a regular file");
    EXPECT_EQ(Check(panel, "LogToFileCheckBox")->text(), "&Log to file: QBOX_Temperature.txt");
    EXPECT_NE(Label(panel, "TemperatureLabel")->text(), "N/A");
    EXPECT_TRUE(FBoxes.empty());

    ASSERT_TRUE(QDir().rmdir(QString::fromLatin1(TemperatureLog)));
    Sample(panel);
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(panel.LogProblem().isEmpty());
    EXPECT_EQ(LineCount(TemperatureLog), 1);
    EXPECT_EQ(TQBOX1tForm::LogCounters.LogLineCount, 3);
}

// The connect label stands bold under the button column, where the eye goes
// after pressing Run; its text and the log notice's longest text fit their
// labels; no two controls of a panel overlap.
TEST_F(TemperatureTest, ConnectLabelSitsUnderTheButtonsAndNoControlsOverlap) {
    std::vector<std::unique_ptr<kits::KitPanel>> panels;
    panels.emplace_back(new TQBOX1tForm(nullptr));
    panels.emplace_back(new TQBOX4tForm(nullptr));
    for (const std::unique_ptr<kits::KitPanel>& panel : panels) {
        SCOPED_TRACE(panel->metaObject()->className());
        QLabel* connect = Label(*panel, "ConnectUSBLabel");
        const QRect run = Button(*panel, "RunStopButton")->geometry();
        const QRect info = Button(*panel, "InformationButton")->geometry();
        EXPECT_TRUE(connect->font().bold());
        EXPECT_EQ(connect->x(), run.x());
        EXPECT_GE(connect->y(), info.bottom());
        // QRect::bottom() is the last row inside the rectangle, so the label may start from that
        // row to eight pixels below it.
        EXPECT_LE(connect->y(), info.bottom() + 8);
        EXPECT_LE(connect->heightForWidth(connect->width()), connect->height());
        QLabel* notice = Label(*panel, "LogNoticeLabel");
        // Puts the longest text in directly, without provoking the failure behind it, to check
        // that its wrapped height fits the label.
        notice->setText(QStringLiteral("Log cannot be written: a link of another user"));
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height());
        EXPECT_LE(notice->geometry().bottom(), panel->height());

        std::vector<const QWidget*> controls;
        // Only direct children are compared, since a nested control necessarily overlaps its
        // container. InfoMemoPanel is left out of the comparison.
        for (const QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->objectName() != "InfoMemoPanel") controls.push_back(w);
        CheckApart(controls);
    }
}

// The window timer itself drives the samples: with a short interval the
// event loop's ticks read the chip while running, and not while stopped.
// The emulator clock stands still between them, so the ticks show the
// power-up register until a conversion time has passed.
TEST_F(TemperatureTest, TheSampleTimersTicksTakeTheSamples) {
    qboxemu_set_temperature(7, 30.0);
    TQBOX1tForm panel(nullptr);
    panel.Timer()->setInterval(1);
    QSignalSpy ticks(panel.Timer(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 10000));
    EXPECT_EQ(qboxemu_conversion_count(7), 0);  // stopped: the ticks do nothing

    Run(panel);
    ASSERT_TRUE(QTest::qWaitFor([] { return qboxemu_conversion_count(7) >= 2; }, 10000));
    EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), "N/A");
    qboxemu_advance_us(TQBOX1tForm::SampleInterval * 1000LL);
    const int converted = qboxemu_conversion_count(7);
    ASSERT_TRUE(QTest::qWaitFor([=] { return qboxemu_conversion_count(7) > converted; }, 10000));
    EXPECT_EQ(Label(panel, "TemperatureLabel")->text(), QStringLiteral(u"86.00°F"));
    EXPECT_GE(TQBOX1tForm::LogCounters.SampleCount, 2);
}

// The About box's own loop keeps the panel's timer ticking: a running panel
// goes on sampling and logging behind it.
TEST_F(TemperatureTest, RunningPanelSamplesAndLogsWhileTheAboutBoxIsOpen) {
    TQBOX1tForm panel(nullptr);
    panel.show();
    Check(panel, "LogToFileCheckBox")->setChecked(true);
    Run(panel);
    panel.Timer()->setInterval(1);

    THelpAboutForm about(&panel);
    bool modalWhileLogging = false;
    QTimer watch;
    // Runs inside the dialog's own loop. Until three lines are logged it does nothing; then it
    // notes whether the dialog is still the active modal window, which must happen before done()
    // closes it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (LineCount(TemperatureLog) < 3) return;
        modalWhileLogging = QApplication::activeModalWidget() == &about;
        about.done(platform::mrOk);
    });
    watch.start(5);
    // Keeps a failing test from hanging: the dialog is then closed with mrCancel, and the check of
    // ShowModal's result reports it. With the dialog as context, the call is dropped once the
    // dialog is destroyed.
    QTimer::singleShot(20000, &about, [&] { about.done(platform::mrCancel); });  // a generous bound
    EXPECT_EQ(platform::ShowModal(&about), platform::mrOk);
    EXPECT_TRUE(modalWhileLogging);
    EXPECT_GE(qboxemu_conversion_count(7), 3);
    EXPECT_GE(LineCount(TemperatureLog), 3);
}

}  // namespace
