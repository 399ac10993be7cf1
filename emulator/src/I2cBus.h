// The I2C bus on the board's clock and data lines, decoded from the line
// edges alone, as every chip on a real bus does: START, repeated START,
// STOP, eight data bits and the acknowledge on the ninth clock. The addressed
// chip is found by a lookup over the attached slaves.
#pragma once

#include <cstdint>
#include <vector>

#include "EmuClock.h"
#include "I2cSlave.h"
#include "Log.h"

namespace qboxemu {

class I2cBus {
public:
    explicit I2cBus(I2cLog& log) : log_(log) {}

    // Attaches a chip; it stays attached for the emulator's life.
    void Attach(I2cSlave& slave);
    // A chip left out (a kit not plugged in) acknowledges nothing.
    void SetPresent(std::uint8_t address, bool present);
    bool IsPresent(std::uint8_t address) const;

    // Idle bus, no transfer, every chip present.
    void Reset();

    // Brings the decoder up to the lines: scl and sda as everything but the
    // slaves leaves them (the host's drivers and outside pulls), high when
    // released.
    void Settle(bool scl, bool sda, Micros now);
    // A slave pulls the data line low (an acknowledge or a 0 bit).
    bool SlavePullsData() const { return slaveLow_; }

private:
    enum class Phase { Address, Write, Read };
    struct Seat {
        I2cSlave* slave;
        bool present;
    };

    I2cSlave* Find(std::uint8_t address) const;
    void Condition(bool start, Micros now);
    void ClockRose();
    void ClockFell(Micros now);
    void SlaveOutputsBit(int index);
    void Event(int type, unsigned char value, bool acked);

    I2cLog& log_;
    std::vector<Seat> seats_;

    bool scl_ = true, sda_ = true;  // wire levels last seen
    bool active_ = false;           // between START and STOP
    Phase phase_ = Phase::Address;
    int bits_ = 0;                  // data bits clocked in the current byte
    unsigned char shift_ = 0;
    bool ackPhase_ = false;         // the ninth clock is under way
    bool ackSampled_ = false;
    bool lastAck_ = false;
    I2cSlave* selected_ = nullptr;
    bool transmitting_ = false;     // the selected slave sends a byte
    unsigned char txByte_ = 0xFF;
    bool slaveLow_ = false;
};

}  // namespace qboxemu
