/*
 * Runs the electrode calibration as measurement steps that share one path: a button handler calls
 * Measure, which runs the progress dialog and yields a mean reading and a temperature. The initial
 * and buffer 7 handlers turn the reading into ZeroOffset and CalibrationE0 in the panel's own
 * values, while the buffer 4 and 10 handlers go through CalibrateBuffer, which compares the
 * reading with CalibrationE0. The F...Done flags record which results still hold, and
 * UpdateDisplay rebuilds the labels and check marks from them. An earlier step clears the flags of
 * the later ones, because their results rest on its value.
 */
#include "Tphcalibrationform.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Dialogs.h"
#include "Events.h"
#include "Nernstvalues.h"
#include "Numbers.h"
#include "Pictures.h"
#include "SpinEdit.h"
#include "Tcalibrationprogressform.h"
#include "Thrvalues.h"
#include "ui_Tphcalibrationform.h"


namespace {

const QString NotAvailable = QStringLiteral("N/A");

// A step's stabilisation time: the time edit's value within its range, which
// the edit shows from then on. The edit clamps a typed value only when it
// loses the focus, and a step's shortcut leaves the focus in the edit.
int StepSeconds(platform::CSpinEdit* time) {
    const int seconds = std::clamp(time->Value(), time->MinValue(), time->MaxValue());
    time->SetValue(seconds);
    return seconds;
}

}  // namespace

TPhCalibrationForm::TPhCalibrationForm(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TPhCalibrationForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The progress rows are a display only: they take no input, and show
    // their check marks unfaded.
    ui->Panel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap check = pictures::Picture(pictures::CheckMark, 16, 16, devicePixelRatioF());
    for (QLabel* image : {ui->InitialCheckImage, ui->OnePointCheckImage, ui->TwoPointCheckImage,
                          ui->ThreePointCheckImage})
        image->setPixmap(check);

    // The dialog's result is mrCancel even after completed steps, so a caller has to ask
    // IsCalibrated, not the modal result, whether a slope was measured.
    platform::SetModalResult(ui->CloseButton, this, platform::mrCancel);
    platform::SetCancelButton(this, ui->CloseButton);
    platform::OnClick(ui->InitialCalibrationButton, this, &TPhCalibrationForm::InitialCalibrationButtonClick);
    platform::OnClick(ui->Buffer7Button, this, &TPhCalibrationForm::Buffer7ButtonClick);
    platform::OnClick(ui->Buffer4Button, this, &TPhCalibrationForm::Buffer4ButtonClick);
    platform::OnClick(ui->Buffer10Button, this, &TPhCalibrationForm::Buffer10ButtonClick);
    platform::OnCheckClick(ui->InitialAutoCheckBox, this, &TPhCalibrationForm::InitialAutoCheckBoxClick);
    platform::OnCheckClick(ui->Buffer7AutoCheckBox, this, &TPhCalibrationForm::Buffer7AutoCheckBoxClick);
    platform::OnCheckClick(ui->Buffer4AutoCheckBox, this, &TPhCalibrationForm::Buffer4AutoCheckBoxClick);
    platform::OnCheckClick(ui->Buffer10AutoCheckBox, this, &TPhCalibrationForm::Buffer10AutoCheckBoxClick);

    ui->InitialTimeSpinEdit->SetValue(InitialSeconds);
    ui->Buffer7TimeSpinEdit->SetValue(BufferSeconds);
    ui->Buffer4TimeSpinEdit->SetValue(BufferSeconds);
    ui->Buffer10TimeSpinEdit->SetValue(BufferSeconds);
    // Buffers 4 and 10 are measured against CalibrationE0, so their buttons stay disabled until a
    // buffer 7 step has set it.
    ui->Buffer4Button->setEnabled(false);
    ui->Buffer10Button->setEnabled(false);
    ui->ConnectUSBLabel->hide();
    ui->TwoPointHintLabel->hide();
    HideCheckImages();
    // The dialog opens on the first step.
    ui->InitialCalibrationButton->setFocus();
}

// The pointers are set after the delegated constructor has run, so nothing in that one may use
// them. Both objects must outlive the dialog.
TPhCalibrationForm::TPhCalibrationForm(QWidget* owner, NernstValues* nernst, ThrValues* atcThermistor)
    : TPhCalibrationForm(owner) {
    FNernst = nernst;
    FAtcThermistor = atcThermistor;
}

// Defined here, where the Ui class is complete, as the unique_ptr needs it to delete the form.
TPhCalibrationForm::~TPhCalibrationForm() = default;

// Sets the current temperature too, so that the label shows it before the first step.
// FDisplayFormat should already be set, since UpdateDisplay formats with it at once. Nothing in
// the class switches back to the probe.
void TPhCalibrationForm::SetManualTemperature(double kelvin) {
    FManualMode = true;
    FManualTemperatureK = FTemperatureK = kelvin;
    UpdateDisplay();
}

void TPhCalibrationForm::HideCheckImages() {
    ui->InitialCheckImage->hide();
    ui->OnePointCheckImage->hide();
    ui->TwoPointCheckImage->hide();
    ui->ThreePointCheckImage->hide();
}

// The outputs are assigned last, after each check has passed. Callers rely on this: they pass
// ZeroOffset and FTemperatureK directly, and a failed or cancelled run must leave the earlier
// values in place.
bool TPhCalibrationForm::Measure(double& mean, double& temperatureK, int seconds, bool automatic) {
    if (!FNernst || !FAtcThermistor) return false;
    const auto progress = std::make_unique<TCalibrationProgressForm>(this);
    const bool started = progress->Start(seconds, !FManualMode, automatic);
    // Also takes away the notice of an earlier failed attempt once a start succeeds.
    ui->ConnectUSBLabel->setVisible(!started);
    if (!started) return false;
    const int result = platform::ShowModal(progress.get());
    double ph = 0;
    double thr = 0;
    const bool measured = progress->GetResults(ph, thr);
    // A run that lost the board says so as a failed start would.
    if (progress->SampleFailed()) ui->ConnectUSBLabel->show();
    // Both conditions count: a run that was closed early may have results, and one that ended with
    // OK may have none.
    if (result != platform::mrOk || !measured) return false;

    double kelvin = FManualTemperatureK;
    if (!FManualMode) {
        // The thermistor lookup gets a whole, non-negative reading: -512.7 is cut to -512 and
        // passed as 512.
        const std::optional<double> probe = FAtcThermistor->GetKelvin(std::fabs(std::trunc(thr)));
        if (!probe) {
            // The probe gave no temperature: the step is not done.
            ui->TemperatureLabel->setText(NotAvailable);
            return false;
        }
        kelvin = *probe;
    }
    mean = ph;
    temperatureK = kelvin;
    // Hides the marks of the previous state. The caller must follow a successful Measure with
    // UpdateDisplay, or they stay hidden.
    HideCheckImages();
    return true;
}

void TPhCalibrationForm::InitialCalibrationButtonClick(QObject*) {
    // The null test comes first because the argument list already dereferences FNernst to bind
    // ZeroOffset to the output.
    if (!FNernst || !Measure(FNernst->ZeroOffset, FTemperatureK, StepSeconds(ui->InitialTimeSpinEdit),
                             ui->InitialAutoCheckBox->isChecked()))
        return;
    // Same formula as in the buffer 7 step, with 0 as the buffer reading: a ZeroOffset of 12 gives
    // -12 here, and a later buffer 7 reading of 20 gives 8.
    FNernst->CalibrationE0 = 0 - FNernst->ZeroOffset;
    ui->Buffer4Button->setEnabled(false);
    ui->Buffer10Button->setEnabled(false);
    FInitialDone = true;
    // The old slopes stay in their fields, but with the flags cleared UpdateDisplay no longer uses
    // them.
    FBuffer7Done = FBuffer4Done = FBuffer10Done = false;
    UpdateDisplay();
}

void TPhCalibrationForm::Buffer7ButtonClick(QObject*) {
    double m7 = 0;
    // Measure returns false without the panel's values, so FNernst is not null below this line.
    if (!Measure(m7, FTemperatureK, StepSeconds(ui->Buffer7TimeSpinEdit), ui->Buffer7AutoCheckBox->isChecked())) return;
    FNernst->CalibrationE0 = m7 - FNernst->ZeroOffset;
    FBuffer7Done = true;
    // Slopes taken against the previous CalibrationE0 no longer apply, so both buffers have to be
    // measured again.
    FBuffer4Done = FBuffer10Done = false;
    ui->Buffer4Button->setEnabled(true);
    ui->Buffer10Button->setEnabled(true);
    UpdateDisplay();
}

bool TPhCalibrationForm::CalibrateBuffer(double bufferPh, double& slopeTheory, double& slopeMeasured,
                                         double& reading, int seconds, bool automatic) {
    double m = 0;
    if (!Measure(m, FTemperatureK, seconds, automatic)) return false;
    // Taken at the temperature Measure has just stored, so each buffer is compared with the theory
    // for its own temperature. FTemperatureK keeps that value even when the slope turns out
    // unusable.
    const double theory = FNernst->TheoreticalSlope(FTemperatureK);
    if (theory == 0 || !std::isfinite(theory)) {
        // No pH reading or response can be made of it: the step is not done;
        // the display shows the temperature it was measured at and the check
        // images again.
        UpdateDisplay();
        return false;
    }
    // For buffer 4, a diff of 177 and a theory of 59 give a measured slope of 177 / 3 = 59 and a
    // reading of 7 - 177 / 59 = 4. For buffer 10 the divisor is -3, so a diff of -177 gives 59
    // again and a reading of 10.
    const double diff = m - FNernst->CalibrationE0;
    slopeMeasured = diff / (7 - bufferPh);
    slopeTheory = theory;
    reading = 7 - diff / theory;
    return true;
}

// Buffers 4 and 10 can be done in either order, or just one of them; each has its own fields, and
// repeating a step overwrites them.
void TPhCalibrationForm::Buffer4ButtonClick(QObject*) {
    if (!CalibrateBuffer(4, FSlope4Theory, FSlope4Measured, FPh4Reading, StepSeconds(ui->Buffer4TimeSpinEdit),
                         ui->Buffer4AutoCheckBox->isChecked()))
        return;
    FBuffer4Done = true;
    UpdateDisplay();
}

void TPhCalibrationForm::Buffer10ButtonClick(QObject*) {
    if (!CalibrateBuffer(10, FSlope10Theory, FSlope10Measured, FPh10Reading, StepSeconds(ui->Buffer10TimeSpinEdit),
                         ui->Buffer10AutoCheckBox->isChecked()))
        return;
    FBuffer10Done = true;
    UpdateDisplay();
}

// Starts from N/A and fills in what the flags vouch for, so a cleared flag is enough to remove an
// outdated result.
void TPhCalibrationForm::UpdateDisplay() {
    ui->InitialCheckImage->setVisible(FInitialDone);
    ui->OnePointCheckImage->setVisible(FBuffer7Done);
    ui->TwoPointCheckImage->setVisible(FBuffer4Done || FBuffer10Done);
    ui->ThreePointCheckImage->setVisible(FBuffer4Done && FBuffer10Done);
    ui->TwoPointHintLabel->setVisible(FBuffer4Done || FBuffer10Done);

    ui->E0Label->setText(NotAvailable);
    ui->ResponseLabel->setText(NotAvailable);
    ui->SlopeLabel->setText(NotAvailable);
    ui->Ph4Label->setText(NotAvailable);
    ui->Ph10Label->setText(NotAvailable);
    // Without the panel's values there is no offset to subtract, and the number shown is in
    // kelvin.
    const double tk = FNernst ? FNernst->Tk : 0;
    ui->TemperatureLabel->setText(platform::FormatFloat(FDisplayFormat, FTemperatureK - tk) + QStringLiteral(" C"));

    double slope = 0;
    double theory = 0;
    if (FBuffer4Done && FBuffer10Done) {
        // With both buffers done the slopes and the theories are averaged separately: 54 and 60
        // give 57, 59 and 61 give 60, and the response is 95 percent.
        slope = (FSlope4Measured + FSlope10Measured) * 0.5;
        theory = (FSlope4Theory + FSlope10Theory) * 0.5;
    } else if (FBuffer4Done) {
        slope = FSlope4Measured;
        theory = FSlope4Theory;
    } else if (FBuffer10Done) {
        slope = FSlope10Measured;
        theory = FSlope10Theory;
    }
    bool responseShown = false;
    if ((FBuffer4Done || FBuffer10Done) && theory != 0 && std::isfinite(100 * slope / theory)) {
        // FResponse is not reset when a step is repeated, so it belongs to the current calibration
        // only while IsCalibrated is true.
        FResponse = 100 * slope / theory;
        responseShown = true;
    }

    // The value is cut toward zero for display: 8.9 shows as 8 and -8.9 as -8. CalibrationE0
    // itself keeps its fraction.
    if (FBuffer7Done && FNernst)
        ui->E0Label->setText(platform::IntToStr(static_cast<long long>(std::trunc(FNernst->CalibrationE0))) +
                             QStringLiteral(" mV"));
    if (FBuffer4Done || FBuffer10Done) {
        if (responseShown) ui->ResponseLabel->setText(platform::FormatFloat(FDisplayFormat, FResponse) + "%");
        ui->SlopeLabel->setText(platform::FormatFloat(FDisplayFormat, slope) + QStringLiteral("mV/pH"));
    }
    // A measured slope of 0 means the reading equalled CalibrationE0, which would compute as pH 7;
    // the label stays at N/A instead.
    if (FBuffer4Done && FSlope4Measured != 0) ui->Ph4Label->setText(platform::FormatFloat(FDisplayFormat, FPh4Reading));
    if (FBuffer10Done && FSlope10Measured != 0)
        ui->Ph10Label->setText(platform::FormatFloat(FDisplayFormat, FPh10Reading));
}

// The time edit is only disabled: its value is still read and passed to Measure in automatic mode.
void TPhCalibrationForm::InitialAutoCheckBoxClick(QObject*) {
    ui->InitialTimeSpinEdit->setEnabled(!ui->InitialAutoCheckBox->isChecked());
}
void TPhCalibrationForm::Buffer7AutoCheckBoxClick(QObject*) {
    ui->Buffer7TimeSpinEdit->setEnabled(!ui->Buffer7AutoCheckBox->isChecked());
}
void TPhCalibrationForm::Buffer4AutoCheckBoxClick(QObject*) {
    ui->Buffer4TimeSpinEdit->setEnabled(!ui->Buffer4AutoCheckBox->isChecked());
}
void TPhCalibrationForm::Buffer10AutoCheckBoxClick(QObject*) {
    ui->Buffer10TimeSpinEdit->setEnabled(!ui->Buffer10AutoCheckBox->isChecked());
}
