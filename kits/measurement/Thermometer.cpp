/*
 * Runs one thermometer reading over the shared I2C driver, decodes the two bytes and formats the
 * result. A failed exchange travels as NaN from ReadThermometer to TemperatureText, which shows it
 * as "N/A".
 */
#include "Thermometer.h"

#include <cmath>

#include "Boardaccess.h"
#include "I2cdriver.h"
#include "CodePage.h"
#include "Numbers.h"

namespace kits {

double DecodeTemperature(std::uint8_t msb, std::uint8_t lsb) {
    double t = msb;
    // The fraction bits add upwards for negative values too: msb 255 with lsb 0x80 is -1 + 0.5 =
    // -0.5.
    if (msb >= 201) t = static_cast<double>(msb) - 256;
    if (lsb & 0x80) t += 0.5;
    if (lsb & 0x40) t += 0.25;
    if (lsb & 0x20) t += 0.125;
    if (lsb & 0x10) t += 0.0625;
    if (lsb & 0x08) t += 0.03125;
    return t;
}

double ReadThermometer(std::uint8_t pin) {
    const std::uint8_t write = ThermometerWriteAddress(pin);
    const std::uint8_t read = static_cast<std::uint8_t>(write | 1);
    // A chip that does not acknowledge its address, or a board that does not
    // answer a line read, fails the transaction: its bytes are no reading.
    I2cTransaction bus;
    bus->Start();
    bus->WriteAddress(write);
    bus->WriteByte(StartConversionCommand);
    bus->Stop();
    bus->Start();
    bus->WriteAddress(write);
    bus->WriteByte(ReadTemperatureCommand);
    bus->Start();  // repeated START
    bus->WriteAddress(read);
    const std::uint8_t msb = bus->ReadByte(true);
    const std::uint8_t lsb = bus->ReadByte(false);
    bus->Stop();
    // Tested only after Stop, so the bus sequence is completed on failure as well.
    if (bus.Failed()) return NotMeasured;
    return DecodeTemperature(msb, lsb);
}

QString TemperatureText(double celsius, bool fahrenheit) {
    // NaN fails both range comparisons, so it needs its own test. The limits apply to Celsius,
    // before any conversion: 25 becomes 77 Fahrenheit.
    if (std::isnan(celsius) || celsius < 0 || celsius > 150) return QStringLiteral("N/A");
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
