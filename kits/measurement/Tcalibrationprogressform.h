// The small modal "Calibrating..." dialog that takes one calibration reading:
// it samples the converter on its one-second timer for a fixed time or, in
// automatic mode, until the electrode readings have settled, and hands back
// the mean electrode reading and the mean temperature-probe reading, both in
// converter counts (millivolts).
#pragma once

#include <QDialog>
#include <memory>

class QTimer;

namespace Ui {
class TCalibrationProgressForm;
}

class TCalibrationProgressForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxSamples = 120;
    static constexpr int AutomaticTotalTicks = 120;  // two minutes
    static constexpr int MinStableSamples = 10;

    explicit TCalibrationProgressForm(QWidget* owner);
    ~TCalibrationProgressForm() override;

    // Prepares one run of `seconds` (in automatic mode they only set the
    // hidden progress display); atc: each sample also reads the temperature
    // probe. False when the board is absent or, without the probe, the
    // converter did not take its differential set-up: then the dialog is not
    // to be shown.
    virtual bool Start(int seconds, bool atc, bool automatic);
    // The means of the samples taken: false (outputs untouched) when no sample
    // was taken or a sample went unanswered by the board or the converter.
    virtual bool GetResults(double& meanPh, double& meanThr);

    void CancelButtonClick(QObject* sender);
    // One tick of ProgressTimer (every 1000 ms).
    void ProgressTimerTimer(QObject* sender);

    // A sample of this run went unanswered (board unplugged, converter silent).
    bool SampleFailed() const { return FFailedSamples > 0; }
    int SampleCount() const { return FSampleCount; }
    int Ticks() const { return FTicks; }

    QTimer* ProgressTimer = nullptr;
    const Ui::TCalibrationProgressForm& Form() const { return *ui; }

private:
    // Reads one pair of values from the converter; false when unanswered.
    bool ReadSample(int& ph, int& thr) const;
    double MeanPh() const;
    void Finish(int result);

    std::unique_ptr<Ui::TCalibrationProgressForm> ui;
    int FSampleCount = 0;
    const int FSampleDivider = 2;
    int FTicks = 0;
    int FTotalTicks = 0;
    bool FStarted = false;
    bool FAtc = false;
    bool FAutomatic = false;
    int FPhSamples[MaxSamples] = {};
    int FThrSamples[MaxSamples] = {};
    const double FStabilityThreshold = 3.0;  // percent
    int FFailedSamples = 0;
    bool FFinished = false;  // the modal result is set; later ticks do nothing
};
