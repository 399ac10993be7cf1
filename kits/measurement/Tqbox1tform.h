// The kit with one digital thermometer (pin address 7): shows its temperature
// in degrees Fahrenheit or Celsius every second and logs it.
#pragma once

#include <cstdint>

#include "Kitpanel.h"
#include "Thermometer.h"
#include "ui_Tqbox1tform.h"

class TQBOX1tForm : public kits::I2cKitPanel, public Ui::TQBOX1tForm {
    Q_OBJECT
public:
    explicit TQBOX1tForm(QWidget* owner);

    // Reads the chip and shows the result in TemperatureLabel.
    virtual void ShowTemperature();
    // One conversion-and-read exchange with the chip; degrees Celsius.
    virtual double ReadTemperature();

    static constexpr std::uint8_t SensorPin = 7;
    static constexpr int SampleInterval = 1000;  // ms
    static constexpr const char* LogFile = kits::TemperatureLogFile;

    // The class's sample log counters.
    static kits::SampleLogCounters LogCounters;

protected:
    void Sample() override;
    QStringList LogValues() const override;
    void Stopped() override;
};
