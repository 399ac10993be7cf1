#include "Tcalibrationprogressform.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Boardaccess.h"
#include "Dialogs.h"
#include "Events.h"
#include "I2cdriver.h"
#include "Max1236driver.h"
#include "Numbers.h"
#include "ui_Tcalibrationprogressform.h"


namespace {

// Runs `exchange` on the open shared driver, watched as one transaction: false
// when the board is closed (nothing is sent and no search is made) or lost, a
// line read went unanswered or the converter did not acknowledge. A lost
// board is closed.
template <class Exchange>
bool Watched(Exchange exchange) {
    const bool measured = kits::WatchedExchange(exchange);
    if (I2CDriverInstance.BoardLost()) I2CDriver::CloseDriver();
    return measured;
}

}  // namespace

TCalibrationProgressForm::TCalibrationProgressForm(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TCalibrationProgressForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The one button is the default and the cancel button: Enter and Escape
    // both press it.
    platform::OnClick(ui->CancelButton, this, &TCalibrationProgressForm::CancelButtonClick);
    platform::SetCancelButton(this, ui->CancelButton);
    ProgressTimer = new QTimer(this);
    ProgressTimer->setObjectName(QStringLiteral("ProgressTimer"));
    ProgressTimer->setInterval(1000);
    platform::OnTimer(ProgressTimer, this, &TCalibrationProgressForm::ProgressTimerTimer);
    ProgressTimer->start();
}

TCalibrationProgressForm::~TCalibrationProgressForm() = default;

bool TCalibrationProgressForm::Start(int seconds, bool atc, bool automatic) {
    if (!Max1236IsConnected()) return false;
    FAtc = atc;
    FAutomatic = automatic;
    FTotalTicks = automatic ? AutomaticTotalTicks : seconds;
    // With the probe every sample sets the converter up itself.
    if (!atc && !Watched([] { return Max1236SetDifferentialBipolar(); })) return false;
    FTicks = 0;
    ui->ProgressBar->setMaximum(seconds);
    ui->ProgressLabel->setText(QStringLiteral("0/") + platform::IntToStr(seconds));
    ui->ProgressPanel->setVisible(!automatic);
    ui->AutomaticStabilizationPanel->setVisible(automatic);
    FStarted = true;
    return true;
}

bool TCalibrationProgressForm::GetResults(double& meanPh, double& meanThr) {
    if (FSampleCount == 0 || FFailedSamples > 0) return false;
    double sumPh = 0;
    double sumThr = 0;
    for (int i = 0; i < FSampleCount; ++i) {
        sumPh += FPhSamples[i];
        sumThr += FThrSamples[i];
    }
    meanPh = sumPh / FSampleCount;
    meanThr = sumThr / FSampleCount;
    return true;
}

void TCalibrationProgressForm::CancelButtonClick(QObject*) { Finish(platform::mrCancel); }

void TCalibrationProgressForm::Finish(int result) {
    FFinished = true;
    done(result);
}

bool TCalibrationProgressForm::ReadSample(int& ph, int& thr) const {
    if (FAtc) {
        return Watched([&] {
            Max1236SetDifferentialBipolar();
            Max1236ReadValues(1, &ph, true);
            Max1236SelectChannel(4);
            Max1236ReadValues(1, &thr, false);
            return true;
        });
    }
    // The converter keeps the differential set-up of Start.
    return Watched([&] {
        Max1236ReadValues(1, &ph, true);
        return true;
    });
}

double TCalibrationProgressForm::MeanPh() const {
    double sum = 0;
    for (int i = 0; i < FSampleCount; ++i) sum += FPhSamples[i];
    return sum / FSampleCount;
}

void TCalibrationProgressForm::ProgressTimerTimer(QObject*) {
    if (!FStarted || FFinished) return;
    ++FTicks;
    if (FTicks % FSampleDivider == 0) {
        if (!FAutomatic) {
            ui->ProgressBar->setValue(FTicks);
            ui->ProgressLabel->setText(platform::IntToStr(FTicks) + QStringLiteral("/") +
                                       platform::IntToStr(FTotalTicks));
        }
        if ((FAutomatic || FTicks > FTotalTicks - 10 * FSampleDivider) && FSampleCount < MaxSamples) {
            int ph = 0;
            int thr = 0;
            if (ReadSample(ph, thr)) {
                FPhSamples[FSampleCount] = ph;
                FThrSamples[FSampleCount] = thr;
                ++FSampleCount;
            } else {
                // An unanswered reading is no measurement: it is not stored,
                // and the run gives no result.
                ++FFailedSamples;
            }
        }
        if (FAutomatic && FSampleCount > 0) {
            const double m = MeanPh();
            double squares = 0;
            for (int i = 0; i < FSampleCount; ++i) squares += (FPhSamples[i] - m) * (FPhSamples[i] - m);
            const double d = std::sqrt(squares / FSampleCount);
            if (m == 0) {
                // No deviation relative to a mean of 0: the needle stands at
                // full scale and the tick does not count as stable.
                ui->DeviationGauge->SetProgress(platform::CGauge::MaxValue);
            } else {
                // Relative to the signed mean: a negative mean gives a negative r.
                const double r = 100 * d / m;
                ui->DeviationGauge->SetProgress(static_cast<int>(std::clamp(std::ceil(r), -1.0, 101.0)));
                if (r < FStabilityThreshold && FSampleCount >= MinStableSamples) {
                    Finish(platform::mrOk);
                    return;
                }
            }
        }
    }
    if (FTicks == FTotalTicks) Finish(platform::mrOk);
}
