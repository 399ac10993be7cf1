// The thermistor kit: one, two or four thermistors, each in a divider on one
// input of the kit's MAX1236 converter. Channel N shows input AIN(4 - N) with
// the settings of that input; every two seconds one scan reads all four
// inputs, and each checked channel shows its temperature in degrees
// Fahrenheit, Celsius or kelvin, or "N/A" for a reading that is no
// temperature. Each channel's Configure button edits its input's settings.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "Kitpanel.h"
#include "Thrvalues.h"

namespace Ui {
class TQBOXthrForm;
}

class TQBOXthrForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TQBOXthrForm(QWidget* owner);
    ~TQBOXthrForm() override;

    void Configure1ButtonClick(QObject* sender);
    void Configure2ButtonClick(QObject* sender);
    void Configure3ButtonClick(QObject* sender);
    void Configure4ButtonClick(QObject* sender);

    // The text of a value label for a temperature in kelvin ("N/A" for
    // ThrErrorValue).
    virtual QString FormatValue(double kelvin);
    // The four value labels read "N/A".
    virtual void ClearValues();
    // One ReadValues; then each checked channel shows its input's value and
    // every other channel "N/A".
    virtual void ReadAndShowValues();
    // Kelvin, or ThrErrorValue, for inputs AIN0..AIN3 by index: all four in
    // one read; ThrErrorValue for a reading below MinRaw counts, at or above
    // the input's Vref, or of an exchange the board or converter did not
    // answer.
    virtual void ReadValues(double values[4]);
    // The converter's set-up and configuration: internal reference,
    // unipolar, a scan of the single-ended inputs AIN0 up to AIN3.
    virtual void SendSetupAndConfig();
    // The four inputs' settings back to the built-in ones.
    virtual void SetDefaults();
    // The settings dialog on input index 0..3.
    virtual void ConfigureChannel(int index);
    // 1, 2 or 4 channels: the caption, the channels shown and, for two or
    // fewer, the lower row taken out of the form.
    virtual void SetVariant(int channels);

    int Channels() const { return FChannels; }
    // The settings of input AIN0..AIN3 (index 0..3).
    ThrValues& Thermistor(int index) { return FThermistors[index]; }

    // A reading that is no temperature, in place of a kelvin value.
    static constexpr double ThrErrorValue = 16777215.0;
    static constexpr int MinRaw = 5;
    static constexpr std::uint8_t SetupByte = 0xD2;   // internal 4.096 V reference, unipolar
    static constexpr std::uint8_t ConfigByte = 0x07;  // scan AIN0..AIN3, single-ended
    static constexpr int SampleInterval = 2000;       // ms
    static constexpr const char* LogFile = "QBOX_THR.txt";
    static constexpr const char* InformationCaption = "Thermistor information";

    static kits::SampleLogCounters LogCounters;

protected:
    void RunStopPressed() override;
    bool PrepareStart() override;
    void Started() override;
    void Stopped() override;
    void Sample() override;
    QStringList LogValues() const override;

private:
    void EnableConfigureButtons(bool enabled);

    std::unique_ptr<Ui::TQBOXthrForm> ui;
    int FChannels = 4;
    ThrValues FThermistors[4];
    // The last exchange went unanswered: the converter may have lost its
    // set-up with the board, so the next sample sends it again first.
    bool FSetupPending = false;
};
