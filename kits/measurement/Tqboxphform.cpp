/*
 * Turns an electrode's potential into pH, or shows it in millivolts or volts, together with a
 * typed or measured temperature. ReadAndShowValues does the work of each sample: it reads the
 * converter, settles on a temperature in kelvin and fills the labels from which LogValues builds
 * its entry. Manual mode sets the converter up in PrepareStart and again after an unanswered
 * reading, while probe mode switches the set-up twice within each sample. FNernst, FAtcThermistor
 * and FResponse hold the calibration, and the dialogs reach the first two by pointer.
 */
#include "Tqboxphform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <optional>

#include "Boardaccess.h"
#include "Dialogs.h"
#include "Events.h"
#include "I2cdriver.h"
#include "CodePage.h"
#include "Max1236driver.h"
#include "Numbers.h"
#include "Pictures.h"
#include "Tnernstparametersform.h"
#include "Tphcalibrationform.h"
#include "Tthrchannelsettingsform.h"
#include "ui_Tqboxphform.h"

kits::SampleLogCounters TQBOXpHForm::LogCounters{"TQBOXpHForm"};
int TQBOXpHForm::SpinningBarIndex = 0;

namespace {

QString Degrees(const char* unit) { return QString(QChar(platform::DegreeSign)) + QString::fromLatin1(unit); }

}  // namespace

TQBOXpHForm::TQBOXpHForm(QWidget* owner)
    : kits::I2cKitPanel(owner, kits::SharedI2cBoard::Policy::KeptOpen), ui(std::make_unique<Ui::TQBOXpHForm>()) {
    ui->setupUi(this);
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .LogToFileCheckBox = ui->LogToFileCheckBox,
                .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
                .LogNoticeLabel = ui->LogNoticeLabel},
               SampleInterval, "MainTimer");
    SetUpLog(LogCounters, FLogFileName);

    // Parented to the panel, which deletes it. It is created stopped and runs only between Started
    // and Stopped.
    SpinningBarTimer = new QTimer(this);
    SpinningBarTimer->setObjectName(QStringLiteral("SpinningBarTimer"));
    SpinningBarTimer->setInterval(SpinningBarInterval);
    platform::OnTimer(SpinningBarTimer, this, &TQBOXpHForm::SpinningBarTimerTimer);

    platform::OnClick(ui->StandardizingButton, this, &TQBOXpHForm::StandardizingButtonClick);
    platform::OnClick(ui->CalibratingButton, this, &TQBOXpHForm::CalibratingButtonClick);
    platform::OnClick(ui->ReadingButton, this, &TQBOXpHForm::ReadingButtonClick);
    platform::OnClick(ui->PrepButton, this, &TQBOXpHForm::PrepButtonClick);
    platform::OnClick(ui->CleaningButton, this, &TQBOXpHForm::CleaningButtonClick);
    platform::OnClick(ui->StoringButton, this, &TQBOXpHForm::StoringButtonClick);
    platform::OnRadioClick(ui->CentigradeRadioButton, this, &TQBOXpHForm::CentigradeRadioButtonClick);
    platform::OnRadioClick(ui->FahrenheitRadioButton, this, &TQBOXpHForm::FahrenheitRadioButtonClick);
    platform::OnRadioClick(ui->KelvinRadioButton, this, &TQBOXpHForm::KelvinRadioButtonClick);
    platform::OnRadioClick(ui->ATCRadioButton, this, &TQBOXpHForm::ATCRadioButtonClick);
    platform::OnRadioClick(ui->ManualTempRadioButton, this, &TQBOXpHForm::ManualTempRadioButtonClick);
    platform::OnChange(ui->ManualTemperatureEdit, this, &TQBOXpHForm::ManualTemperatureEditChange);
    platform::OnClick(ui->DefaultButton, this, &TQBOXpHForm::DefaultButtonClick);
    platform::OnClick(ui->ParametersButton, this, &TQBOXpHForm::ParametersButtonClick);
    platform::OnClick(ui->CalibrationButton, this, &TQBOXpHForm::CalibrationButtonClick);
    platform::OnClick(ui->ATCCalibrationButton, this, &TQBOXpHForm::ATCCalibrationButtonClick);

    // Picture 1 is the circuit with the probe and matches the initial FHasAtc; SetVariant replaces
    // it when the kit has no probe.
    ui->CircuitImage->setPixmap(pictures::Picture(pictures::PhCircuits[1], 96, 96, devicePixelRatioF()));
    SetDefaults();
}

TQBOXpHForm::~TQBOXpHForm() = default;

void TQBOXpHForm::SetVariant(bool atc) {
    FHasAtc = atc;
    if (!atc) {
        ui->ATCCalibrationButton->hide();
        ui->AutoManualPanel->hide();
        // Without the probe the mode has to be manual, because the reading code goes by this radio
        // button and not by FHasAtc.
        ui->ManualTempRadioButton->setChecked(true);
    }
    ui->CircuitImage->setPixmap(pictures::Picture(pictures::PhCircuits[atc ? 1 : 0], 96, 96, devicePixelRatioF()));
}

void TQBOXpHForm::SetDefaults() {
    ui->CentigradeRadioButton->setChecked(true);
    ui->Format1RadioButton->setChecked(true);
    ui->PhRadioButton->setChecked(true);
    (FHasAtc ? ui->ATCRadioButton : ui->ManualTempRadioButton)->setChecked(true);
    // 25.0 with the user's decimal separator, so that the edit reads it back.
    ui->ManualTemperatureEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), 25.0));
}

void TQBOXpHForm::ShowInformation(const QString& text, const QString& caption) {
    platform::ShowInformation(this, caption, text);
}

bool TQBOXpHForm::ManualMode() const { return ui->ManualTempRadioButton->isChecked(); }

QString TQBOXpHForm::GetDisplayFormat() const {
    if (ui->Format0RadioButton->isChecked()) return QStringLiteral("0");
    if (ui->Format2RadioButton->isChecked()) return QStringLiteral("0.00");
    // One decimal is also the result when none of the precision buttons is checked.
    return QStringLiteral("0.0");
}

double TQBOXpHForm::KelvinToCentigrade(double kelvin) const { return kelvin - FNernst.Tk; }

// 9 * 0.2 is the factor 9/5: with a Tk of 273.15, 298.15 K gives 25 and then 77 degrees
// Fahrenheit.
double TQBOXpHForm::KelvinToFahrenheit(double kelvin) const { return (kelvin - FNernst.Tk) * 9 * 0.2 + 32; }

void TQBOXpHForm::ReadAndShowValues() {
    // The mode is read once, so the exchange and the choice of temperature below agree within one
    // sample.
    const bool manual = ManualMode();
    int electrode = 0;
    int probe = 0;
    bool electrodeMeasured = false;
    bool probeMeasured = true;
    if (manual) {
        // The converter took its differential set-up at Run.
        if (FSetUpAgain && kits::WatchedExchange([] { Max1236SetDifferentialBipolar(); })) FSetUpAgain = false;
        electrodeMeasured = kits::WatchedExchange([&] { Max1236ReadValues(1, &electrode, true); });
        // The next sample sends the set-up before it reads. The flag stays until such a write
        // succeeds or a new run starts.
        if (!electrodeMeasured) FSetUpAgain = true;
    } else {
        // Both inputs share one converter, and the probe reading below leaves it on channel 4, so
        // the differential set-up has to be sent in each sample. The two exchanges are watched
        // separately: a failed probe reading does not discard the electrode's potential.
        electrodeMeasured = kits::WatchedExchange([&] {
            Max1236SetDifferentialBipolar();
            Max1236ReadValues(1, &electrode, true);
        });
        probeMeasured = kits::WatchedExchange([&] {
            Max1236SelectChannel(4);
            Max1236ReadValues(1, &probe, false);
        });
    }

    // The temperature: typed, or the probe's (none when the probe was not
    // read or its reading gives no temperature).
    double kelvin = FManualTemperatureK;
    if (!manual) {
        const std::optional<double> probeKelvin =
            probeMeasured ? FAtcThermistor.GetKelvin(probe) : std::optional<double>();
        // NaN stands for an unknown temperature from here on, whether the probe was silent or its
        // reading had no solution.
        kelvin = probeKelvin.value_or(std::nan(""));
    }
    const bool temperatureKnown = !std::isnan(kelvin);
    const QString format = GetDisplayFormat();
    if (!temperatureKnown) {
        ui->TemperatureLabel->setText(FNotAvailable);
    } else if (ui->FahrenheitRadioButton->isChecked()) {
        ui->TemperatureLabel->setText(platform::FormatFloat(format, KelvinToFahrenheit(kelvin)) + Degrees("F"));
    } else if (ui->CentigradeRadioButton->isChecked()) {
        ui->TemperatureLabel->setText(platform::FormatFloat(format, KelvinToCentigrade(kelvin)) + Degrees("C"));
    } else {
        // Kelvin is written without a degree sign, unlike the other two units.
        ui->TemperatureLabel->setText(platform::FormatFloat(format, kelvin) + QStringLiteral("K"));
    }

    // The reading counts as millivolts without any scaling; E0 is the offset taken off for both
    // the pH and the potential display.
    const double v = electrode - FNernst.E0;
    if (ui->PhRadioButton->isChecked()) {
        QString text = FNotAvailable;
        // The pH needs both readings, since the slope depends on the temperature. If either is
        // missing the text stays N/A.
        if (electrodeMeasured && temperatureKnown) {
            // CalibrationE0 moves the zero point, so that a potential equal to it gives pH 7. Each
            // effective slope above it lowers the pH by one: a slope of 50 mV at a response of 98
            // percent is 49 mV, and d = 98 then gives 7 - 98 / 49 = 5.
            const double d = v - FNernst.CalibrationE0;
            const double slope = FNernst.TheoreticalSlope(kelvin);
            // A slope of 0 (0 K, a response of 0) gives no pH.
            const double effective = slope * FResponse * 0.01;
            if (effective != 0 && std::isfinite(effective)) {
                const double ph = 7 - d / effective;
                // Both limits are inclusive; a pH beyond them is shown as N/A and not clamped.
                if (ph >= MinPh && ph <= MaxPh) text = platform::FormatFloat(format, ph) + QStringLiteral("pH");
            }
        }
        ui->PhLabel->setText(text);
    } else {
        QString text = FNotAvailable;
        // The potential does not depend on the temperature, so it is shown even when the probe is
        // silent. CalibrationE0 is not taken off here, only E0.
        if (electrodeMeasured && v >= MinMillivolts && v <= MaxMillivolts) {
            // Millivolts are shown as whole numbers whatever precision is chosen. Volts follow the
            // chosen precision, so 1234 mV at one decimal reads 1.2 V.
            if (ui->MillivoltsRadioButton->isChecked())
                text = platform::FormatFloat(QStringLiteral("0"), v) + QStringLiteral("mV");
            else
                text = platform::FormatFloat(format, v * 0.001) + QStringLiteral("V");
        }
        ui->PhLabel->setText(text);
    }
}

void TQBOXpHForm::ClearValues() {
    ui->PhLabel->setText(FNotAvailable);
    ui->TemperatureLabel->setText(FNotAvailable);
}

// The text is derived from the stored kelvin value and not from the edit's old text, so a change
// of unit converts the temperature. With a Tk of 273.15, 298.15 K is written as 25.00, 77.00 or
// 298.15.
void TQBOXpHForm::UpdateManualTemperature() {
    const QString picture = QStringLiteral("0.00");
    if (ui->CentigradeRadioButton->isChecked()) {
        ui->ManualTemperatureEdit->setText(platform::FormatFloat(picture, KelvinToCentigrade(FManualTemperatureK)));
        ui->TemperatureUnitsLabel->setText(Degrees("Centigrade"));
    } else if (ui->FahrenheitRadioButton->isChecked()) {
        ui->ManualTemperatureEdit->setText(platform::FormatFloat(picture, KelvinToFahrenheit(FManualTemperatureK)));
        ui->TemperatureUnitsLabel->setText(Degrees("Fahrenheit"));
    } else if (ui->KelvinRadioButton->isChecked()) {
        ui->ManualTemperatureEdit->setText(platform::FormatFloat(picture, FManualTemperatureK));
        ui->TemperatureUnitsLabel->setText(QStringLiteral("Kelvin"));
    }
}

void TQBOXpHForm::ManualTemperatureEditChange(QObject*) {
    const double t = platform::StrToFloat(ui->ManualTemperatureEdit->text());
    // The checked unit decides what the number means, and the result is stored in kelvin: 77
    // degrees Fahrenheit gives 45 * 5 / 9 = 25, plus Tk. This is the inverse of
    // KelvinToFahrenheit, so the two must be changed together.
    if (ui->KelvinRadioButton->isChecked())
        FManualTemperatureK = t;
    else if (ui->CentigradeRadioButton->isChecked())
        FManualTemperatureK = t + FNernst.Tk;
    else if (ui->FahrenheitRadioButton->isChecked())
        FManualTemperatureK = (t - 32) * 5 * (1.0 / 9) + FNernst.Tk;
}

// The unit handlers share one method because it finds the unit from the checked button; that
// button must therefore be checked before the handler runs.
void TQBOXpHForm::CentigradeRadioButtonClick(QObject*) { UpdateManualTemperature(); }
void TQBOXpHForm::FahrenheitRadioButtonClick(QObject*) { UpdateManualTemperature(); }
void TQBOXpHForm::KelvinRadioButtonClick(QObject*) { UpdateManualTemperature(); }

void TQBOXpHForm::ATCRadioButtonClick(QObject*) {
    // The values shown belong to the other mode, so they are cleared before the temperature panels
    // are swapped.
    ClearValues();
    ui->ManualTemperaturePanel->hide();
    ui->TemperaturePanel->show();
}

void TQBOXpHForm::ManualTempRadioButtonClick(QObject*) {
    ClearValues();
    ui->ManualTemperaturePanel->show();
    ui->TemperaturePanel->hide();
}

void TQBOXpHForm::ShowInstruction(QObject* button, const QString& text) {
    // The cast is unchecked, so the object passed in must be a button. Its caption becomes the
    // title of the message.
    ShowInformation(text, static_cast<QAbstractButton*>(button)->text());
}

// The instruction texts live in memos on the form, one for each button; this handler and the five
// after it differ only in the pair they pass on.
void TQBOXpHForm::StandardizingButtonClick(QObject*) {
    ShowInstruction(ui->StandardizingButton, ui->StandardizingButtonMemo->toPlainText());
}
void TQBOXpHForm::CalibratingButtonClick(QObject*) {
    ShowInstruction(ui->CalibratingButton, ui->CalibratingButtonMemo->toPlainText());
}
void TQBOXpHForm::ReadingButtonClick(QObject*) {
    ShowInstruction(ui->ReadingButton, ui->ReadingButtonMemo->toPlainText());
}
void TQBOXpHForm::PrepButtonClick(QObject*) { ShowInstruction(ui->PrepButton, ui->PrepButtonMemo->toPlainText()); }
void TQBOXpHForm::CleaningButtonClick(QObject*) {
    ShowInstruction(ui->CleaningButton, ui->CleaningButtonMemo->toPlainText());
}
void TQBOXpHForm::StoringButtonClick(QObject*) {
    ShowInstruction(ui->StoringButton, ui->StoringButtonMemo->toPlainText());
}

void TQBOXpHForm::DefaultButtonClick(QObject*) { SetDefaults(); }

void TQBOXpHForm::ParametersButtonClick(QObject*) {
    // The dialog gets the address of the panel's own values, so what it stores there applies from
    // the next sample. The unique_ptr frees the dialog when the handler ends.
    const auto dialog = std::make_unique<TNernstParametersForm>(this, &FNernst);
    // A new Tk changes the text of the manual temperature.
    if (platform::ShowModal(dialog.get()) == platform::mrOk) UpdateManualTemperature();
}

void TQBOXpHForm::ATCCalibrationButtonClick(QObject*) {
    const auto dialog = std::make_unique<TThrChannelSettingsForm>(this, &FAtcThermistor);
    platform::ShowModal(dialog.get());
}

void TQBOXpHForm::CalibrationButtonClick(QObject*) {
    const auto dialog = std::make_unique<TPhCalibrationForm>(this, &FNernst, &FAtcThermistor);
    dialog->FDisplayFormat = GetDisplayFormat();
    // In manual mode the dialog is given the typed temperature; otherwise it has only the
    // thermistor settings passed to its constructor.
    if (ManualMode()) dialog->SetManualTemperature(FManualTemperatureK);
    // The response stays in the dialog until it is copied here, so it must be read before the
    // dialog is destroyed. Without a completed calibration the panel keeps its previous response.
    platform::ShowModal(dialog.get());
    // The steps have written the calibration values themselves.
    if (dialog->IsCalibrated()) FResponse = dialog->FResponse;
}

bool TQBOXpHForm::PrepareStart() {
    // Probe mode needs no preparation because each of its samples sends the set-up itself. In
    // manual mode the outcome of the write is the answer.
    if (!ManualMode()) return true;
    return Max1236SetDifferentialBipolar();
}

void TQBOXpHForm::Started() {
    ui->AutoManualPanel->setEnabled(false);
    // With the probe the unit affects only how the temperature is displayed, so it may change
    // during a run. In manual mode it also decides how the typed number is read, and the panel is
    // locked.
    ui->TemperatureUnitsPanel->setEnabled(!ManualMode());
    ui->ButtonsPanel->setEnabled(false);
    SpinningBarTimer->start();
    // In manual mode PrepareStart has just written the set-up, so a request left over from an
    // earlier run is dropped.
    FSetUpAgain = false;
}

void TQBOXpHForm::Stopped() {
    // The last reading is removed so that it cannot be taken for a current one.
    ClearValues();
    ui->AutoManualPanel->setEnabled(true);
    ui->TemperatureUnitsPanel->setEnabled(true);
    ui->ButtonsPanel->setEnabled(true);
    SpinningBarTimer->stop();
}

void TQBOXpHForm::Sample() { ReadAndShowValues(); }

QStringList TQBOXpHForm::LogValues() const {
    // The typed temperature as the edit holds it, or the probe's with its unit.
    return {ui->PhLabel->text(),
            ManualMode() ? ui->ManualTemperatureEdit->text() : ui->TemperatureLabel->text()};
}

void TQBOXpHForm::MainTimerTimer(QObject* sender) { SampleTimerTimer(sender); }

void TQBOXpHForm::SpinningBarTimerTimer(QObject*) {
    // A hidden panel leaves the shared index alone, so it does not advance the animation of a
    // visible one.
    if (!isVisible()) return;
    ui->SpinningBarImage->setPixmap(pictures::SpinFrame(SpinningBarIndex, devicePixelRatioF()));
    // The remainder takes the index from the last frame back to 0 and keeps it valid for
    // SpinFrame.
    SpinningBarIndex = (SpinningBarIndex + 1) % pictures::SpinFrameCount;
}
