// The kit with one digital thermometer (pin address 7): shows its temperature
// in degrees Fahrenheit or Celsius every second and logs it.
#pragma once

#include <cstdint>
#include <memory>

#include "Kitpanel.h"

namespace Ui {
class TQBOX1tForm;
}

class TQBOX1tForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TQBOX1tForm(QWidget* owner);
    ~TQBOX1tForm() override;

    // Reads the chip and shows the result in TemperatureLabel.
    virtual void ShowTemperature();
    // One conversion-and-read exchange with the chip; degrees Celsius, or
    // kits::NotMeasured when the board or the chip did not answer.
    virtual double ReadTemperature();

    static constexpr std::uint8_t SensorPin = 7;
    static constexpr int SampleInterval = 1000;  // ms

    // The class's sample log counters.
    static kits::SampleLogCounters LogCounters;

protected:
    void Sample() override;
    QStringList LogValues() const override;
    void Stopped() override;

private:
    std::unique_ptr<Ui::TQBOX1tForm> ui;
};
