// The voltage-channel kit: the MAX1236 converter used as 1, 2 or 4
// single-ended, 1 or 2 differential, or 1 or 2 high-impedance channels. Four
// docked channel forms show the values, each with its factor and offset;
// every 2 s while running all channels are read in one transaction, shown in
// volts or millivolts and logged.
#pragma once

#include <QTimer>
#include <array>
#include <memory>

#include "Kitpanel.h"

class TAdcChannelForm;

namespace Ui {
class TQBOXadcForm;
}

class TQBOXadcForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TQBOXadcForm(QWidget* owner);
    ~TQBOXadcForm() override;

    // The variant, set once right after construction.
    virtual void SetVariant(int channels, bool differential, bool highImpedance, int circuitImage);
    virtual void SetLogFileName(const char* name);
    virtual QString FormatValue(double millivolts);
    virtual void ClearValues();
    virtual void ReadAndShowValues();
    // Reads channels 1 to FChannels in one transaction into values (millivolts,
    // factor and offset applied); false when they were not measured.
    virtual bool ReadValues(double values[4]);
    // Writes the variant's set-up and configuration bytes to the converter.
    virtual void SendSetupAndConfig();
    // Factor and offset of the four channels, in channel order; shows the
    // message and moves the focus to the offending entry.
    virtual bool Validate();

    // Event handlers.
    void DefaultButtonClick(QObject* sender);
    void SpinningBarTimerTimer(QObject* sender);
    void InformationButtonClick(QObject* sender);

    int Channels() const { return FChannels; }
    bool Differential() const { return FDifferential; }
    bool HighImpedance() const { return FHighImpedance; }
    TAdcChannelForm* ChannelForm(int index) const { return FChannelForms[static_cast<std::size_t>(index)]; }
    QTimer* SpinningBarTimer() const { return FSpinningBarTimer; }

    static constexpr int SampleInterval = 2000;      // ms
    static constexpr int SpinningBarInterval = 250;  // ms
    // One pair for both log files of the kit.
    static kits::SampleLogCounters LogCounters;
    // The frame of the spinning bar shown next.
    static int SpinningBarIndex;

protected:
    void RunStopPressed() override;
    bool PrepareStart() override;
    void Started() override;
    void Stopped() override;
    void Sample() override;
    QStringList LogValues() const override;

private:
    void EnableAdjustments(bool enabled);

    std::unique_ptr<Ui::TQBOXadcForm> ui;
    int FChannels = 4;
    bool FDifferential = false;
    bool FHighImpedance = false;
    bool FSetupPending = false;  // the converter may not hold the variant's bytes
    std::array<TAdcChannelForm*, 4> FChannelForms{};
    QTimer* FSpinningBarTimer = nullptr;
};
