// The countdown switch timer: a pair of board lines, A and B, driven in
// opposition; the normal position while idle or counting down, the switched
// position once the countdown has run out.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "Hiddevice.h"
#include "KitForm.h"
#include "Timermillis.h"

namespace timers {

struct TimerLines {
    std::uint8_t PortA;
    std::uint8_t BitA;
    std::uint8_t PortB;
    std::uint8_t BitB;
};

// Timers 1 to 3: lines A and B.
inline constexpr std::array<TimerLines, 3> Lines{{{0, 0, 0, 5}, {1, 0, 0, 6}, {1, 2, 0, 7}}};

// The level sent on line B with every position.
inline constexpr std::uint8_t LevelOnB = 15;

// One line write of a position, in the order sent.
struct LineWrite {
    enum class Kind { Bit, Level };
    Kind What;
    std::uint8_t Port;
    std::uint8_t Bit;
    std::uint8_t Value;  // a bit write: 1 drives the line low; a level write: the level
    bool operator==(const LineWrite&) const = default;
};

// Position on: line B driven low (output on), line A released; position off:
// line A driven low, line B released. Line B gets level 15 in both, line A no
// level. Writes A, then B, then B's level.
std::array<LineWrite, 3> PositionWrites(const TimerLines& lines, bool on);

// The normal position is on with N.O., off with N.C.; the switched position
// is the other one.
constexpr bool NormalPosition(bool normallyOpen) { return normallyOpen; }
constexpr bool SwitchedPosition(bool normallyOpen) { return !normallyOpen; }

// The countdown of a setting of hours, minutes and seconds, computed wide and
// kept within the range of an int (a value typed beyond a spin edit's range
// counts as typed).
int SettingSeconds(int hours, int minutes, int seconds);

// The countdown state of one timer.
class Countdown {
public:
    // What one tick asks of its caller.
    struct Outcome {
        bool WriteNormal = false;  // write the normal position now (first)
        bool Redisplay = false;    // a second was taken off
        bool Expired = false;      // the time is up: idle again; write the switched position (last)
    };

    // Ends any countdown: idle with 0 seconds left; with applyNormal the
    // normal position is written at the next tick.
    void Reset(bool applyNormal);
    // Starts counting down from the seconds loaded with Load; the normal
    // position is written at the next tick. Does nothing while counting down.
    void Start();
    void Load(int seconds) { FRemainingSeconds = seconds; }
    // The normal position changed: written at the next tick.
    void NormalPositionChanged() { FOutputDirty = true; }

    // One tick: takes one second off when the stopwatch's whole seconds grew
    // since the tick before, by however much they grew.
    Outcome Tick();

    int RemainingSeconds() const { return FRemainingSeconds; }
    bool CountingDown() const { return FCountingDown; }

private:
    int FRemainingSeconds = 0;
    bool FCountingDown = false;
    bool FOutputDirty = false;
    int FLastElapsed = 0;
    TimerMillis FStopwatch;
};

}  // namespace timers

namespace Ui {
class TQBOXTimerForm;
}

namespace platform {
class CSpinEdit;
}

// One timer of the three-timers panel, docked into its dock site; the panel
// passes its board device to every tick. A timer only writes lines.
class TQBOXTimerForm : public platform::KitForm {
    Q_OBJECT
public:
    explicit TQBOXTimerForm(QWidget* owner);
    ~TQBOXTimerForm() override;

    // Lines A and B; the label reads "Timer <number>".
    void SetChannel(int number, int portA, int bitA, int portB, int bitB);
    // Ends any countdown: idle, "00:00:00", "&Start", N.O. and N.C. enabled;
    // with applyNormal the normal position is written at the next tick.
    void Reset(bool applyNormal);
    // Starts a countdown from the spin edits; nothing while counting down.
    void Start();
    // The seconds left from the spin edits, shown.
    void LoadRemaining();
    void ShowRemaining();
    // Writes position on (true) or off.
    void SetOutput(HidDevice* device, bool on);
    // One service of the timer.
    void Tick(HidDevice* device);

    // The panel enables Start/Cancel exactly while it runs.
    void SetStartEnabled(bool enabled);
    // N.O. checked (the panel's Default).
    void RestoreDefaults();
    bool CountingDown() const { return FCountdown.CountingDown(); }

    void StartCancelButtonClick(QObject* sender);
    void NOpenRadioButtonClick(QObject* sender);
    void NCloseRadioButtonClick(QObject* sender);

private:
    bool NormallyOpen() const;
    // A spin edit's value; a text that is not an integer counts as its
    // minimum and is replaced by it.
    static int SettingValue(platform::CSpinEdit* edit);

    std::unique_ptr<Ui::TQBOXTimerForm> ui;
    timers::Countdown FCountdown;  // seconds left, counting, the normal position's due flag, the stopwatch
    timers::TimerLines FLines{};
    // A position whose writes did not reach the board (it was pulled out): it
    // is written again at the next tick that writes nothing else.
    std::optional<bool> FUnwrittenPosition;
    QPixmap FLedOffBitmap;
    QPixmap FLedOnBitmap;
};
