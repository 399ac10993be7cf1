// The pH panel on the emulated pH kit: its two variants, the pH, millivolt
// and volt displays with their limits, the temperature units and the manual
// temperature, Run in both modes with their converter traffic, the controls
// while running, the three dialogs (a whole calibration among them), the
// instruction texts, the running indicator, the log and a board pulled out.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "I2cdriver.h"
#include "Kitcatalog.h"
#include "KitsTestSupport.h"
#include "Numbers.h"
#include "PhTestSupport.h"
#include "Pictures.h"
#include "QboxEmulator.h"
#include "Tcalibrationprogressform.h"
#include "Tkitsmainform.h"
#include "Tnernstparametersform.h"
#include "Tphcalibrationform.h"
#include "Tqboxphform.h"
#include "Tthrchannelsettingsform.h"

namespace {

using phtest::SetElectrodeMillivolts;

// The panel writes its log under this name, and the tests read and remove the file by it.
const char* const PhLog = "QBOX_PH.txt";
// Kept as one character, U+00B0, for the texts on screen; in the log file it is the single byte
// B0.
const QString Degree(QChar(0xB0));

QWidget* Widget(const QWidget& form, const char* name) { return Child<QWidget>(form, name); }
QLineEdit* ManualEdit(const QWidget& panel) { return Child<QLineEdit>(panel, "ManualTemperatureEdit"); }

// While a modal dialog of class Dialog (a child of `owner`) is shown, `act`
// runs once on it.
template <class Dialog>
class WhenShown {
public:
    // The timer starts here, so the object must exist before the click that opens the dialog. That
    // click returns only when the dialog has closed, and the callback runs meanwhile in the
    // dialog's event loop.
    WhenShown(QWidget& owner, std::function<void(Dialog&)> act) {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this, &owner, act] {
            auto* dialog = owner.findChild<Dialog*>();
            // The dialog may not exist yet or may be on its way to the screen; the next timeout
            // looks again.
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before the callback, because the callback may open further modal dialogs
            // whose event loops would fire this timer again and run it a second time.
            FTimer.stop();
            ++FRuns;
            act(*dialog);
        });
        FTimer.start();
    }
    int Runs() const { return FRuns; }

private:
    // Destroying the object destroys the timer and its connection, so the reference to the owner
    // is not used after that.
    QTimer FTimer;
    int FRuns = 0;
};

// Runs every calibration progress dialog shown to its end on its own ticks.
class ProgressRunner {
public:
    // Unlike WhenShown, this timer keeps running, since one calibration opens a progress dialog
    // for each step. It searches the top level windows and so needs no owner.
    ProgressRunner() {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<TCalibrationProgressForm*>(w);
                if (!progress || !progress->isVisible()) continue;
                // The ticks are called directly, so no real time passes; the limit bounds the loop
                // for a dialog that does not close.
                for (int tick = 0; tick < 200 && progress->isVisible(); ++tick)
                    progress->ProgressTimerTimer(progress->ProgressTimer);
                // Counts the progress dialogs that were driven, so a test can check how many steps
                // really ran.
                ++FRuns;
            }
        });
        FTimer.start();
    }
    int Runs() const { return FRuns; }

private:
    QTimer FTimer;
    int FRuns = 0;
};

class PhPanelTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
        // Puts the emulated pH electrode and its temperature probe on the converter's inputs, so
        // the tests can work in pH, buffers and degrees.
        qboxemu_use_ph_electrode();
    }

    static std::unique_ptr<TQBOXpHForm> NewPanel(bool atc) {
        auto panel = std::make_unique<TQBOXpHForm>(nullptr);
        // The variant decides whether the panel offers automatic temperature compensation, and
        // with it the starting mode and the visible parts.
        panel->SetVariant(atc);
        return panel;
    }

    static void Run(TQBOXpHForm& panel) {
        Button(panel, "RunStopButton")->click();
        // A failed ASSERT leaves only this helper and not the test that called it; the test is
        // still marked as failed.
        ASSERT_TRUE(panel.Running());
    }
    // Takes one sample at once, without waiting for the timer's 3000 ms.
    static void Tick(TQBOXpHForm& panel) { panel.MainTimerTimer(panel.Timer()); }
    static QString Ph(const TQBOXpHForm& panel) { return Label(panel, "PhLabel")->text(); }
    static QString Temperature(const TQBOXpHForm& panel) { return Label(panel, "TemperatureLabel")->text(); }

    // One running sample with the electrode at `mv`.
    static QString Reading(TQBOXpHForm& panel, double mv) {
        // The potential has to be set before the tick, because the tick is what measures it.
        SetElectrodeMillivolts(mv);
        Tick(panel);
        return Ph(panel);
    }
};

TEST_F(PhPanelTest, ANewPanelOfTheKitWithAtc) {
    const auto panel = NewPanel(true);
    EXPECT_EQ(panel->size(), QSize(538, 369));
    EXPECT_TRUE(panel->HasAtc());
    EXPECT_TRUE(Radio(*panel, "ATCRadioButton")->isChecked());
    EXPECT_FALSE(Widget(*panel, "TemperaturePanel")->isHidden());
    EXPECT_TRUE(Widget(*panel, "ManualTemperaturePanel")->isHidden());
    EXPECT_FALSE(Widget(*panel, "AutoManualPanel")->isHidden());
    EXPECT_FALSE(Button(*panel, "ATCCalibrationButton")->isHidden());
    EXPECT_TRUE(Radio(*panel, "CentigradeRadioButton")->isChecked());
    EXPECT_TRUE(Radio(*panel, "Format1RadioButton")->isChecked());
    EXPECT_TRUE(Radio(*panel, "PhRadioButton")->isChecked());
    EXPECT_EQ(panel->GetDisplayFormat(), "0.0");
    EXPECT_EQ(Ph(*panel), "N/A");
    EXPECT_EQ(Temperature(*panel), "N/A");
    EXPECT_EQ(ManualEdit(*panel)->text(), "25.0");
    EXPECT_EQ(Label(*panel, "TemperatureUnitsLabel")->text(), Degree + "Centigrade");
    // The manual temperature is kept in kelvin: the 25.0 in the edit is 298.15 K.
    EXPECT_DOUBLE_EQ(panel->ManualTemperatureK(), 298.15);
    EXPECT_EQ(panel->Response(), 100.0);
    EXPECT_TRUE(Shows(Label(*panel, "CircuitImage"), pictures::PhCircuits[1], 96, 96));
    EXPECT_EQ(Check(*panel, "LogToFileCheckBox")->text(), "&Log to file: QBOX_PH.txt");
    EXPECT_FALSE(Check(*panel, "LogToFileCheckBox")->isChecked());
    EXPECT_EQ(Spin(*panel, "LogIntervalCSpinEdit")->Value(), 1);
    EXPECT_EQ(panel->Timer()->objectName(), "MainTimer");
    EXPECT_EQ(panel->Timer()->interval(), 3000);
    // The main timer runs even while the panel is stopped; its ticks then send nothing to the
    // converter. The indicator's timer, in contrast, is active only during a run.
    EXPECT_TRUE(panel->Timer()->isActive());
    EXPECT_EQ(panel->SpinningBarTimer->interval(), 250);
    EXPECT_FALSE(panel->SpinningBarTimer->isActive());
    EXPECT_TRUE(Label(*panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(*panel, "RunStopButton")->text(), "&Run");
}

TEST_F(PhPanelTest, ANewPanelOfTheKitWithoutAtcStaysInManualMode) {
    const auto panel = NewPanel(false);
    EXPECT_FALSE(panel->HasAtc());
    EXPECT_TRUE(Radio(*panel, "ManualTempRadioButton")->isChecked());
    EXPECT_FALSE(Widget(*panel, "ManualTemperaturePanel")->isHidden());
    EXPECT_TRUE(Widget(*panel, "TemperaturePanel")->isHidden());
    EXPECT_TRUE(Widget(*panel, "AutoManualPanel")->isHidden());
    EXPECT_TRUE(Button(*panel, "ATCCalibrationButton")->isHidden());
    EXPECT_TRUE(Shows(Label(*panel, "CircuitImage"), pictures::PhCircuits[0], 96, 96));
    // Each group is moved away from its default first, so that the Default button has something to
    // restore. The mode must stay manual, because this variant has no probe.
    Radio(*panel, "KelvinRadioButton")->click();
    Radio(*panel, "Format2RadioButton")->click();
    Radio(*panel, "VoltsRadioButton")->click();
    Button(*panel, "DefaultButton")->click();
    EXPECT_TRUE(Radio(*panel, "ManualTempRadioButton")->isChecked());
    EXPECT_TRUE(Radio(*panel, "CentigradeRadioButton")->isChecked());
    EXPECT_TRUE(Radio(*panel, "Format1RadioButton")->isChecked());
    EXPECT_TRUE(Radio(*panel, "PhRadioButton")->isChecked());
    EXPECT_EQ(ManualEdit(*panel)->text(), "25.0");
}

TEST_F(PhPanelTest, KitsRowsFourteenAndFifteenDockThePanelWithTheirCaption) {
    struct Case {
        int row;
        bool atc;
        const char* caption;
    };
    for (const Case c : {Case{14, false, "pH via QBOX"},
                         Case{15, true, "pH with automatic temperature compensation via QBOX"}}) {
        TKitsMainForm form;
        form.DockKitForm(kits::CreateKitPanel(c.row, &form));
        // The cast gives null when the row creates another kind of panel, so the ASSERT below also
        // checks the row's type.
        auto* panel = dynamic_cast<TQBOXpHForm*>(form.KitForm());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->HasAtc(), c.atc);
        EXPECT_EQ(form.windowTitle(), c.caption);
    }
    // The class names are joined into one string with spaces between them. Finding the run of six
    // names in it proves both their order and that nothing stands between them.
    std::string order;
    for (const kits::StartupForm& f : kits::StartupFormTable()) order += std::string(f.ClassName) + " ";
    EXPECT_NE(order.find("TThrChannelSettingsForm TQBOXpHForm TNernstParametersForm TPhCalibrationForm "
                         "TCalibrationProgressForm TQBOXCounterForm"),
              std::string::npos);
    for (const kits::StartupForm& f : kits::StartupFormTable()) {
        const std::string name = f.ClassName;
        if (name != "TQBOXpHForm" && name != "TNernstParametersForm" && name != "TPhCalibrationForm" &&
            name != "TCalibrationProgressForm")
            continue;
        ASSERT_NE(f.Create, nullptr) << name;
        // The forms are created without a parent, so the test owns and destroys them. None may
        // show itself on creation.
        const std::unique_ptr<QWidget> hidden(f.Create());
        EXPECT_EQ(hidden->metaObject()->className(), name);
        EXPECT_FALSE(hidden->isVisible());
    }
}

TEST_F(PhPanelTest, ThePhOfAReadingWithTheDefaultConstantsAt25Degrees) {
    const auto panel = NewPanel(false);
    Run(*panel);
    struct Case {
        double mv;
        const char* shown;
    };
    // With a slope of 59.160 mV, 100 mV is 7 - 100 / 59.160 = 5.31. The limits are -3 and 20: 591
    // mV gives -2.99 and is shown, 592 mV gives -3.007 and is not. That value would still round to
    // -3.0, so the limit is checked before rounding.
    const Case cases[] = {
        {0, "7.0pH"}, {100, "5.3pH"}, {-100, "8.7pH"}, {591, "-3.0pH"}, {592, "N/A"}, {-769, "20.0pH"}, {-770, "N/A"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reading(*panel, c.mv), c.shown) << c.mv;

    Radio(*panel, "Format2RadioButton")->click();
    EXPECT_EQ(Reading(*panel, 100), "5.31pH");
    Radio(*panel, "Format0RadioButton")->click();
    EXPECT_EQ(Reading(*panel, 100), "5pH");
    // The reference potential enters every reading, the calibration's E0 and
    // the response the pH only.
    Radio(*panel, "Format2RadioButton")->click();
    // E0 and CalibrationE0 are both subtracted from the reading, and here they cancel out: 100 -
    // 20 + 20 = 100 mV, the same pH as before.
    panel->Nernst().E0 = 20;
    panel->Nernst().CalibrationE0 = -20;
    EXPECT_EQ(Reading(*panel, 100), "5.31pH");
    panel->Nernst().CalibrationE0 = 0;
    // With CalibrationE0 back at 0, only the reference potential counts: 120 - 20 = 100 mV.
    EXPECT_EQ(Reading(*panel, 120), "5.31pH");
}

TEST_F(PhPanelTest, MillivoltsAndVoltsWithTheirLimits) {
    const auto panel = NewPanel(false);
    Run(*panel);
    struct Case {
        const char* unit;
        const char* precision;
        double mv;
        double e0;
        const char* shown;
    };
    // The shown potential is the reading less E0, so a negative E0 raises it: 2047 + 1000 = 3047.
    // The lower limit of -3000 mV is included, and -3001 is not available. Millivolts stay whole
    // whatever the precision, while volts follow it.
    const Case cases[] = {
        {"MillivoltsRadioButton", "Format1RadioButton", 1234, 0, "1234mV"},
        {"MillivoltsRadioButton", "Format2RadioButton", -177, 0, "-177mV"},
        {"MillivoltsRadioButton", "Format0RadioButton", 0, 0, "0mV"},
        {"MillivoltsRadioButton", "Format1RadioButton", -2048, 952, "-3000mV"},
        {"MillivoltsRadioButton", "Format1RadioButton", -2048, 953, "N/A"},
        {"MillivoltsRadioButton", "Format1RadioButton", 2047, -1000, "3047mV"},
        {"VoltsRadioButton", "Format1RadioButton", 1234, 0, "1.2V"},
        {"VoltsRadioButton", "Format2RadioButton", 1234, 0, "1.23V"},
        {"VoltsRadioButton", "Format0RadioButton", 1634, 0, "2V"},
        {"VoltsRadioButton", "Format2RadioButton", -2048, 952, "-3.00V"},
        {"VoltsRadioButton", "Format2RadioButton", -2048, 953, "N/A"},
    };
    for (const Case& c : cases) {
        Radio(*panel, c.unit)->click();
        Radio(*panel, c.precision)->click();
        // The unit, the precision and E0 must all be in place before the sample, since Reading
        // returns the text of a single tick.
        panel->Nernst().E0 = c.e0;
        EXPECT_EQ(Reading(*panel, c.mv), c.shown) << c.unit << " " << c.mv << " " << c.e0;
    }
}

TEST_F(PhPanelTest, TemperatureTextsInTheThreeUnits) {
    const auto panel = NewPanel(true);
    qboxemu_set_ph_temperature(25);  // the probe reads 2500 mV: 298.1497 K
    Run(*panel);
    struct Case {
        const char* unit;
        const char* precision;
        QString shown;
    };
    // The measured 298.1497 K shows as 298.1 with one decimal but as 298.15 with two, so the texts
    // come from the measured value and not from an already rounded one.
    const Case cases[] = {
        {"CentigradeRadioButton", "Format1RadioButton", "25.0" + Degree + "C"},
        {"FahrenheitRadioButton", "Format1RadioButton", "77.0" + Degree + "F"},
        {"KelvinRadioButton", "Format1RadioButton", "298.1K"},
        {"KelvinRadioButton", "Format2RadioButton", "298.15K"},
        {"CentigradeRadioButton", "Format0RadioButton", "25" + Degree + "C"},
        {"FahrenheitRadioButton", "Format2RadioButton", "77.00" + Degree + "F"},
    };
    for (const Case& c : cases) {
        Radio(*panel, c.unit)->click();
        Radio(*panel, c.precision)->click();
        Tick(*panel);
        EXPECT_EQ(Temperature(*panel), c.shown) << c.unit << " " << c.precision;
    }
    // Tk enters the units: 25.15 Centigrade with Tk 273.
    panel->Nernst().Tk = 273;
    Radio(*panel, "CentigradeRadioButton")->click();
    Radio(*panel, "Format2RadioButton")->click();
    Tick(*panel);
    EXPECT_EQ(Temperature(*panel), "25.15" + Degree + "C");
    // Fahrenheit is counted from Tk too, so the kelvin value equal to Tk is the freezing point, 32
    // F.
    EXPECT_DOUBLE_EQ(panel->KelvinToFahrenheit(273), 32.0);
}

TEST_F(PhPanelTest, TheManualTemperatureThroughUnitSwitchesAndTheNernstDialog) {
    const auto panel = NewPanel(false);
    struct Step {
        const char* unit;
        const char* text;
        QString label;
    };
    // A change of unit rewrites the edit with two decimals, whatever precision is chosen: the
    // first 25.0 comes back as 25.00 after the round trip. The kelvin value behind it does not
    // change.
    const Step steps[] = {{"FahrenheitRadioButton", "77.00", Degree + "Fahrenheit"},
                          {"KelvinRadioButton", "298.15", "Kelvin"},
                          {"CentigradeRadioButton", "25.00", Degree + "Centigrade"}};
    for (const Step& s : steps) {
        Radio(*panel, s.unit)->click();
        EXPECT_EQ(ManualEdit(*panel)->text(), s.text);
        EXPECT_EQ(Label(*panel, "TemperatureUnitsLabel")->text(), s.label);
        EXPECT_NEAR(panel->ManualTemperatureK(), 298.15, 1e-9);
    }
    // Typed in Fahrenheit: 212 F is 373.15 K.
    Radio(*panel, "FahrenheitRadioButton")->click();
    // The new text counts as soon as it is set, without leaving the field or pressing a key.
    ManualEdit(*panel)->setText("212");
    EXPECT_NEAR(panel->ManualTemperatureK(), 373.15, 1e-9);
    // 77 F is 298.15 K again, the starting point that the loop below needs.
    ManualEdit(*panel)->setText("77");
    Radio(*panel, "CentigradeRadioButton")->click();

    // Tk 273 confirmed in the Nernst dialog: the edit reads 25.15, the kelvin value stays.
    for (bool confirm : {false, true}) {
        WhenShown<TNernstParametersForm> dialog(*panel, [confirm](TNernstParametersForm& d) {
            // Item 3 is 273. The edit then reads 298.15 - 273 = 25.15, because the kelvin value is
            // kept and only its conversion moves.
            Child<QComboBox>(d, "TkComboBox")->setCurrentIndex(3);
            Button(d, confirm ? "OKButton" : "CancelButton")->click();
        });
        Button(*panel, "ParametersButton")->click();
        EXPECT_EQ(dialog.Runs(), 1);
        EXPECT_EQ(panel->Nernst().Tk, confirm ? 273.0 : 273.15);
        EXPECT_EQ(ManualEdit(*panel)->text(), confirm ? "25.15" : "25.00");
        EXPECT_NEAR(panel->ManualTemperatureK(), 298.15, 1e-9);
    }
}

TEST_F(PhPanelTest, ATypedTemperatureThatIsNoNumberIsReportedAndKeepsTheLastValue) {
    // With the clock frozen, the dates and times in the log can be compared as fixed text.
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC
    const auto panel = NewPanel(false);
    Check(*panel, "LogToFileCheckBox")->setChecked(true);
    Run(*panel);
    SetElectrodeMillivolts(0);
    Tick(*panel);
    // An empty text, a letter among digits and a decimal comma all fail to convert. Each failure
    // gives one message and leaves both the typed text and the last good kelvin value.
    for (const char* text : {"", "2x5", "25,0"}) {
        ManualEdit(*panel)->setText(QString::fromLatin1(text));
        ASSERT_FALSE(FBoxes.empty());
        EXPECT_EQ(FBoxes.back().Text.toStdString(), "'" + std::string(text) + "' is not a valid floating point value.");
        EXPECT_DOUBLE_EQ(panel->ManualTemperatureK(), 298.15);
        EXPECT_EQ(ManualEdit(*panel)->text(), text);
    }
    EXPECT_EQ(FBoxes.size(), 3u);
    Tick(*panel);
    EXPECT_EQ(Ph(*panel), "7.0pH");
    // The pH is computed from the last good 298.15 K, while the log takes the temperature from the
    // edit as typed. The second line therefore ends in 25,0.
    EXPECT_EQ(ReadFile(PhLog), "02/01/2004,14:03:05,7.0pH,25.0\r\n02/01/2004,14:03:05,7.0pH,25,0\r\n");
}

TEST_F(PhPanelTest, RunInManualModeSendsTheSetUpOnceInAtcModeEverySample) {
    for (bool atc : {false, true}) {
        SCOPED_TRACE(atc);
        const auto panel = NewPanel(true);
        if (!atc) Radio(*panel, "ManualTempRadioButton")->click();
        // Empties the recorded traffic, so that the counts below cover the click on Run alone.
        TakeI2cLog();
        Run(*panel);
        std::string log = TakeI2cLog();
        // Run itself reads nothing. In manual mode it sets up the electrode's differential input,
        // which stays selected for the whole run.
        EXPECT_EQ(phtest::DifferentialSetups(log), atc ? 0 : 1);
        EXPECT_EQ(phtest::Reads(log), 0);
        for (int i = 0; i < 3; ++i) Tick(*panel);
        log = TakeI2cLog();
        if (atc) {
            // In ATC mode each sample reads the electrode and then the probe on another input, so
            // both selections are sent again every time. Three samples make three of each and six
            // reads.
            EXPECT_EQ(phtest::Count(log, "S 68+ D6+ 04+ P S 69+ r"), 3);
            EXPECT_EQ(phtest::Count(log, "S 68+ D2+ 67+ P S 69+ r"), 3);
            EXPECT_EQ(phtest::Reads(log), 6);
        } else {
            EXPECT_EQ(phtest::DifferentialSetups(log), 0);
            EXPECT_EQ(phtest::Reads(log), 3);
        }
        EXPECT_EQ(Ph(*panel), "7.0pH");
        EXPECT_EQ(Temperature(*panel), "25.0" + Degree + "C");

        Button(*panel, "RunStopButton")->click();
        EXPECT_FALSE(panel->Running());
        EXPECT_EQ(Ph(*panel), "N/A");
        EXPECT_EQ(Temperature(*panel), "N/A");
        EXPECT_TRUE(I2CDriverInstance.IsOpen());  // the next Run needs no search
        // The tick handler may still be called after Stop; the empty traffic shows that it then
        // leaves the converter alone.
        Tick(*panel);
        EXPECT_EQ(TakeI2cLog(), "");
    }
}

TEST_F(PhPanelTest, WhileRunningTheModeAndTheDialogsAreOutOfReach) {
    for (bool atc : {false, true}) {
        SCOPED_TRACE(atc);
        const auto panel = NewPanel(true);
        if (!atc) Radio(*panel, "ManualTempRadioButton")->click();
        Run(*panel);
        EXPECT_EQ(Button(*panel, "RunStopButton")->text(), "&Stop");
        EXPECT_FALSE(Widget(*panel, "ButtonsPanel")->isEnabled());
        EXPECT_FALSE(Widget(*panel, "AutoManualPanel")->isEnabled());
        // A change of unit rewrites the manual temperature, so the units are locked while a manual
        // run uses it. In ATC mode they only change how the probe's temperature is shown and stay
        // within reach.
        EXPECT_EQ(Widget(*panel, "TemperatureUnitsPanel")->isEnabled(), atc);
        // Units of the value, precision, logging and the manual temperature may change between
        // samples, and two of the instruction texts can still be opened.
        for (const char* name : {"ValueUnitsPanel", "PrecisionPanel", "ManualTemperatureEdit", "StandardizingButton",
                                 "StoringButton", "LogToFileCheckBox", "LogIntervalCSpinEdit"})
            EXPECT_TRUE(Widget(*panel, name)->isEnabled()) << name;
        EXPECT_TRUE(panel->SpinningBarTimer->isActive());
        Button(*panel, "RunStopButton")->click();
        for (const char* name : {"ButtonsPanel", "AutoManualPanel", "TemperatureUnitsPanel"})
            EXPECT_TRUE(Widget(*panel, name)->isEnabled()) << name;
        EXPECT_FALSE(panel->SpinningBarTimer->isActive());
    }
}

TEST_F(PhPanelTest, NoBoardAtRunShowsTheConnectLabelAndStaysStopped) {
    qboxemu_unplug();
    const auto panel = NewPanel(true);
    for (bool atc : {true, false}) {
        Radio(*panel, atc ? "ATCRadioButton" : "ManualTempRadioButton")->click();
        Button(*panel, "RunStopButton")->click();
        // A failed start must leave the panel fully stopped, with the button still offering Run,
        // so that the same button can try again.
        EXPECT_FALSE(panel->Running());
        EXPECT_FALSE(Label(*panel, "ConnectUSBLabel")->isHidden());
        EXPECT_EQ(Button(*panel, "RunStopButton")->text(), "&Run");
    }
    // The missing board is reported by the label alone, without a message box.
    EXPECT_TRUE(FBoxes.empty());
    qboxemu_insert_board(0);
    Run(*panel);
    EXPECT_TRUE(Label(*panel, "ConnectUSBLabel")->isHidden());
}

TEST_F(PhPanelTest, ABoardPulledOutMidRunShowsNotAvailableAndTheValuesComeBack) {
    for (bool atc : {false, true}) {
        SCOPED_TRACE(atc);
        const auto panel = NewPanel(atc);
        Check(*panel, "LogToFileCheckBox")->setChecked(true);
        Run(*panel);
        qboxemu_set_ph_buffer(4);
        Tick(*panel);
        EXPECT_EQ(Ph(*panel), "4.0pH");
        qboxemu_unplug();
        Tick(*panel);
        EXPECT_EQ(Ph(*panel), "N/A");
        if (atc) {
            EXPECT_EQ(Temperature(*panel), "N/A");
        }
        // The value is already gone at the first tick without the board. The label is checked
        // after a second one, while the run goes on.
        Tick(*panel);
        EXPECT_FALSE(Label(*panel, "ConnectUSBLabel")->isHidden());
        EXPECT_TRUE(panel->Running());
        qboxemu_insert_board(0);
        // Clears the traffic recorded so far, so that the count below covers only the sample after
        // the board came back.
        TakeI2cLog();
        Tick(*panel);
        EXPECT_EQ(Ph(*panel), "4.0pH");
        EXPECT_TRUE(Label(*panel, "ConnectUSBLabel")->isHidden());
        // In manual mode the converter is set up again before its reading.
        if (!atc) {
            EXPECT_EQ(phtest::Count(TakeI2cLog(), "S 68+ D6+ 04+ P S 69+ r"), 1);
        }
        const QByteArray log = ReadFile(PhLog);
        // Samples without a board are logged too, one line for each of the two ticks. In manual
        // mode such a line still has its 25.0, since that comes from the edit and not from the
        // converter.
        EXPECT_EQ(log.count(atc ? ",N/A,N/A\r\n" : ",N/A,25.0\r\n"), 2) << log.constData();
        EXPECT_EQ(log.count(",4.0pH,"), 2) << log.constData();
        // The second pass writes to the same file name, and its counts must not include the lines
        // of this one.
        QFile::remove(PhLog);
        Button(*panel, "RunStopButton")->click();
    }
}

TEST_F(PhPanelTest, WithoutTheConverterTheReadingsAreNotAvailable) {
    // The board is there but its converter does not answer. Run therefore succeeds, unlike with no
    // board, and only the samples fail.
    qboxemu_set_max1236_present(0);
    for (bool atc : {false, true}) {
        const auto panel = NewPanel(atc);
        Radio(*panel, "MillivoltsRadioButton")->click();
        Run(*panel);
        Tick(*panel);
        EXPECT_EQ(Ph(*panel), "N/A") << atc;
        // The manual temperature needs no measurement, so it is shown even though the potential is
        // not available.
        EXPECT_EQ(Temperature(*panel), atc ? "N/A" : "25.0" + Degree + "C") << atc;
    }
}

TEST_F(PhPanelTest, NoSlopeAndNoProbeTemperatureShowNotAvailable) {
    const auto panel = NewPanel(true);
    Run(*panel);
    // The probe's Vref below its reading: no temperature, so no pH either.
    panel->AtcThermistor().Vref = 2000;
    Tick(*panel);
    EXPECT_EQ(Temperature(*panel), "N/A");
    EXPECT_EQ(Ph(*panel), "N/A");
    // A potential needs no temperature, so millivolts are shown while the probe still gives none.
    Radio(*panel, "MillivoltsRadioButton")->click();
    SetElectrodeMillivolts(-25);
    Tick(*panel);
    EXPECT_EQ(Ph(*panel), "-25mV");
    Button(*panel, "RunStopButton")->click();

    // 0 K typed in manual mode: a slope of 0.
    Radio(*panel, "PhRadioButton")->click();
    Radio(*panel, "ManualTempRadioButton")->click();
    Radio(*panel, "KelvinRadioButton")->click();
    ManualEdit(*panel)->setText("0");
    Run(*panel);
    Tick(*panel);
    EXPECT_EQ(Ph(*panel), "N/A");
    // The 0 K itself is accepted and shown; only the pH, which would need a division by the slope,
    // is not available.
    EXPECT_EQ(Temperature(*panel), "0.0K");
}

TEST_F(PhPanelTest, AFullCalibrationCorrectsAWrongOffsetAndSlope) {
    // An offset of 40 mV and a slope of 88% put buffer 4 at about 40 + 0.88 x 177.48 = 196 mV,
    // where an ideal electrode gives 177.
    qboxemu_set_ph_electrode(40, 88);
    qboxemu_set_ph_temperature(25);
    const auto panel = NewPanel(true);
    Radio(*panel, "ManualTempRadioButton")->click();  // 25.0 typed
    Radio(*panel, "Format2RadioButton")->click();
    // Cuts the two characters of "pH" off the label to get the number. A label of "N/A" would not
    // convert, so a pH must be showing.
    const auto shownPh = [&panel] { return platform::StrToFloat(Ph(*panel).chopped(2)); };

    // Uncalibrated, every buffer reads wrongly.
    Run(*panel);
    for (int buffer : {4, 7, 10}) {
        qboxemu_set_ph_buffer(buffer);
        Tick(*panel);
        // The errors differ by buffer: 7 reads about 6.32, 4 about 3.68 and 10 about 8.96. The
        // smallest error, 0.32, sets the limit used here.
        EXPECT_GT(std::abs(shownPh() - buffer), 0.3) << buffer;
    }
    Button(*panel, "RunStopButton")->click();

    // Must exist before the calibration is opened: each step button clicked in the callback waits
    // until its progress dialog has been run to the end.
    ProgressRunner progress;
    WhenShown<TPhCalibrationForm> calibration(*panel, [](TPhCalibrationForm& d) {
        EXPECT_EQ(Label(d, "TemperatureLabel")->text(), "25.00 C");
        // The shorted input reads 0 mV, so the initial step stores a zero offset of 0. Choosing a
        // buffer afterwards ends the short.
        qboxemu_set_ph_shorted(1);
        Button(d, "InitialCalibrationButton")->click();
        qboxemu_set_ph_buffer(7);
        Button(d, "Buffer7Button")->click();
        qboxemu_set_ph_buffer(4);
        Button(d, "Buffer4Button")->click();
        qboxemu_set_ph_buffer(10);
        Button(d, "Buffer10Button")->click();
        EXPECT_EQ(Label(d, "E0Label")->text(), "40 mV");
        EXPECT_FALSE(Label(d, "ThreePointCheckImage")->isHidden());
        Button(d, "CloseButton")->click();
    });
    Button(*panel, "CalibrationButton")->click();
    ASSERT_EQ(calibration.Runs(), 1);
    EXPECT_EQ(progress.Runs(), 4);
    // Readings of 196 and -116 mV around the 40 give 156 / 3 = 52 mV for each pH unit, and 52 /
    // 59.160 is 87.9%.
    EXPECT_NEAR(panel->Response(), 88.0, 0.5);  // readings are whole millivolts
    EXPECT_EQ(panel->Nernst().ZeroOffset, 0.0);
    EXPECT_EQ(panel->Nernst().CalibrationE0, 40.0);

    Run(*panel);
    for (int buffer : {4, 7, 10}) {
        qboxemu_set_ph_buffer(buffer);
        Tick(*panel);
        // The same readings now come out right. For buffer 4 the pH is 7 - (196 - 40) / 52 = 4.00,
        // using both the stored CalibrationE0 and the response.
        EXPECT_NEAR(shownPh(), buffer, 0.05) << buffer;
    }
}

TEST_F(PhPanelTest, TheResponseIsTakenOnlyFromACalibrationWithBufferFourOrTen) {
    const auto panel = NewPanel(false);
    ProgressRunner progress;
    // Buffer 7 alone: the calibration values are written, the response stays.
    {
        // Each opening of the dialog gets its own helper, because one helper acts only once.
        WhenShown<TPhCalibrationForm> calibration(*panel, [](TPhCalibrationForm& d) {
            qboxemu_set_ph_electrode(10, 100);
            qboxemu_set_ph_buffer(7);
            Button(d, "Buffer7Button")->click();
            Button(d, "CloseButton")->click();
        });
        Button(*panel, "CalibrationButton")->click();
    }
    EXPECT_EQ(panel->Nernst().CalibrationE0, 10.0);
    // The step with buffer 7 writes straight to the panel's Nernst values. The response is taken
    // over only when the dialog counts as calibrated, which needs buffer 4 or 10.
    EXPECT_EQ(panel->Response(), 100.0);
    // Buffer 4 read in the pH 7 buffer: a measured slope and a response of 0,
    // which the panel then takes; its pH readings read "N/A".
    {
        WhenShown<TPhCalibrationForm> calibration(*panel, [](TPhCalibrationForm& d) {
            EXPECT_EQ(Label(d, "E0Label")->text(), "N/A");  // each opening starts without completed steps
            EXPECT_FALSE(Button(d, "Buffer4Button")->isEnabled());
            Button(d, "Buffer7Button")->click();
            // The emulated electrode is still in the pH 7 buffer, so both steps read 10 mV and the
            // slope is (10 - 10) / 3 = 0.
            Button(d, "Buffer4Button")->click();
            EXPECT_EQ(Label(d, "ResponseLabel")->text(), "0.0%");
            Button(d, "CloseButton")->click();
        });
        Button(*panel, "CalibrationButton")->click();
    }
    EXPECT_EQ(panel->Response(), 0.0);
    Run(*panel);
    Tick(*panel);
    EXPECT_EQ(Ph(*panel), "N/A");
}

TEST_F(PhPanelTest, TheAtcCalibrationButtonEditsTheProbesSettings) {
    const auto panel = NewPanel(true);
    // The cancelled pass runs first and must leave the default of 5000; the confirmed pass then
    // stores 4096 in the same panel.
    for (bool confirm : {false, true}) {
        WhenShown<TThrChannelSettingsForm> dialog(*panel, [confirm](TThrChannelSettingsForm& d) {
            Child<QLineEdit>(d, "VrefEdit")->setText("4096");
            Button(d, confirm ? "OKButton" : "CancelButton")->click();
        });
        Button(*panel, "ATCCalibrationButton")->click();
        EXPECT_EQ(dialog.Runs(), 1);
        EXPECT_EQ(panel->AtcThermistor().Vref, confirm ? 4096.0 : 5000.0);
    }
}

TEST_F(PhPanelTest, TheSixInstructionButtonsShowTheirTextsUnderTheirCaptions) {
    const auto panel = NewPanel(true);
    struct Case {
        const char* button;
        const char* caption;
        const char* words;
    };
    const Case cases[] = {
        {"StandardizingButton", "Standardizing", "Initial calibration"},
        {"CalibratingButton", "Calibrating", "Buffer 10"},
        {"ReadingButton", "Reading a sample", "press Run"},
        {"PrepButton", "Elect. preparation", "reference chamber"},
        {"CleaningButton", "Elect. cleaning", "pepsin"},
        {"StoringButton", "Elect. storing", "pH 4.01 buffer"},
    };
    for (const Case& c : cases) {
        // Each button must produce exactly one message, so those of the buttons before it are
        // removed.
        FBoxes.clear();
        Button(*panel, c.button)->click();
        ASSERT_EQ(FBoxes.size(), 1u) << c.button;
        EXPECT_EQ(FBoxes[0].Caption, c.caption);
        // The text comes from a memo on the panel named after its button, such as
        // ReadingButtonMemo. The words checked below make sure that this memo holds the right
        // text.
        EXPECT_EQ(FBoxes[0].Text, Child<QPlainTextEdit>(*panel, (std::string(c.button) + "Memo").c_str())->toPlainText());
        EXPECT_TRUE(FBoxes[0].Text.contains(QString::fromLatin1(c.words))) << c.button;
    }
}

TEST_F(PhPanelTest, TheRunningIndicatorStepsThroughItsEightFramesWhileShown) {
    const auto panel = NewPanel(true);
    QLabel* bar = Label(*panel, "SpinningBarImage");
    // The index is static and so shared by all panels; it may hold a value from an earlier test
    // and has to be reset.
    TQBOXpHForm::SpinningBarIndex = 0;
    panel->SpinningBarTimerTimer(panel->SpinningBarTimer);
    EXPECT_EQ(TQBOXpHForm::SpinningBarIndex, 0);  // not visible: nothing
    EXPECT_TRUE(bar->pixmap().isNull());
    panel->show();
    // Nine steps go once past the end: the eighth brings the index back to 0, and the ninth shows
    // the first frame again.
    for (int i = 0; i < 9; ++i) {
        panel->SpinningBarTimerTimer(panel->SpinningBarTimer);
        EXPECT_EQ(TQBOXpHForm::SpinningBarIndex, (i + 1) % 8);
        // A step shows the frame of the old index and then advances, so after step i the picture
        // is frame i % 8 while the index is already one further.
        EXPECT_TRUE(Shows(bar, pictures::SpinFrames[i % 8], 11, 3));
    }
}

TEST_F(PhPanelTest, TheLogHoldsThePhAndTheTemperatureAsShownOrTyped) {
    platform::clock::FreezeForTesting(1075644185000LL);  // 02/01/2004 14:03:05 UTC
    // Both runs append to one file, so the manual line comes first and the ATC line second.
    for (bool atc : {false, true}) {
        const auto panel = NewPanel(true);
        if (!atc) Radio(*panel, "ManualTempRadioButton")->click();
        Check(*panel, "LogToFileCheckBox")->setChecked(true);
        Run(*panel);
        qboxemu_set_ph_buffer(7);
        Tick(*panel);
        Button(*panel, "RunStopButton")->click();
    }
    // The manual line holds the edit's text, 25.0, and the ATC line the label's text with its
    // unit. The literal is split before the C because C is a hex digit and would otherwise be read
    // as part of the escape for the degree sign.
    EXPECT_EQ(ReadFile(PhLog), QByteArray("02/01/2004,14:03:05,7.0pH,25.0\r\n02/01/2004,14:03:05,7.0pH,25.0\xB0"
                                          "C\r\n"));
}

}  // namespace
