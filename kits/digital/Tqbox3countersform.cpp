/*
 * Runs three counter forms as one panel. The constructor creates and docks them and gives each its
 * lines; after that Started, Stopped, Sample and the two buttons pass each call on to all three in
 * turn. The counting itself is kept in the child forms, which use the device handed to them with
 * each Tick.
 */
#include "Tqbox3countersform.h"

#include "Events.h"
#include "Pictures.h"
#include "Tqboxcounterform.h"
#include "ui_Tqbox3countersform.h"

TQBOX3CountersForm::TQBOX3CountersForm(QWidget* owner)
    : kits::HidKitPanel(owner), ui(std::make_unique<Ui::TQBOX3CountersForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::KitCounters, 96, 96, devicePixelRatioF()));
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .InformationButton = ui->InformationButton,
                .InfoButtonMemo = ui->InfoButtonMemo,
                .InformationCaption = QStringLiteral("Counter information")},
               SampleInterval);
    QWidget* sites[] = {ui->Counter1Panel, ui->Counter2Panel, ui->Counter3Panel};
    // Index n selects the site, the form and the line table entry together, so the three must keep
    // the same order; the channel number is n + 1.
    for (std::size_t n = 0; n < FCounterForms.size(); ++n) {
        FCounterForms[n] = new TQBOXCounterForm(this);
        FCounterForms[n]->DockInto(sites[n]);
        const counters::CounterLines& lines = counters::Lines[n];
        FCounterForms[n]->SetChannel(static_cast<int>(n) + 1, lines.InPort, lines.InBit, lines.OutPort,
                                     lines.OutBit);
    }
    platform::OnClick(ui->DefaultButton, this, &TQBOX3CountersForm::DefaultButtonClick);
    platform::OnClick(ui->ResetAllButton, this, &TQBOX3CountersForm::ResetAllButtonClick);
}

TQBOX3CountersForm::~TQBOX3CountersForm() = default;

void TQBOX3CountersForm::ResetAll(bool redisplay) {
    for (TQBOXCounterForm* counter : FCounterForms) counter->Reset(redisplay);
}

void TQBOX3CountersForm::Started() {
    ResetAll(true);
    // Restoring defaults can change the normal level, which decides what counts as an event, so
    // the button is off while running.
    ui->DefaultButton->setEnabled(false);
}

// The counts go back to 0; the labels keep the last count and time until the
// next Run or Reset.
void TQBOX3CountersForm::Stopped() {
    ResetAll(false);
    ui->DefaultButton->setEnabled(true);
}

void TQBOX3CountersForm::Sample() {
    for (TQBOXCounterForm* counter : FCounterForms) counter->Tick(Device());
}

void TQBOX3CountersForm::DefaultButtonClick(QObject*) {
    for (TQBOXCounterForm* counter : FCounterForms) counter->RestoreDefaults();
}

void TQBOX3CountersForm::ResetAllButtonClick(QObject*) { ResetAll(true); }
