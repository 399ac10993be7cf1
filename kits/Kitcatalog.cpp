/*
 * Holds the fixed table behind the Kits menu and turns a row number into a finished panel. Each
 * panel row carries a plain function pointer, an instance of Make, which constructs one panel
 * class and passes it with a named constant to the SetUp overload for that constant's type.
 * CreateKitPanel checks the row number and calls that pointer. A second table lists the hidden
 * start-up forms, which CreateStartupForms builds in table order and hands over as an owning list.
 * Both tables are constant, so the code keeps no state between calls.
 */
#include "Kitcatalog.h"

#include <iterator>
#include <memory>

#include "KitForm.h"
#include "Pictures.h"
#include "Tadcchannelform.h"
#include "Tcalibrationprogressform.h"
#include "Teepromform.h"
#include "Tnernstparametersform.h"
#include "Tphcalibrationform.h"
#include "Tqbox1tform.h"
#include "Tqbox3countersform.h"
#include "Tqbox3ioform.h"
#include "Tqbox3timersform.h"
#include "Tqbox4tform.h"
#include "Tqbox6ioform.h"
#include "Tqboxadcform.h"
#include "Tqboxcounterform.h"
#include "Tqboxmax1236form.h"
#include "Tqboxphform.h"
#include "Tqboxthrform.h"
#include "Tqboxtimerform.h"
#include "Tthrchannelsettingsform.h"

namespace kits {

namespace {

// ---- the set-up a row performs on its new panel ---------------------------------

// Rows whose panel is docked as constructed.
struct NoSetUp {};

// The thermistor panel's variant.
struct ThermistorSetUp {
    int Channels;
};

// The voltage-channel panel's variant; CircuitPicture numbers the circuit
// pictures (pictures::AdcCircuits).
struct AdcSetUp {
    int Channels;
    bool Differential;
    bool HighImpedance;
    // Not derived from the flags: the two high-impedance set-ups have equal flags but pictures 2
    // and 3, so each constant must name its picture.
    int CircuitPicture;
};

// The pH panel's variant and the caption the row gives it.
struct PhSetUp {
    bool AutomaticTemperatureCompensation;
    const char* Caption;
};

// Lets Make call SetUp for every row without a special case. It takes the base class, so it
// accepts any panel derived from KitForm, while the other overloads accept only their own panel
// class. Pairing a set-up with the wrong panel therefore fails to compile.
void SetUp(platform::KitForm&, const NoSetUp&) {}

void SetUp(TQBOXthrForm& panel, const ThermistorSetUp& setUp) { panel.SetVariant(setUp.Channels); }

void SetUp(TQBOXadcForm& panel, const AdcSetUp& setUp) {
    panel.SetVariant(setUp.Channels, setUp.Differential, setUp.HighImpedance, setUp.CircuitPicture);
}

void SetUp(TQBOXpHForm& panel, const PhSetUp& setUp) {
    panel.SetVariant(setUp.AutomaticTemperatureCompensation);
    // Set after the variant, so the row's text has the last word on the caption. The bytes are
    // read as Latin-1: a character stored as two UTF-8 bytes would show as two characters.
    panel.SetCaption(QString::fromLatin1(setUp.Caption));
}

// The set-up constants are passed to Make by reference as template arguments, so they need static
// storage, which namespace scope gives them. Each constant yields its own Make function, and that
// is how a pointer without captured data can still carry a row's settings.
constexpr NoSetUp AsBuilt{};

constexpr ThermistorSetUp OneThermistor{.Channels = 1};
constexpr ThermistorSetUp FourThermistors{.Channels = 4};

// These values must stay in step with the numbering of pictures::AdcCircuits. The single-ended
// set-ups share picture 0 whether they have 1, 2 or 4 channels.
constexpr int SingleEndedCircuit = 0;
constexpr int DifferentialCircuit = 1;
constexpr int HighImpedance1Circuit = 2;
constexpr int HighImpedance2Circuit = 3;

constexpr AdcSetUp Adc1SingleEnded{
    .Channels = 1, .Differential = false, .HighImpedance = false, .CircuitPicture = SingleEndedCircuit};
constexpr AdcSetUp Adc2SingleEnded{
    .Channels = 2, .Differential = false, .HighImpedance = false, .CircuitPicture = SingleEndedCircuit};
constexpr AdcSetUp Adc4SingleEnded{
    .Channels = 4, .Differential = false, .HighImpedance = false, .CircuitPicture = SingleEndedCircuit};
constexpr AdcSetUp Adc1Differential{
    .Channels = 1, .Differential = true, .HighImpedance = false, .CircuitPicture = DifferentialCircuit};
constexpr AdcSetUp Adc2Differential{
    .Channels = 2, .Differential = true, .HighImpedance = false, .CircuitPicture = DifferentialCircuit};
// High impedance comes on top of differential here: both flags are true, and only the channel
// count and the picture differ between the two high-impedance rows.
constexpr AdcSetUp Adc1HighImpedance{
    .Channels = 1, .Differential = true, .HighImpedance = true, .CircuitPicture = HighImpedance1Circuit};
constexpr AdcSetUp Adc2HighImpedance{
    .Channels = 2, .Differential = true, .HighImpedance = true, .CircuitPicture = HighImpedance2Circuit};

constexpr PhSetUp PhWithoutCompensation{.AutomaticTemperatureCompensation = false, .Caption = "pH via QBOX"};
constexpr PhSetUp PhWithCompensation{.AutomaticTemperatureCompensation = true,
                                     .Caption = "pH with automatic temperature compensation via QBOX"};

// The factory of a row: a panel of class Panel with `owner` as owner, given
// the row's set-up.
template <class Panel, const auto& RowSetUp>
platform::KitForm* Make(QWidget* owner) {
    // The unique_ptr holds the panel while SetUp runs, so an exception there destroys it instead
    // of leaking it. Only a fully set-up panel is released to the caller.
    auto panel = std::make_unique<Panel>(owner);
    SetUp(*panel, RowSetUp);
    return panel.release();
}

// A hidden start-up form of class Form.
template <class Form>
QWidget* MakeHidden() {
    // Built without an owner and without any SetUp call, so the form stays as constructed and the
    // caller must take ownership; CreateStartupForms does so at once.
    return new Form(nullptr);
}

using pictures::ToolbarAdc1Diff, pictures::ToolbarAdc1Se, pictures::ToolbarAdc2Diff, pictures::ToolbarAdc2Se,
    pictures::ToolbarAdc4Se, pictures::ToolbarCounters3, pictures::ToolbarEeprom, pictures::ToolbarHiIm1,
    pictures::ToolbarHiIm2, pictures::ToolbarIo3, pictures::ToolbarIo6, pictures::ToolbarMax1236,
    pictures::ToolbarPh, pictures::ToolbarPhAtc, pictures::ToolbarTemperature1, pictures::ToolbarTemperature4,
    pictures::ToolbarThermistor1, pictures::ToolbarThermistor4, pictures::ToolbarTimers3;

// Menu item, caption, tool button, picture, separators before the row (menu,
// tool bar), the panel factory with the row's set-up.
const KitRow KitRows[] = {
    {"QBOXtoEEPROMMenuItem", "QBOX-&EEPROM", "EEPROMToolButton", ToolbarEeprom, nullptr, nullptr,
     Make<TEEPROMForm, AsBuilt>},
    {"QBOXto1TempMenuItem", "QBOX-&Temp. 1 Ch.", "QBOX1tToolButton", ToolbarTemperature1, "N2", "ToolButton1",
     Make<TQBOX1tForm, AsBuilt>},
    {"QBOXto4TempMenuItem", "QBOX-Tem&p. 4 Ch.", "QBOX4tToolButton", ToolbarTemperature4, nullptr, nullptr,
     Make<TQBOX4tForm, AsBuilt>},
    {"QBOXadc1TherMenuItem", "QBOX-Temp. 1 T&hermistor ", "ToolButton6", ToolbarThermistor1, nullptr, nullptr,
     Make<TQBOXthrForm, OneThermistor>},
    {"QBOXadc4TherMenuItem", "QBOX-Temp. 4 The&rmistors", "ToolButton7", ToolbarThermistor4, nullptr, nullptr,
     Make<TQBOXthrForm, FourThermistors>},
    {"QBOX3IOMenuItem", "QBOX-&3 I/O", "QBOX3ioToolButton", ToolbarIo3, "N3", "ToolButton2",
     Make<TQBOX3ioForm, AsBuilt>},
    {"QBOX6IOMenuItem", "QBOX-&6 I/O", "QBOX6ioToolButton", ToolbarIo6, nullptr, nullptr,
     Make<TQBOX6ioForm, AsBuilt>},
    {"QBOXADCmax1236MenuItem", "QBOX-MAX-123&6", "QBOXmax1236ToolButton", ToolbarMax1236, "N4", "ToolButton3",
     Make<TQBOXmax1236Form, AsBuilt>},
    {"QBOXadc1TempMenuItem", "QBOX-ADC &1 S.E. Ch.", "QBOXadc1ToolButton", ToolbarAdc1Se, nullptr, nullptr,
     Make<TQBOXadcForm, Adc1SingleEnded>},
    {"QBOXadc2TempMenuItem", "QBOX-ADC &2 S.E. Ch.", "QBOXadc2ToolButton", ToolbarAdc2Se, nullptr, nullptr,
     Make<TQBOXadcForm, Adc2SingleEnded>},
    {"QBOXadc4TempMenuItem", "QBOX-ADC &4 S.E. Ch.", "QBOXadc4ToolButton", ToolbarAdc4Se, nullptr, nullptr,
     Make<TQBOXadcForm, Adc4SingleEnded>},
    {"QBOXadc1diffChMenuItem", "QBOX-ADC 1 &DIFF Ch. ", "QBOXadc1diffToolButton", ToolbarAdc1Diff, nullptr,
     nullptr, Make<TQBOXadcForm, Adc1Differential>},
    {"QBOXadc2diffChMenuItem", "QBOX-ADC 2 DI&FF Ch. ", "QBOXadc4diffToolButton", ToolbarAdc2Diff, nullptr,
     nullptr, Make<TQBOXadcForm, Adc2Differential>},
    {"QBOXpHMenuItem", "QBOX-&pH", "QBOXpHToolButton", ToolbarPh, "N1", "ToolButton8",
     Make<TQBOXpHForm, PhWithoutCompensation>},
    {"QBOXpHATCMenuItem", "QBOX-pH + &ATC", "QBOXpHATCToolButton", ToolbarPhAtc, nullptr, nullptr,
     Make<TQBOXpHForm, PhWithCompensation>},
    {"QBOX1HiImMenuItem", "QBOX-1 Hi. &Im. Ch.", "QBOXadc1hiImToolButton", ToolbarHiIm1, "N5", "ToolButton11",
     Make<TQBOXadcForm, Adc1HighImpedance>},
    {"QBOX2HiImMenuItem", "QBOX-2 Hi. I&m. Ch.", "QBOXadc2hiImToolButton", ToolbarHiIm2, nullptr, nullptr,
     Make<TQBOXadcForm, Adc2HighImpedance>},
    {"QBOX3countersMenuItem", "QBOX-3 C&ounters", "QBOX3countersToolButton", ToolbarCounters3, "N6",
     "ToolButton4", Make<TQBOX3CountersForm, AsBuilt>},
    {"QBOX3timersMenuItem", "QBOX-3 Timer&s", "QBOX3timersToolButton", ToolbarTimers3, nullptr, nullptr,
     Make<TQBOX3timersForm, AsBuilt>},
    {"ExitMenuItem", "E&xit", nullptr, nullptr, "N7", nullptr, nullptr, RowAction::CloseWindow, "Ctrl+X"},
};

// After the main window, in this order.
const StartupForm StartupForms[] = {
    {"TQBOX4tForm", MakeHidden<TQBOX4tForm>},
    {"TQBOXadcForm", MakeHidden<TQBOXadcForm>},
    {"THelpAboutForm", nullptr},  // built by the shell
    {"TAdcChannelForm", MakeHidden<TAdcChannelForm>},
    {"TQBOXthrForm", MakeHidden<TQBOXthrForm>},
    {"TThrChannelSettingsForm", MakeHidden<TThrChannelSettingsForm>},
    {"TQBOXpHForm", MakeHidden<TQBOXpHForm>},
    {"TNernstParametersForm", MakeHidden<TNernstParametersForm>},
    {"TPhCalibrationForm", MakeHidden<TPhCalibrationForm>},
    {"TCalibrationProgressForm", MakeHidden<TCalibrationProgressForm>},
    {"TQBOXCounterForm", MakeHidden<TQBOXCounterForm>},
    {"TQBOX3CountersForm", MakeHidden<TQBOX3CountersForm>},
    {"TQBOXTimerForm", MakeHidden<TQBOXTimerForm>},
    {"TQBOX3timersForm", MakeHidden<TQBOX3timersForm>},
};

}  // namespace

// The span views the static array, so it stays valid and needs no copy. Its index starts at 0,
// while CreateKitPanel counts rows from 1.
std::span<const KitRow> KitTable() { return KitRows; }

platform::KitForm* CreateKitPanel(int row, QWidget* owner) {
    // The size is cast to int to keep the comparison signed. With 20 rows, 0, negative numbers and
    // 21 all give null.
    if (row < 1 || row > static_cast<int>(std::size(KitRows))) return nullptr;
    // Row 19, the timers, reads KitRows[18].
    const KitRow& kit = KitRows[row - 1];
    // Row 20, Exit, passes the range check but closes the window, so it ends here with null. The
    // second test covers a docking row without a factory, whose null pointer must not be called.
    if (kit.Action != RowAction::DockPanel || !kit.Create) return nullptr;
    return kit.Create(owner);
}

std::span<const StartupForm> StartupFormTable() { return StartupForms; }

// The forms have no owner widget, so the returned list alone keeps them alive. As with any
// QWidget, they must be gone before the QApplication object is.
std::vector<std::unique_ptr<QWidget>> CreateStartupForms(ShellFormFactory shellForm) {
    std::vector<std::unique_ptr<QWidget>> forms;
    for (const StartupForm& form : StartupForms) {
        // A row without Create is offered to the shell by its class name, and is skipped when no
        // shell function was given or it returns null. The result can thus be shorter than the
        // table: 13 forms from 14 rows without a shell function, with TAdcChannelForm moving up
        // from index 3 to 2. Don't use table positions to index the result.
        if (form.Create)
            forms.emplace_back(form.Create());
        else if (shellForm)
            if (std::unique_ptr<QWidget> built = shellForm(form.ClassName)) forms.push_back(std::move(built));
    }
    return forms;
}

}  // namespace kits
