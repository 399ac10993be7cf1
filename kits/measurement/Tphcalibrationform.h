// The modal dialog "Standardizing and calibrating the electrode": up to four
// measurement steps (the pH input shorted, then pH 7, 4 and 10 buffers), each
// one averaged reading through the calibration progress dialog. The initial
// and buffer 7 steps write the pH panel's calibration values at once; the
// buffer 4 and 10 steps give the electrode's slope and response.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class NernstValues;
class ThrValues;

namespace Ui {
class TPhCalibrationForm;
}

class TPhCalibrationForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int InitialSeconds = 5;
    static constexpr int BufferSeconds = 30;

    // Without the panel's values (the hidden start-up instance): its steps do
    // nothing.
    explicit TPhCalibrationForm(QWidget* owner);
    // On the pH panel's values; neither is owned.
    TPhCalibrationForm(QWidget* owner, NernstValues* nernst, ThrValues* atcThermistor);
    ~TPhCalibrationForm() override;

    // The steps take the panel's manual temperature instead of reading the
    // probe.
    void SetManualTemperature(double kelvin);
    // A buffer 4 or buffer 10 step was completed in this dialog.
    bool IsCalibrated() const { return FBuffer4Done || FBuffer10Done; }

    // Number picture of the pH panel ("0", "0.0" or "0.00"), set before showing.
    QString FDisplayFormat;
    // Electrode response in percent: measured slope / theoretical slope x 100.
    double FResponse = 0;

    void InitialCalibrationButtonClick(QObject* sender);
    void Buffer7ButtonClick(QObject* sender);
    void Buffer4ButtonClick(QObject* sender);
    void Buffer10ButtonClick(QObject* sender);
    void InitialAutoCheckBoxClick(QObject* sender);
    void Buffer7AutoCheckBoxClick(QObject* sender);
    void Buffer4AutoCheckBoxClick(QObject* sender);
    void Buffer10AutoCheckBoxClick(QObject* sender);

    const Ui::TPhCalibrationForm& Form() const { return *ui; }

private:
    void HideCheckImages();
    // One averaged reading through the progress dialog: the mean electrode
    // reading and the temperature in kelvin. False, with neither written, when
    // the board is absent, the run was cancelled or gave no result, or the
    // probe gave no temperature.
    bool Measure(double& mean, double& temperatureK, int seconds, bool automatic);
    // A buffer step: false, with nothing written, when the measurement failed
    // or the theoretical slope is no usable number (0 K, a zero charge).
    bool CalibrateBuffer(double bufferPh, double& slopeTheory, double& slopeMeasured, double& reading, int seconds,
                         bool automatic);
    void UpdateDisplay();

    std::unique_ptr<Ui::TPhCalibrationForm> ui;
    NernstValues* FNernst = nullptr;
    ThrValues* FAtcThermistor = nullptr;
    double FSlope4Theory = 0;
    double FSlope4Measured = 0;
    double FPh4Reading = 0;
    double FSlope10Theory = 0;
    double FSlope10Measured = 0;
    double FPh10Reading = 0;
    double FTemperatureK = 0;
    double FManualTemperatureK = 0;
    bool FManualMode = false;
    bool FInitialDone = false;
    bool FBuffer7Done = false;
    bool FBuffer4Done = false;
    bool FBuffer10Done = false;
};
