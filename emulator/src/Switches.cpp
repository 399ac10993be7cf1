#include "Switches.h"

namespace qboxemu {

namespace {

void SetBit(std::array<unsigned char, Ports>& bits, int port, int bit, bool on) {
    const auto mask = static_cast<unsigned char>(1u << bit);
    auto& b = bits[static_cast<std::size_t>(port)];
    b = on ? static_cast<unsigned char>(b | mask) : static_cast<unsigned char>(b & ~mask);
}

bool Bit(const std::array<unsigned char, Ports>& bits, int port, int bit) {
    return (bits[static_cast<std::size_t>(port)] >> bit & 1) != 0;
}

}  // namespace

void Switches::Reset() {
    toSupply_.fill(0);
    pressed_.fill(0);
}

void Switches::Wire(Board& board, int port, int bit, bool toSupply) {
    SetBit(toSupply_, port, bit, toSupply);
    SetBit(pressed_, port, bit, false);
    Apply(board, port, bit);
}

void Switches::Press(Board& board, int port, int bit, bool pressed) {
    SetBit(pressed_, port, bit, pressed);
    Apply(board, port, bit);
}

void Switches::Apply(Board& board, int port, int bit) const {
    // To ground: low while pressed. To the supply: the pull-down holds the
    // line low while the button is up.
    const bool pressed = Bit(pressed_, port, bit);
    board.SetExternalLow(port, bit, Bit(toSupply_, port, bit) ? !pressed : pressed);
}

}  // namespace qboxemu
