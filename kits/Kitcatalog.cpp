/*
 * Holds the fixed tables of kit panels and start-up forms and builds widgets from them. A kit row
 * ties its menu item, tool button and picture to a factory, and CreateKitPanel finds the row by
 * its position, counted from 1, and runs that factory. CreateStartupForms walks the other table in
 * order, building each form itself or asking the caller's factory where the entry has none. Moving
 * a kit row therefore changes the number that selects it.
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

// A panel of class Panel without set-up.
template <class Panel>
platform::KitForm* Make(QWidget* owner) {
    // Handed back as a bare pointer, like the result of the lambdas below, which serve the rows
    // whose panel needs set-up after construction.
    return new Panel(owner);
}

// A hidden start-up form of class Form.
template <class Form>
QWidget* MakeHidden() {
    // There is no owner to delete this form, so the caller must take it over; CreateStartupForms
    // puts it straight into a unique_ptr. A Qt widget without a parent stays hidden until it is
    // shown.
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
     Make<TEEPROMForm>},
    {"QBOXto1TempMenuItem", "QBOX-&Temp. 1 Ch.", "QBOX1tToolButton", ToolbarTemperature1, "N2", "ToolButton1",
     Make<TQBOX1tForm>},
    {"QBOXto4TempMenuItem", "QBOX-Tem&p. 4 Ch.", "QBOX4tToolButton", ToolbarTemperature4, nullptr, nullptr,
     Make<TQBOX4tForm>},
    {"QBOXadc1TherMenuItem", "QBOX-Temp. 1 T&hermistor ", "ToolButton6", ToolbarThermistor1, nullptr, nullptr,
     [](QWidget* owner) -> platform::KitForm* {
         // The unique_ptr deletes the panel if the set-up throws; release() then gives it up to
         // the caller once the panel is ready.
         auto panel = std::make_unique<TQBOXthrForm>(owner);
         // This row and the next build the same class, so the variant alone makes it the panel for
         // one thermistor or for four.
         panel->SetVariant(1);
         return panel.release();
     }},
    {"QBOXadc4TherMenuItem", "QBOX-Temp. 4 The&rmistors", "ToolButton7", ToolbarThermistor4, nullptr, nullptr,
     [](QWidget* owner) -> platform::KitForm* {
         auto panel = std::make_unique<TQBOXthrForm>(owner);
         panel->SetVariant(4);
         return panel.release();
     }},
    {"QBOX3IOMenuItem", "QBOX-&3 I/O", "QBOX3ioToolButton", ToolbarIo3, "N3", "ToolButton2", Make<TQBOX3ioForm>},
    {"QBOX6IOMenuItem", "QBOX-&6 I/O", "QBOX6ioToolButton", ToolbarIo6, nullptr, nullptr, Make<TQBOX6ioForm>},
    {"QBOXADCmax1236MenuItem", "QBOX-MAX-123&6", "QBOXmax1236ToolButton", ToolbarMax1236, "N4", "ToolButton3",
     Make<TQBOXmax1236Form>},
    {"QBOXadc1TempMenuItem", "QBOX-ADC &1 S.E. Ch.", "QBOXadc1ToolButton", ToolbarAdc1Se, nullptr, nullptr,
     [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         // The single-ended rows differ only in the first argument, the channel count of the
         // caption: 1, 2 or 4. The two flags stay false and the last argument 0.
         p->SetVariant(1, false, false, 0);
         return p.release();
     }},
    {"QBOXadc2TempMenuItem", "QBOX-ADC &2 S.E. Ch.", "QBOXadc2ToolButton", ToolbarAdc2Se, nullptr, nullptr,
     [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         p->SetVariant(2, false, false, 0);
         return p.release();
     }},
    {"QBOXadc4TempMenuItem", "QBOX-ADC &4 S.E. Ch.", "QBOXadc4ToolButton", ToolbarAdc4Se, nullptr, nullptr,
     [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         p->SetVariant(4, false, false, 0);
         return p.release();
     }},
    {"QBOXadc1diffChMenuItem", "QBOX-ADC 1 &DIFF Ch. ", "QBOXadc1diffToolButton", ToolbarAdc1Diff, nullptr,
     nullptr, [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         // The second argument is true for the differential rows here and for the Hi. Im. rows
         // further down; both differential rows pass 1 as the last argument, whatever their
         // channel count.
         p->SetVariant(1, true, false, 1);
         return p.release();
     }},
    {"QBOXadc2diffChMenuItem", "QBOX-ADC 2 DI&FF Ch. ", "QBOXadc4diffToolButton", ToolbarAdc2Diff, nullptr,
     nullptr, [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         p->SetVariant(2, true, false, 1);
         return p.release();
     }},
    {"QBOXpHMenuItem", "QBOX-&pH", "QBOXpHToolButton", ToolbarPh, "N1", "ToolButton8",
     [](QWidget* owner) -> platform::KitForm* {
         auto panel = std::make_unique<TQBOXpHForm>(owner);
         // Both pH rows share one class: false gives the panel without temperature compensation,
         // true in the next row the one with it.
         panel->SetVariant(false);
         // The caption is set per row as well, because the class serves two menu items.
         panel->SetCaption(QStringLiteral("pH via QBOX"));
         return panel.release();
     }},
    {"QBOXpHATCMenuItem", "QBOX-pH + &ATC", "QBOXpHATCToolButton", ToolbarPhAtc, nullptr, nullptr,
     [](QWidget* owner) -> platform::KitForm* {
         auto panel = std::make_unique<TQBOXpHForm>(owner);
         panel->SetVariant(true);
         panel->SetCaption(QStringLiteral("pH with automatic temperature compensation via QBOX"));
         return panel.release();
     }},
    {"QBOX1HiImMenuItem", "QBOX-1 Hi. &Im. Ch.", "QBOXadc1hiImToolButton", ToolbarHiIm1, "N5", "ToolButton11",
     [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         // Only the Hi. Im. rows set the third argument. Unlike the differential rows they do not
         // share the last one: it is 2 for one channel and 3 for two, so a copied row needs both
         // numbers changed.
         p->SetVariant(1, true, true, 2);
         return p.release();
     }},
    {"QBOX2HiImMenuItem", "QBOX-2 Hi. I&m. Ch.", "QBOXadc2hiImToolButton", ToolbarHiIm2, nullptr, nullptr,
     [](QWidget* o) -> platform::KitForm* {
         auto p = std::make_unique<TQBOXadcForm>(o);
         p->SetVariant(2, true, true, 3);
         return p.release();
     }},
    {"QBOX3countersMenuItem", "QBOX-3 C&ounters", "QBOX3countersToolButton", ToolbarCounters3, "N6",
     "ToolButton4", Make<TQBOX3CountersForm>},
    {"QBOX3timersMenuItem", "QBOX-3 Timer&s", "QBOX3timersToolButton", ToolbarTimers3, nullptr, nullptr,
     Make<TQBOX3timersForm>},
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

// The span views the static table without copying it and stays valid for the whole run. Its
// element 0 is row 1 for CreateKitPanel.
std::span<const KitRow> KitTable() { return KitRows; }

platform::KitForm* CreateKitPanel(int row, QWidget* owner) {
    // Rows count from 1, so 1 is the EEPROM kit at index 0, and 0, negative numbers and numbers
    // past the end give null.
    if (row < 1 || row > static_cast<int>(std::size(KitRows))) return nullptr;
    const KitRow& kit = KitRows[row - 1];
    // The Exit row closes the window and has no factory, so asking for it gives null too; callers
    // must be ready for that.
    if (kit.Action != RowAction::DockPanel || !kit.Create) return nullptr;
    // Each call builds a new panel; nothing is kept here for reuse.
    return kit.Create(owner);
}

std::span<const StartupForm> StartupFormTable() { return StartupForms; }

// An entry without a factory of its own is skipped when shellForm is empty or returns null. The
// result can then be shorter than the table, with later forms moved up: without THelpAboutForm,
// TAdcChannelForm stands at index 2 instead of 3. Look forms up by something other than their
// table position.
std::vector<std::unique_ptr<QWidget>> CreateStartupForms(ShellFormFactory shellForm) {
    std::vector<std::unique_ptr<QWidget>> forms;
    for (const StartupForm& form : StartupForms) {
        // The null factory marks a form the caller has to supply, and shellForm is told which one
        // by its class name.
        if (form.Create)
            forms.emplace_back(form.Create());
        else if (shellForm)
            if (std::unique_ptr<QWidget> built = shellForm(form.ClassName)) forms.push_back(std::move(built));
    }
    // The caller owns the forms, which are destroyed together with the vector, so it has to live
    // as long as they are needed.
    return forms;
}

}  // namespace kits
