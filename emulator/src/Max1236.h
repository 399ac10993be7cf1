// The MAX1236 four-input 12-bit converter at 7-bit address 0x34.
//
// A written byte with bit 7 set is the set-up byte (SEL2..SEL0 in bits 6..4,
// BIP in bit 2, RST in bit 1: 0 puts the configuration back to its power-on
// value); with bit 7 clear it is the configuration byte (SCAN1 SCAN0 in bits
// 6..5, CS1 CS0 in bits 2..1, SGL in bit 0). Every byte is acknowledged.
//
// The reference, by SEL2 SEL1: 00 the supply; 01 an external reference: the
// voltage that the front end puts on the REF/AIN3 pin, so AIN3 is no input;
// 10 the internal 4.096 V; 11 the internal 4.096 V put out on REF/AIN3, so
// again AIN3 is no input. Converting AIN3 while it is the reference pin
// converts the reference itself: full scale, 4095 (0 when the pin carries no
// voltage).
//
// Single-ended inputs always convert unipolar, whatever BIP says; pairs
// (AIN0/AIN1, AIN2/AIN3, either way round) convert bipolar under BIP. A
// result is round(volts / reference * 4096), clipped to 0..4095 or to
// -2048..2047 (sent as 12-bit two's complement), read as two bytes, the
// first with its high nibble set.
//
// Scans (SCAN1 SCAN0): 00 AIN0 (pair 0) up to the selected one; 01 the
// selected one eight times; 10 from AIN2 (pair 1) up to the selected one, or
// the selected one alone below that; 11 the selected one. A scan runs when
// the read address arrives; reading past its results runs the next scan.
#pragma once

#include <array>

#include "AnalogFrontEnd.h"
#include "I2cSlave.h"
#include "Qboxboard.h"

namespace qboxemu {

class Max1236 final : public I2cSlave {
public:
    static constexpr std::uint8_t SevenBitAddress = Max1236WriteAddress >> 1;
    static constexpr double InternalReference = 4.096;
    static constexpr unsigned char PowerOnSetup = 0x82, PowerOnConfig = 0x01;

    explicit Max1236(const AnalogFrontEnd& inputs) : inputs_(&inputs) {}

    static constexpr double PowerOnSupply = 5.0;

    // Power-on registers; the supply back to 5.0 V.
    void Reset();
    void SetFrontEnd(const AnalogFrontEnd& inputs) { inputs_ = &inputs; }
    void SetSupply(double volts) { supply_ = volts; }
    unsigned char Setup() const { return setup_; }
    unsigned char Config() const { return config_; }

    std::uint8_t Address() const override { return SevenBitAddress; }
    bool Addressed(bool read, Micros now) override;
    bool WriteByte(std::uint8_t byte, Micros now) override;
    std::uint8_t ReadByte(Micros now) override;
    void Stop(bool, Micros) override {}

private:
    int Selection() const { return setup_ >> 4 & 7; }
    // The reference voltage the selection takes, at now.
    double Reference(Micros now) const;
    // The voltage on input pin n: AIN3 is the reference pin under SEL1.
    double PinVolts(int n, Micros now) const;
    static int Code(double volts, double reference, bool bipolar);
    void Scan(Micros now);

    const AnalogFrontEnd* inputs_;
    unsigned char setup_ = PowerOnSetup, config_ = PowerOnConfig;
    double supply_ = PowerOnSupply;
    std::array<int, 8> results_{};  // 12-bit codes of the last scan
    int resultCount_ = 0;
    int readPosition_ = 0;          // byte index into the scan's results
};

}  // namespace qboxemu
