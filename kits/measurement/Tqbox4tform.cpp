/*
 * Polls four thermometers in turn at each Sample call of the base panel and writes each result to
 * its label. The labels are the only store of the values: LogValues reads them back, and Stopped
 * resets them to N/A.
 */
#include "Tqbox4tform.h"

#include "Thermometer.h"
#include "ui_Tqbox4tform.h"

kits::SampleLogCounters TQBOX4tForm::LogCounters{"TQBOX4tForm"};

TQBOX4tForm::TQBOX4tForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOX4tForm>()) {
    SetUpFrame(kits::SetUpTemperatureForm(*ui, *this, pictures::KitTemperature4), SampleInterval);
    SetUpLog(LogCounters, kits::TemperatureLogFile);
    for (QCheckBox* box : {ui->Channel1CheckBox, ui->Channel2CheckBox, ui->Channel3CheckBox, ui->Channel4CheckBox})
        box->setChecked(true);
}

TQBOX4tForm::~TQBOX4tForm() = default;

double TQBOX4tForm::ReadTemperature(std::uint8_t channel) { return kits::ReadThermometer(channel); }

void TQBOX4tForm::ShowTemperature(std::uint8_t channel, QLabel* label, bool enabled) {
    const double t = ReadTemperature(channel);
    // The check box governs the display alone; t is dropped for an unchecked channel.
    if (!enabled) {
        label->setText(QString::fromLatin1(kits::NotAvailable));
        return;
    }
    label->setText(kits::TemperatureText(t, ui->FahrenheitRadioButton->isChecked()));
}

void TQBOX4tForm::Sample() {
    // Channels count from 0 here, while the widgets count from 1.
    ShowTemperature(0, ui->Temperature1Label, ui->Channel1CheckBox->isChecked());
    ShowTemperature(1, ui->Temperature2Label, ui->Channel2CheckBox->isChecked());
    ShowTemperature(2, ui->Temperature3Label, ui->Channel3CheckBox->isChecked());
    ShowTemperature(3, ui->Temperature4Label, ui->Channel4CheckBox->isChecked());
}

// An unchecked channel contributes its N/A text, so an entry has four values in channel order
// whatever is checked.
QStringList TQBOX4tForm::LogValues() const {
    return {ui->Temperature1Label->text(), ui->Temperature2Label->text(), ui->Temperature3Label->text(),
            ui->Temperature4Label->text()};
}

void TQBOX4tForm::Stopped() {
    for (QLabel* label : {ui->Temperature1Label, ui->Temperature2Label, ui->Temperature3Label, ui->Temperature4Label})
        label->setText(QString::fromLatin1(kits::NotAvailable));
}
