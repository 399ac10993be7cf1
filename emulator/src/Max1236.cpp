/*
 * Written bytes only update the set-up and configuration registers; the inputs are sampled in
 * Scan, which runs when a read address arrives. Scan stores 12-bit codes in results_ and rewinds
 * readPosition_, from which ReadByte hands out two bytes per code. Each scan therefore uses the
 * registers, supply and front end as they stand when it starts.
 */
#include "Max1236.h"

#include <algorithm>
#include <cmath>

namespace qboxemu {

void Max1236::Reset() {
    setup_ = PowerOnSetup;
    config_ = PowerOnConfig;
    supply_ = PowerOnSupply;
    results_.fill(0);
    resultCount_ = 0;
    readPosition_ = 0;
}

double Max1236::Reference(Micros now) const {
    const int sel = Selection();
    if (sel < 2) return supply_;
    if (sel < 4) return inputs_->Volts(3, now);  // REF/AIN3 is the reference input
    return InternalReference;
}

double Max1236::PinVolts(int n, Micros now) const {
    if (n == 3 && (Selection() & 2)) return Reference(now);
    return inputs_->Volts(n, now);
}

int Max1236::Code(double volts, double reference, bool bipolar) {
    // The negated test also catches NaN; with the tiny divisor, 0 V still gives 0 and ordinary
    // positive voltages clip to 4095.
    if (!(reference > 0.0)) reference = 1e-9;
    double counts = std::round(volts / reference * 4096.0);
    // std::clamp would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(counts)) counts = 0;
    // The mask keeps twelve bits of the two's complement: -1 becomes 0xFFF, -2048 becomes 0x800.
    if (bipolar) return static_cast<int>(std::clamp(counts, -2048.0, 2047.0)) & 0x0FFF;
    return static_cast<int>(std::clamp(counts, 0.0, 4095.0));
}

// Converts the inputs the configuration selects, as one scan.
void Max1236::Scan(Micros now) {
    const int scan = (config_ >> 5) & 3;
    const int cs = (config_ >> 1) & 3;  // four inputs: only CS1 CS0 count
    const bool single = (config_ & 1) != 0;
    const bool bipolar = !single && (setup_ & 0x04) != 0;
    const int selected = single ? cs : cs >> 1;  // input or pair
    int first = selected, repeat = 1;
    if (scan == 0)
        first = 0;
    else if (scan == 1)
        repeat = 8;
    else if (scan == 2)
        first = std::min(single ? 2 : 1, selected);
    const double reference = Reference(now);
    resultCount_ = 0;
    for (int r = 0; r < repeat; ++r) {
        // first never exceeds selected, so a scan yields at least one result, which ReadByte
        // relies on after rescanning.
        for (int n = first; n <= selected && resultCount_ < 8; ++n) {
            double volts;
            if (single) {
                volts = PinVolts(n, now);
            } else {
                const double plus = PinVolts(2 * n, now), minus = PinVolts(2 * n + 1, now);
                // An odd cs swaps the pair's polarity: cs 3 gives AIN3 minus AIN2.
                volts = (cs & 1) ? minus - plus : plus - minus;
            }
            results_[static_cast<std::size_t>(resultCount_++)] = Code(volts, reference, bipolar);
        }
    }
    readPosition_ = 0;
}

bool Max1236::Addressed(bool read, Micros now) {
    if (read) Scan(now);
    return true;
}

bool Max1236::WriteByte(std::uint8_t byte, Micros) {
    if (byte & 0x80) {
        setup_ = byte;
        if (!(byte & 0x02)) config_ = PowerOnConfig;
    } else {
        config_ = byte;
    }
    return true;
}

std::uint8_t Max1236::ReadByte(Micros now) {
    // Also true before the first scan, when both counters are 0.
    if (readPosition_ >= 2 * resultCount_) Scan(now);
    const int code = results_[static_cast<std::size_t>(readPosition_ / 2)];
    const bool high = (readPosition_ % 2) == 0;
    ++readPosition_;
    // Code 0xABC goes out as 0xFA, then 0xBC.
    return high ? static_cast<std::uint8_t>(0xF0 | ((code >> 8) & 0x0F)) : static_cast<std::uint8_t>(code & 0xFF);
}

}  // namespace qboxemu
