// The pH kit: the electrode's potential on the MAX1236 converter's
// differential input, and in the kit with automatic temperature compensation
// (ATC) a thermistor probe on its fourth input. Every 3 s while running the
// panel turns the potential into pH with the Nernst slope at the probe's or
// the typed temperature and the electrode's calibration, shows it (or the
// potential in millivolts or volts) with the temperature, and logs both.
#pragma once

#include <QString>
#include <memory>

#include "Kitpanel.h"
#include "Nernstvalues.h"
#include "Thrvalues.h"

class QTimer;

namespace Ui {
class TQBOXpHForm;
}

class TQBOXpHForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    static constexpr int SampleInterval = 3000;      // ms
    static constexpr int SpinningBarInterval = 250;  // ms
    // The shown limits: pH from -3 to 20, the potential from -3000 to 20000 mV.
    static constexpr double MinPh = -3;
    static constexpr double MaxPh = 20;
    static constexpr double MinMillivolts = -3000;
    static constexpr double MaxMillivolts = 20000;

    explicit TQBOXpHForm(QWidget* owner);
    ~TQBOXpHForm() override;

    // With the temperature probe (ATC) or without it (manual temperature only).
    void SetVariant(bool atc);

    // Centigrade, precision "0.0", pH, ATC mode where the kit has the probe
    // (else manual mode) and the manual temperature 25.0, all through the
    // controls; the Nernst values, the probe's settings, the response and the
    // log controls stay as they are.
    virtual void SetDefaults();
    // A message box with the text and the caption as its title.
    virtual void ShowInformation(const QString& text, const QString& caption);
    // One sample: read the converter, compute and show.
    virtual void ReadAndShowValues();
    // The number picture the precision buttons select: "0", "0.0" or "0.00".
    virtual QString GetDisplayFormat() const;
    // Both value labels "N/A".
    virtual void ClearValues();
    // The manual temperature into its edit in the chosen unit (two decimals).
    virtual void UpdateManualTemperature();

    // With the panel's Tk, never a fixed 273.15.
    double KelvinToCentigrade(double kelvin) const;
    double KelvinToFahrenheit(double kelvin) const;

    void StandardizingButtonClick(QObject* sender);
    void CalibratingButtonClick(QObject* sender);
    void ReadingButtonClick(QObject* sender);
    void PrepButtonClick(QObject* sender);
    void CleaningButtonClick(QObject* sender);
    void StoringButtonClick(QObject* sender);
    void CentigradeRadioButtonClick(QObject* sender);
    void FahrenheitRadioButtonClick(QObject* sender);
    void KelvinRadioButtonClick(QObject* sender);
    void ATCRadioButtonClick(QObject* sender);
    void ManualTempRadioButtonClick(QObject* sender);
    // Reads the typed temperature in the chosen unit; a text that is not a
    // number raises the conversion error and the temperature stays.
    void ManualTemperatureEditChange(QObject* sender);
    void DefaultButtonClick(QObject* sender);
    void ParametersButtonClick(QObject* sender);
    void CalibrationButtonClick(QObject* sender);
    void ATCCalibrationButtonClick(QObject* sender);
    // The sample tick (the frame's).
    void MainTimerTimer(QObject* sender);
    void SpinningBarTimerTimer(QObject* sender);

    NernstValues& Nernst() { return FNernst; }
    ThrValues& AtcThermistor() { return FAtcThermistor; }
    double Response() const { return FResponse; }
    double ManualTemperatureK() const { return FManualTemperatureK; }
    bool HasAtc() const { return FHasAtc; }
    QTimer* SpinningBarTimer = nullptr;

    // The class's sample log counters.
    static kits::SampleLogCounters LogCounters;
    // The frame the running indicator shows next (shared by every pH panel).
    static int SpinningBarIndex;

protected:
    bool PrepareStart() override;
    void Started() override;
    void Stopped() override;
    void Sample() override;
    QStringList LogValues() const override;

private:
    bool ManualMode() const;
    void ShowInstruction(QObject* button, const QString& text);

    std::unique_ptr<Ui::TQBOXpHForm> ui;
    NernstValues FNernst;
    ThrValues FAtcThermistor;
    double FResponse = 100.0;                       // percent
    double FManualTemperatureK = 298.15;            // 25.0 degrees Centigrade
    bool FHasAtc = true;
    const char* FLogFileName = "QBOX_PH.txt";
    const QString FNotAvailable = QStringLiteral("N/A");
    // A manual-mode reading went unanswered: the converter may have lost its
    // differential set-up (a board plugged in again), so it is sent again.
    bool FSetUpAgain = false;
};
