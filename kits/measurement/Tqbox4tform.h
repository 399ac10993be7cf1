// The kit with four digital thermometers on one bus (pin addresses 0 to 3 for
// channels 1 to 4): shows the checked channels every six seconds and logs all
// four values.
#pragma once

#include <cstdint>
#include <memory>

#include "Kitpanel.h"

class QLabel;

namespace Ui {
class TQBOX4tForm;
}

class TQBOX4tForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TQBOX4tForm(QWidget* owner);
    ~TQBOX4tForm() override;

    // Reads the channel's chip and shows the result in label, or "N/A" when
    // the channel is not enabled (the chip is read all the same).
    virtual void ShowTemperature(std::uint8_t channel, QLabel* label, bool enabled);
    // One conversion-and-read exchange with the chip of channel 0..3; degrees
    // Celsius, or kits::NotMeasured when the board or the chip did not answer.
    virtual double ReadTemperature(std::uint8_t channel);

    static constexpr int SampleInterval = 6000;  // ms

    // The class's sample log counters (the file is shared with the one-sensor
    // panel, the counters are not).
    static kits::SampleLogCounters LogCounters;

protected:
    void Sample() override;
    QStringList LogValues() const override;
    void Stopped() override;

private:
    std::unique_ptr<Ui::TQBOX4tForm> ui;
};
