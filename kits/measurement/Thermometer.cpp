#include "Thermometer.h"

#include "I2cdriver.h"
#include "Latin1.h"
#include "Numbers.h"

namespace kits {

double DecodeTemperature(std::uint8_t msb, std::uint8_t lsb) {
    double t = msb;
    if (msb >= 201) t = static_cast<double>(msb) - 256;
    if (lsb & 0x80) t += 0.5;
    if (lsb & 0x40) t += 0.25;
    if (lsb & 0x20) t += 0.125;
    if (lsb & 0x10) t += 0.0625;
    if (lsb & 0x08) t += 0.03125;
    return t;
}

double ReadThermometer(std::uint8_t pin) {
    I2CDriver* driver = I2CDriver::GetDriver();
    const std::uint8_t write = ThermometerWriteAddress(pin);
    const std::uint8_t read = static_cast<std::uint8_t>(write | 1);
    // The acknowledges are not looked at: a missing chip reads as released
    // lines, which decode to a value outside the shown range.
    driver->Start();
    driver->WriteByte(write);
    driver->WriteByte(StartConversionCommand);
    driver->Stop();
    driver->Start();
    driver->WriteByte(write);
    driver->WriteByte(ReadTemperatureCommand);
    driver->Start();  // repeated START
    driver->WriteByte(read);
    const std::uint8_t msb = driver->ReadByte(true);
    const std::uint8_t lsb = driver->ReadByte(false);
    driver->Stop();
    return DecodeTemperature(msb, lsb);
}

QString TemperatureText(double celsius, bool fahrenheit) {
    if (celsius < 0 || celsius > 150) return QStringLiteral("N/A");
    double shown = celsius;
    QString unit(QChar(platform::DegreeSign));
    if (fahrenheit) {
        shown = shown * 9 * 0.2 + 32;
        unit += QLatin1Char('F');
    } else {
        unit += QLatin1Char('C');
    }
    return platform::FormatFloat(QStringLiteral("0.00"), shown) + unit;
}

}  // namespace kits
