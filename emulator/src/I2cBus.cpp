#include "I2cBus.h"

#include <algorithm>

namespace qboxemu {

void I2cBus::Attach(I2cSlave& slave) { seats_.push_back(Seat{&slave, true}); }

void I2cBus::SetPresent(std::uint8_t address, bool present) {
    for (Seat& seat : seats_)
        if (seat.slave->Address() == address) seat.present = present;
}

bool I2cBus::IsPresent(std::uint8_t address) const { return Find(address) != nullptr; }

I2cSlave* I2cBus::Find(std::uint8_t address) const {
    const auto it = std::find_if(seats_.begin(), seats_.end(), [address](const Seat& seat) {
        return seat.present && seat.slave->Address() == address;
    });
    return it == seats_.end() ? nullptr : it->slave;
}

void I2cBus::Reset() {
    for (Seat& seat : seats_) seat.present = true;
    scl_ = sda_ = true;
    active_ = false;
    phase_ = Phase::Address;
    bits_ = 0;
    shift_ = 0;
    ackPhase_ = ackSampled_ = lastAck_ = false;
    selected_ = nullptr;
    transmitting_ = false;
    txByte_ = 0xFF;
    slaveLow_ = false;
}

void I2cBus::Event(int type, unsigned char value, bool acked) {
    log_.Push(qboxemu_i2c_event_t{type, value, acked ? 1 : 0});
}

// The order of the edges matters when one report changes both lines: a
// falling clock is taken first, then the data line, then a rising clock, so
// that data moved together with the clock lands on the proper side of it.
void I2cBus::Settle(bool scl, bool sda, Micros now) {
    for (int guard = 0; guard < 8; ++guard) {
        const bool wireSda = sda && !slaveLow_;
        if (scl_ && !scl) {
            scl_ = false;
            ClockFell(now);
        } else if (sda_ != wireSda) {
            sda_ = wireSda;
            // Data moving while the clock is high is a bus condition.
            if (scl_) Condition(!wireSda, now);
        } else if (!scl_ && scl) {
            scl_ = true;
            ClockRose();
        } else {
            return;
        }
    }
}

// scl is high; sda just fell (start) or rose (stop).
void I2cBus::Condition(bool start, Micros now) {
    if (selected_) selected_->Stop(start, now);
    if (start) {
        Event(active_ ? QBOXEMU_I2C_RESTART : QBOXEMU_I2C_START, 0, false);
        active_ = true;
    } else {
        if (active_) Event(QBOXEMU_I2C_STOP, 0, false);
        active_ = false;
    }
    // Either way the next byte is an address byte, and nobody is selected.
    phase_ = Phase::Address;
    bits_ = 0;
    shift_ = 0;
    ackPhase_ = ackSampled_ = false;
    selected_ = nullptr;
    transmitting_ = false;
    slaveLow_ = false;
}

// scl just rose: the receiver samples sda.
void I2cBus::ClockRose() {
    if (!active_) return;
    if (!ackPhase_) {
        // A data bit; sda is stable while scl is high.
        if (bits_ < 8) {
            shift_ = static_cast<unsigned char>(shift_ << 1 | (sda_ ? 1 : 0));
            ++bits_;
        }
        return;
    }
    // The ninth clock: sda low is an acknowledge.
    if (ackSampled_) return;
    ackSampled_ = true;
    lastAck_ = !sda_;
    Event(phase_ == Phase::Read ? QBOXEMU_I2C_READ : QBOXEMU_I2C_WRITE, shift_, lastAck_);
}

// scl just fell: the transmitter may change sda now.
void I2cBus::ClockFell(Micros now) {
    if (!active_) return;
    if (!ackPhase_) {
        if (bits_ == 8) {
            // Eight bits in, scl low: the ninth clock begins and the receiver
            // pulls sda low to acknowledge.
            ackPhase_ = true;
            ackSampled_ = false;
            if (phase_ == Phase::Address) {
                selected_ = Find(static_cast<std::uint8_t>(shift_ >> 1));
                slaveLow_ = selected_ && selected_->Addressed((shift_ & 1) != 0, now);
                if (!slaveLow_) selected_ = nullptr;
            } else if (phase_ == Phase::Write) {
                slaveLow_ = selected_ && selected_->WriteByte(shift_, now);
            } else {
                slaveLow_ = false;  // the host acknowledges a byte it read
            }
        } else if (phase_ == Phase::Read && bits_ > 0) {
            SlaveOutputsBit(bits_);
        }
        return;
    }
    if (!ackSampled_) return;  // no clock pulse yet in the ninth bit
    // The ninth clock is over, scl low: the acknowledging side lets sda go.
    slaveLow_ = false;
    const bool wasAddress = phase_ == Phase::Address;
    const unsigned char byte = shift_;
    ackPhase_ = ackSampled_ = false;
    bits_ = 0;
    shift_ = 0;
    if (wasAddress) phase_ = (byte & 1) ? Phase::Read : Phase::Write;
    if (phase_ != Phase::Read) return;
    // Reading: the slave sends on after its address and after every byte
    // the host acknowledged; a byte the host did not acknowledge was the last.
    transmitting_ = selected_ && (wasAddress || (transmitting_ && lastAck_));
    if (transmitting_) {
        txByte_ = selected_->ReadByte(now);
        SlaveOutputsBit(0);
    }
}

// scl low: the sending slave puts bit index (0 = most significant) on sda.
void I2cBus::SlaveOutputsBit(int index) {
    slaveLow_ = transmitting_ && !(txByte_ & (0x80 >> index));
}

}  // namespace qboxemu
