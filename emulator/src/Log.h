// What the emulator saw: the logs of output reports, input reports and I2C
// events, each keeping its newest LogCapacity entries.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "QboxEmulator.h"

namespace qboxemu {

inline constexpr std::size_t LogCapacity = 1000000;

template <class T>
class Ring {
public:
    void Push(const T& value) {
        if (items_.size() < LogCapacity) {
            items_.push_back(value);
        } else {
            items_[start_] = value;
            start_ = (start_ + 1) % LogCapacity;
        }
    }
    std::size_t Size() const { return items_.size(); }
    const T& At(std::size_t i) const { return items_[(start_ + i) % items_.size()]; }
    void Clear() {
        items_.clear();
        start_ = 0;
    }

private:
    std::vector<T> items_;
    std::size_t start_ = 0;
};

using ReportBytes = std::array<unsigned char, 3>;
using I2cLog = Ring<qboxemu_i2c_event_t>;

struct Logs {
    Ring<ReportBytes> output;  // written by the host to a board handle
    Ring<ReportBytes> input;   // taken by host reads from board handles
    I2cLog i2c;                // bus events as the slaves decoded them
    void Clear() {
        output.Clear();
        input.Clear();
        i2c.Clear();
    }
};

}  // namespace qboxemu
