// The 3 and 6 digital I/O panels: one design with two line tables. Each tick
// of a running panel writes every output (on/off, then its level) and reads
// every input, in table order, through the panel's own board device.
#pragma once

#include <QPixmap>
#include <array>
#include <cstdint>
#include <vector>

#include "Kitpanel.h"

class QCheckBox;
class QLabel;
class QSlider;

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

// The level an output sends: the track bar's Max - Position, so 15 with the
// thumb at the top and 0 at the bottom; 15 for a row without a track bar.
std::uint8_t OutputLevel(const QSlider* trackBar);

// The controls of one output row and of one input, as the form has them.
struct OutputControls {
    OutputRow Row;
    QCheckBox* CheckBox;
    QSlider* TrackBar;  // null on a row without one
    QLabel* LEDImage;
};
struct InputControls {
    BoardLine Line;
    QLabel* SwitchImage;
};

// What the two panels share: the pictures, FormCreate, UpdateIO and the tick.
class DigitalIoPanel : public kits::HidKitPanel {
    Q_OBJECT
public:
    static constexpr int SampleInterval = 250;  // ms

    // Fills the four pictures from the image lists and shows the "off"
    // pictures on every LED and switch.
    void FormCreate(QObject* sender);
    // One full exchange with the board: each output in table order (on/off:
    // checked drives the line low; then its level; its LED picture), then
    // each input in table order (its read; its switch picture, or "N/A" in
    // its place when the board did not answer).
    virtual void UpdateIO();

    // Image 0 and image 1 of the panel's image lists (off, on).
    std::array<QPixmap, 2> LEDImageList;
    std::array<QPixmap, 2> SwitchImageList;
    QPixmap FLedOffBitmap, FLedOnBitmap, FSwitchOffBitmap, FSwitchOnBitmap;

protected:
    explicit DigitalIoPanel(QWidget* owner);
    // After the form is set up: the frame controls, the rows and inputs in
    // table order; then FormCreate.
    void SetUpIo(const kits::FrameControls& controls, std::vector<OutputControls> outputs,
                 std::vector<InputControls> inputs);
    void Sample() override { UpdateIO(); }

private:
    std::vector<OutputControls> FOutputs;
    std::vector<InputControls> FInputs;
};

}  // namespace digitalio
