// A chip on the emulated I2C bus, as the bus decoder sees it. The decoder
// turns line edges into these calls; a chip only ever deals in bytes.
#pragma once

#include <cstdint>

#include "EmuClock.h"

namespace qboxemu {

class I2cSlave {
public:
    virtual ~I2cSlave() = default;

    // The 7-bit address the chip answers to.
    virtual std::uint8_t Address() const = 0;
    // The host sent the chip's address after a START or repeated START;
    // read is the R/W bit. Returns the acknowledge (true: pulls data low).
    virtual bool Addressed(bool read, Micros now) = 0;
    // A byte the host wrote after an acknowledged write address. Returns the
    // acknowledge.
    virtual bool WriteByte(std::uint8_t byte, Micros now) = 0;
    // The next byte the chip sends: after an acknowledged read address and
    // after every byte the host acknowledged.
    virtual std::uint8_t ReadByte(Micros now) = 0;
    // The transfer the chip was addressed in ends: by a STOP, or by a
    // repeated START (repeatedStart) that begins the next one.
    virtual void Stop(bool repeatedStart, Micros now) = 0;
};

}  // namespace qboxemu
