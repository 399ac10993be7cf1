/*
 * Reads one thermometer chip whenever the base panel calls Sample and puts the resulting text in a
 * label. The constructor hands the base its controls, the sampling interval and the log file. The
 * label is also the source for logging, so no separate copy of the reading is kept.
 */
#include "Tqbox1tform.h"

#include "Pictures.h"
#include "Thermometer.h"
#include "ui_Tqbox1tform.h"

kits::SampleLogCounters TQBOX1tForm::LogCounters{"TQBOX1tForm"};

TQBOX1tForm::TQBOX1tForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOX1tForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::KitTemperature1, 96, 96, devicePixelRatioF()));
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .InformationButton = ui->InformationButton,
                .InfoButtonMemo = ui->InfoButtonMemo,
                .InformationCaption = QString::fromLatin1(kits::ThermometerInformationCaption),
                .LogToFileCheckBox = ui->LogToFileCheckBox,
                .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
                .LogNoticeLabel = ui->LogNoticeLabel},
               SampleInterval);
    ui->FahrenheitRadioButton->setChecked(true);
    SetUpLog(LogCounters, kits::TemperatureLogFile);
}

TQBOX1tForm::~TQBOX1tForm() = default;

double TQBOX1tForm::ReadTemperature() { return kits::ReadThermometer(SensorPin); }

void TQBOX1tForm::ShowTemperature() {
    const double t = ReadTemperature();
    ui->TemperatureLabel->setText(kits::TemperatureText(t, ui->FahrenheitRadioButton->isChecked()));
}

void TQBOX1tForm::Sample() { ShowTemperature(); }

// Logs the text as last shown, so an entry carries the unit selected at that reading, or N/A after
// a failed one.
QStringList TQBOX1tForm::LogValues() const { return {ui->TemperatureLabel->text()}; }

// Clears the last reading so that an old temperature does not pass for a current one.
void TQBOX1tForm::Stopped() { ui->TemperatureLabel->setText(QString::fromLatin1(kits::NotAvailable)); }
