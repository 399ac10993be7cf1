// The kits' digital thermometer with its memory, at 7-bit address
// 0x48 | pin address (0..7) (address bytes ThermometerAddressBase | pin << 1).
//
// Commands (the first byte after a write address):
//   0xEE  start a conversion. It measures the temperature set at that moment
//         and completes conversion time later; a 0xEE while one runs lets
//         that one finish.
//   0xAA  read temperature: the bytes read next are the two bytes of the
//         last completed conversion (then they repeat). Before the first
//         conversion completes the register holds its power-up value 0xC4
//         0x00, -60 degrees, below the measuring range, so a reading taken
//         too early stands out.
//   0x17  memory access, followed by one address byte. Bytes written after
//         it go into the 8-byte page of that address, the address rolling
//         over within the page, so of more than eight bytes only the last
//         eight stay; they are stored when a STOP ends the write, and not at
//         all when a repeated START ends it. The write then takes the write
//         time, during which the chip acknowledges nothing, not even its
//         address. Bytes read (after a repeated START) come from that
//         address on, counting up through the whole memory and wrapping at
//         256.
// Any other command byte is not acknowledged. A conversion takes
// ConversionUs until set otherwise; the write time is 0 until set.
#pragma once

#include <array>
#include <cstdint>

#include "I2cSlave.h"
#include "Qboxboard.h"

namespace qboxemu {

class Thermometer final : public I2cSlave {
public:
    static constexpr unsigned char PowerUpMsb = 0xC4, PowerUpLsb = 0x00;
    static constexpr int MemorySize = 256;
    static constexpr int PageSize = 8;
    // The conversion time from power-up on: within the data sheet's 1 s at
    // most, and short enough that a conversion started at one sample of the
    // one-sensor kit (every second) has completed by the next one.
    static constexpr Micros ConversionUs = 750000;

    explicit Thermometer(int pin = 0) : pin_(pin) {}

    // Power-up state: measuring 25.0 degrees, memory erased (0xFF), the
    // conversion time ConversionUs, no write time.
    void Reset();

    // What the chip measures, as its two result bytes.
    void SetMeasured(unsigned char msb, unsigned char lsb) {
        measuredMsb_ = msb;
        measuredLsb_ = lsb;
    }
    // Degrees Celsius, rounded to 1/32 and kept within -55 to 200.96875.
    void SetMeasuredCelsius(double celsius);
    void SetTiming(Micros conversionUs, Micros writeUs);
    int Conversions() const { return conversions_; }
    // The memory as it stands at now (a write whose time is up is stored).
    unsigned char Memory(int address, Micros now);
    void SetMemory(int address, unsigned char value) { memory_[static_cast<std::size_t>(address)] = value; }

    std::uint8_t Address() const override { return static_cast<std::uint8_t>(ThermometerAddressBase >> 1 | pin_); }
    bool Addressed(bool read, Micros now) override;
    bool WriteByte(std::uint8_t byte, Micros now) override;
    std::uint8_t ReadByte(Micros now) override;
    void Stop(bool repeatedStart, Micros now) override;

private:
    enum class Mode { None, Temperature, MemoryAddress, Memory };

    // Completes what is due by now: the conversion, the memory write.
    void Run(Micros now);
    bool Command(std::uint8_t byte, Micros now);

    int pin_;
    unsigned char measuredMsb_ = 0x19, measuredLsb_ = 0x00;
    unsigned char resultMsb_ = PowerUpMsb, resultLsb_ = PowerUpLsb;
    bool converting_ = false;
    Micros conversionDone_ = 0;
    unsigned char sampleMsb_ = 0, sampleLsb_ = 0;
    Micros conversionUs_ = ConversionUs, writeUs_ = 0;
    int conversions_ = 0;

    std::array<unsigned char, MemorySize> memory_{};
    Mode mode_ = Mode::None;
    unsigned char address_ = 0;    // memory address pointer
    int temperatureByte_ = 0;      // 0: msb next, 1: lsb next

    // A page write under way: bytes received, not yet stored.
    std::array<unsigned char, PageSize> page_{};
    std::array<bool, PageSize> pageWritten_{};
    unsigned char pageBase_ = 0;
    bool pageHasData_ = false;
    // The write cycle after a STOP: the page goes into memory at writeDone_.
    bool writing_ = false;
    Micros writeDone_ = 0;
};

}  // namespace qboxemu
