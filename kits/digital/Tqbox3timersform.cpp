/*
 * Runs three timer forms as one panel and switches the buttons with the running state. The
 * constructor docks each form and assigns its pair of lines; Sample then hands the panel's device
 * to every form's Tick, and the buttons pass Start, Reset or RestoreDefaults to all three. Started
 * and Stopped both go through EnableButtons, so the panel's and the forms' buttons change
 * together.
 */
#include "Tqbox3timersform.h"

#include "Events.h"
#include "Tqboxtimerform.h"
#include "ui_Tqbox3timersform.h"

TQBOX3timersForm::TQBOX3timersForm(QWidget* owner)
    : kits::HidKitPanel(owner), ui(std::make_unique<Ui::TQBOX3timersForm>()) {
    ui->setupUi(this);
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel},
               SampleInterval);
    QWidget* sites[] = {ui->Timer1Panel, ui->Timer2Panel, ui->Timer3Panel};
    // One index picks the site, the form and the entry of the line table, so their orders must
    // match; channel numbers start at 1.
    for (std::size_t n = 0; n < FTimerForms.size(); ++n) {
        FTimerForms[n] = new TQBOXTimerForm(this);
        FTimerForms[n]->DockInto(sites[n]);
        const timers::TimerLines& lines = timers::Lines[n];
        FTimerForms[n]->SetChannel(static_cast<int>(n) + 1, lines.PortA, lines.BitA, lines.PortB, lines.BitB);
    }
    // EnableButtons runs only from Started and Stopped, so Start all must be disabled here until
    // the first Run.
    ui->StartAllButton->setEnabled(false);
    platform::OnClick(ui->StartAllButton, this, &TQBOX3timersForm::StartAllButtonClick);
    platform::OnClick(ui->ResetAllButton, this, &TQBOX3timersForm::ResetAllButtonClick);
    platform::OnClick(ui->DefaultButton, this, &TQBOX3timersForm::DefaultButtonClick);
}

TQBOX3timersForm::~TQBOX3timersForm() = default;

void TQBOX3timersForm::EnableButtons(bool running) {
    ui->DefaultButton->setEnabled(!running);
    ui->StartAllButton->setEnabled(running);
    for (TQBOXTimerForm* timer : FTimerForms) timer->SetStartEnabled(running);
}

void TQBOX3timersForm::Started() { EnableButtons(true); }

// Every countdown is cancelled; the lines stay as last written until the
// next Run's first tick writes the normal positions.
void TQBOX3timersForm::Stopped() {
    for (TQBOXTimerForm* timer : FTimerForms) timer->Reset(true);
    EnableButtons(false);
}

void TQBOX3timersForm::Sample() {
    for (TQBOXTimerForm* timer : FTimerForms) timer->Tick(Device());
}

// A timer that is counting down goes on unchanged.
void TQBOX3timersForm::StartAllButtonClick(QObject*) {
    for (TQBOXTimerForm* timer : FTimerForms) timer->Start();
}

void TQBOX3timersForm::ResetAllButtonClick(QObject*) {
    for (TQBOXTimerForm* timer : FTimerForms) timer->Reset(true);
}

void TQBOX3timersForm::DefaultButtonClick(QObject*) {
    for (TQBOXTimerForm* timer : FTimerForms) timer->RestoreDefaults();
}
