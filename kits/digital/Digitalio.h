// The line tables of the 3 and 6 digital I/O panels, in the order the panels
// write and read them: one design, two tables.
#pragma once

#include <array>
#include <cstdint>

namespace digitalio {

struct BoardLine {
    std::uint8_t Port;
    std::uint8_t Bit;
};

// An output row: its line and whether a track bar sets its level (a row
// without one always sends level 15).
struct OutputRow {
    BoardLine Line;
    bool HasTrackBar;
};

inline constexpr std::uint8_t TopLevel = 15;  // the track bars' Max

inline constexpr std::array<OutputRow, 3> ThreeIoOutputs{{
    {{0, 5}, true},
    {{0, 6}, true},
    {{0, 7}, true},
}};
inline constexpr std::array<BoardLine, 3> ThreeIoInputs{{{0, 0}, {1, 0}, {1, 2}}};

// Left to right; not sorted by bit.
inline constexpr std::array<OutputRow, 6> SixIoOutputs{{
    {{0, 5}, true},
    {{0, 4}, true},
    {{0, 7}, true},
    {{0, 6}, true},
    {{1, 1}, false},
    {{1, 3}, false},
}};
inline constexpr std::array<BoardLine, 6> SixIoInputs{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}}};

}  // namespace digitalio
