/*
 * Reads one thermometer at each Sample call from the base panel and puts the text into a label,
 * which is also what gets logged.
 */
#include "Tqbox1tform.h"

#include "Thermometer.h"
#include "ui_Tqbox1tform.h"

kits::SampleLogCounters TQBOX1tForm::LogCounters{"TQBOX1tForm"};

TQBOX1tForm::TQBOX1tForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOX1tForm>()) {
    SetUpFrame(kits::SetUpTemperatureForm(*ui, *this, pictures::KitTemperature1), SampleInterval);
    SetUpLog(LogCounters, kits::TemperatureLogFile);
}

TQBOX1tForm::~TQBOX1tForm() = default;

double TQBOX1tForm::ReadTemperature() { return kits::ReadThermometer(SensorPin); }

void TQBOX1tForm::ShowTemperature() {
    const double t = ReadTemperature();
    ui->TemperatureLabel->setText(kits::TemperatureText(t, ui->FahrenheitRadioButton->isChecked()));
}

void TQBOX1tForm::Sample() { ShowTemperature(); }

// The log takes the label's text, so an entry has the unit chosen when the sample was shown.
QStringList TQBOX1tForm::LogValues() const { return {ui->TemperatureLabel->text()}; }

void TQBOX1tForm::Stopped() { ui->TemperatureLabel->setText(QString::fromLatin1(kits::NotAvailable)); }
