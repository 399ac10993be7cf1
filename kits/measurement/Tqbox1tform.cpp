#include "Tqbox1tform.h"

#include "Pictures.h"

kits::SampleLogCounters TQBOX1tForm::LogCounters;

TQBOX1tForm::TQBOX1tForm(QWidget* owner) : kits::I2cKitPanel(owner) {
    setupUi(this);
    Image1->setPixmap(pictures::Picture(pictures::KitTemperature1, 96, 96, devicePixelRatioF()));
    SetUpFrame({RunStopButton, ExitButton, ConnectUSBLabel, InformationButton, InfoButtonMemo,
                QString::fromLatin1(kits::ThermometerInformationCaption)},
               SampleInterval);
    FahrenheitRadioButton->setChecked(true);
    SetUpLog(LogCounters, LogFile, LogToFileCheckBox, LogIntervalCSpinEdit);
}

double TQBOX1tForm::ReadTemperature() { return kits::ReadThermometer(SensorPin); }

void TQBOX1tForm::ShowTemperature() {
    const double t = ReadTemperature();
    TemperatureLabel->setText(kits::TemperatureText(t, FahrenheitRadioButton->isChecked()));
}

void TQBOX1tForm::Sample() { ShowTemperature(); }

QStringList TQBOX1tForm::LogValues() const { return {TemperatureLabel->text()}; }

void TQBOX1tForm::Stopped() { TemperatureLabel->setText(QString::fromLatin1(kits::NotAvailable)); }
