#include "Tqbox4tform.h"

#include "Pictures.h"

kits::SampleLogCounters TQBOX4tForm::LogCounters;

TQBOX4tForm::TQBOX4tForm(QWidget* owner) : kits::I2cKitPanel(owner) {
    setupUi(this);
    Image1->setPixmap(pictures::Picture(pictures::KitTemperature4, 96, 96, devicePixelRatioF()));
    SetUpFrame({RunStopButton, ExitButton, ConnectUSBLabel, InformationButton, InfoButtonMemo,
                QString::fromLatin1(kits::ThermometerInformationCaption)},
               SampleInterval);
    FahrenheitRadioButton->setChecked(true);
    SetUpLog(LogCounters, LogFile, LogToFileCheckBox, LogIntervalCSpinEdit);
    for (QCheckBox* box : {Channel1CheckBox, Channel2CheckBox, Channel3CheckBox, Channel4CheckBox})
        box->setChecked(true);
}

double TQBOX4tForm::ReadTemperature(std::uint8_t channel) { return kits::ReadThermometer(channel); }

void TQBOX4tForm::ShowTemperature(std::uint8_t channel, QLabel* label, bool enabled) {
    const double t = ReadTemperature(channel);
    if (!enabled) {
        label->setText(QString::fromLatin1(kits::NotAvailable));
        return;
    }
    label->setText(kits::TemperatureText(t, FahrenheitRadioButton->isChecked()));
}

void TQBOX4tForm::Sample() {
    ShowTemperature(0, Temperature1Label, Channel1CheckBox->isChecked());
    ShowTemperature(1, Temperature2Label, Channel2CheckBox->isChecked());
    ShowTemperature(2, Temperature3Label, Channel3CheckBox->isChecked());
    ShowTemperature(3, Temperature4Label, Channel4CheckBox->isChecked());
}

QStringList TQBOX4tForm::LogValues() const {
    return {Temperature1Label->text(), Temperature2Label->text(), Temperature3Label->text(),
            Temperature4Label->text()};
}

void TQBOX4tForm::Stopped() {
    for (QLabel* label : {Temperature1Label, Temperature2Label, Temperature3Label, Temperature4Label})
        label->setText(QString::fromLatin1(kits::NotAvailable));
}
