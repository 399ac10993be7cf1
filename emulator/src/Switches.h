// Push buttons on the board's lines, wired as the digital kits wire their
// inputs: to ground (pressing pulls the line low; the line is high while the
// button is up) or to the supply, with a pull-down that holds the line low
// until the button is pressed. A button is an outside pull on its line
// (Board::SetExternalLow), so it shares that pull with the other ways of
// setting it: the last one set wins.
#pragma once

#include <array>

#include "Board.h"

namespace qboxemu {

class Switches {
public:
    // Every button wired to ground and up (the board's reset lets the pulls go).
    void Reset();
    // Wires the button on (port, bit) and lets it up.
    void Wire(Board& board, int port, int bit, bool toSupply);
    void Press(Board& board, int port, int bit, bool pressed);

private:
    void Apply(Board& board, int port, int bit) const;

    std::array<unsigned char, Ports> toSupply_{};
    std::array<unsigned char, Ports> pressed_{};
};

}  // namespace qboxemu
