/*
 * Plays the thermometer chip as a state machine driven by the bus calls. Addressed opens a
 * transfer, WriteByte takes a command byte and then its data, ReadByte answers according to the
 * mode the last command left, and Stop starts or drops a page write. No timer runs: conversions
 * and memory writes carry a due time, and Run completes them when a later call passes a time at or
 * past it.
 */
#include "Thermometer.h"

#include <algorithm>
#include <cmath>

namespace qboxemu {

namespace {

constexpr std::uint8_t StartConversion = 0xEE;
constexpr std::uint8_t ReadTemperature = 0xAA;
constexpr std::uint8_t AccessMemory = 0x17;

}  // namespace

// Assigning a fresh object brings back every member initializer while keeping the pin address; the
// memory's initializer is zero, so the erased state has to be filled in afterwards.
void Thermometer::Reset() {
    *this = Thermometer(pin_);
    memory_.fill(0xFF);
}

void Thermometer::SetMeasuredCelsius(double celsius) {
    // 1/32 degree steps in 1/256 units, two's complement in 16 bits. The range
    // is what the host's decoding gives back unchanged: -55 to 200.96875.
    double units = std::round(celsius * 32.0);
    // clamp lets a NaN through, and converting it to int would be undefined.
    if (std::isnan(units)) units = 0;
    units = std::clamp(units, -55.0 * 32, 200.0 * 32 + 31);
    // 25.0 degrees is 800 steps, times 8 = 6400 = 0x1900, so the bytes are 0x19 and 0x00; -0.5 is
    // -16 steps, giving 0xFF80.
    const auto raw = static_cast<std::uint16_t>((static_cast<int>(units) * 8) & 0xFFFF);
    SetMeasured(static_cast<unsigned char>(raw >> 8), static_cast<unsigned char>(raw & 0xF8));
}

void Thermometer::SetTiming(Micros conversionUs, Micros writeUs) {
    conversionUs_ = std::max<Micros>(0, conversionUs);
    writeUs_ = std::max<Micros>(0, writeUs);
}

unsigned char Thermometer::Memory(int address, Micros now) {
    Run(now);
    return memory_[static_cast<std::size_t>(address)];
}

void Thermometer::Run(Micros now) {
    if (converting_ && now >= conversionDone_) {
        resultMsb_ = sampleMsb_;
        resultLsb_ = sampleLsb_;
        converting_ = false;
    }
    if (writing_ && now >= writeDone_) {
        for (int i = 0; i < PageSize; ++i)
            if (pageWritten_[static_cast<std::size_t>(i)])
                memory_[static_cast<std::size_t>(pageBase_ + i)] = page_[static_cast<std::size_t>(i)];
        writing_ = false;
    }
}

bool Thermometer::Addressed(bool read, Micros now) {
    // Comes first so that a write whose time is up is stored and no longer makes the chip refuse
    // its address.
    Run(now);
    if (writing_) return false;  // busy with its memory write
    if (read)
        temperatureByte_ = 0;  // a read continues the last command
    else
        mode_ = Mode::None;    // a write starts with a command byte
    return true;
}

bool Thermometer::WriteByte(std::uint8_t byte, Micros now) {
    switch (mode_) {
        case Mode::MemoryAddress:
            address_ = byte;
            pageBase_ = static_cast<unsigned char>(byte & ~(PageSize - 1));
            pageWritten_.fill(false);
            pageHasData_ = false;
            mode_ = Mode::Memory;
            return true;
        case Mode::Memory: {
            const auto offset = static_cast<std::size_t>(address_ & (PageSize - 1));
            page_[offset] = byte;
            pageWritten_[offset] = true;
            pageHasData_ = true;
            // Only the low three bits count up: after 0x1F in page 0x18 comes 0x18 again.
            address_ = static_cast<unsigned char>(pageBase_ | ((address_ + 1) & (PageSize - 1)));
            return true;
        }
        default:
            return Command(byte, now);
    }
}

bool Thermometer::Command(std::uint8_t byte, Micros now) {
    mode_ = Mode::None;
    switch (byte) {
        case StartConversion:
            ++conversions_;
            // Completes a conversion already due, so that this command starts a new one instead of
            // being taken for a repeat.
            Run(now);
            if (!converting_) {
                converting_ = true;
                sampleMsb_ = measuredMsb_;
                sampleLsb_ = measuredLsb_;
                conversionDone_ = now + conversionUs_;
                // With a conversion time of 0 the result is ready at once.
                Run(now);
            }
            return true;
        case ReadTemperature:
            mode_ = Mode::Temperature;
            temperatureByte_ = 0;
            return true;
        case AccessMemory:
            mode_ = Mode::MemoryAddress;
            return true;
        default:
            return false;
    }
}

std::uint8_t Thermometer::ReadByte(Micros now) {
    Run(now);
    switch (mode_) {
        case Mode::Temperature:
            return (temperatureByte_++ % 2) == 0 ? resultMsb_ : resultLsb_;
        case Mode::Memory:
            // The pointer is an unsigned char, so after 255 it wraps to 0 and stays within the
            // memory.
            return memory_[address_++];
        default:
            return 0xFF;
    }
}

void Thermometer::Stop(bool repeatedStart, Micros now) {
    // Reads, other commands and a lone memory address end here, without a write cycle.
    if (!pageHasData_) return;
    pageHasData_ = false;
    if (repeatedStart) {
        pageWritten_.fill(false);  // an unfinished write is not stored
        return;
    }
    writing_ = true;
    writeDone_ = now + writeUs_;
    Run(now);
}

}  // namespace qboxemu
