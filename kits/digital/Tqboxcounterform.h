// The event counter: one input line sampled every tick, each return of the
// input to its normal level counted, the time since the first counted event
// kept, and the input level mirrored on an output line.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "Hiddevice.h"
#include "KitForm.h"
#include "Timermillis.h"

namespace counters {

// The input counted and the output that mirrors it.
struct CounterLines {
    std::uint8_t InPort;
    std::uint8_t InBit;
    std::uint8_t OutPort;
    std::uint8_t OutBit;
};

// Counters 1 to 3: P0.0 -> P0.5, P1.0 -> P0.6, P1.2 -> P0.7.
inline constexpr std::array<CounterLines, 3> Lines{{{0, 0, 0, 5}, {1, 0, 0, 6}, {1, 2, 0, 7}}};

// The level the output mirror is written with.
inline constexpr std::uint8_t MirrorLevel = 15;

// "0000000": seven digits with leading zeros, more when the count needs them.
QString CountText(int count);
// Hours, minutes and seconds, "00" each ("01:02:05"); the hours are not
// wrapped (100 hours read "100:00:00").
QString ClockText(int seconds);

// The counting state of one counter.
class EventCount {
public:
    // What one sample asks of its caller.
    struct Outcome {
        bool Counted = false;      // the input came back to its normal level
        bool WriteOutput = false;  // write the output mirror with this level now
    };

    // Starts afresh: no events, the input taken to be at its normal level,
    // the output to be written at the next sample. The stopwatch goes on; it
    // restarts at the next counted event.
    void Reset(bool normalHigh);

    // One sample of the input (true = high) under the normal level chosen now.
    Outcome Sample(bool level, bool normalHigh);
    // The board may not hold the mirror (a read went unanswered, a write did
    // not go through): it is written again at the next sample.
    void WriteMirrorAgain() { FOutputDirty = true; }

    int Count() const { return FCount; }
    bool LastLevel() const { return FLastLevel; }
    bool OutputDirty() const { return FOutputDirty; }
    // Whole seconds since the first counted event; 0 while nothing is counted.
    int ElapsedSeconds();

private:
    int FCount = 0;
    bool FLastLevel = true;
    bool FOutputDirty = false;
    TimerMillis FStopwatch;
};

}  // namespace counters

namespace Ui {
class TQBOXCounterForm;
}

// One counter of the three-counters panel, docked into its dock site; the
// panel passes its board device to every tick.
class TQBOXCounterForm : public platform::KitForm {
    Q_OBJECT
public:
    explicit TQBOXCounterForm(QWidget* owner);
    ~TQBOXCounterForm() override;

    // The lines counted and mirrored; the check box reads "Counter <number>".
    void SetChannel(int number, int inPort, int inBit, int outPort, int outBit);
    // Starts the counter afresh; with redisplay the labels show 0 at once.
    void Reset(bool redisplay);
    void ShowCount();
    void ShowElapsedTime();
    // One sample: reads the input, counts, mirrors it when due, shows it.
    void Tick(HidDevice* device);
    // N. High selected and the counter served again (the panel's Default).
    void RestoreDefaults();

    void ResetButtonClick(QObject* sender);

private:
    bool NormalHigh() const;

    std::unique_ptr<Ui::TQBOXCounterForm> ui;
    std::uint8_t FInPort = 0;
    std::uint8_t FInBit = 0;
    std::uint8_t FOutPort = 0;
    std::uint8_t FOutBit = 0;
    counters::EventCount FCounter;  // the count, the last level, the mirror's due flag, the stopwatch
    QPixmap FLedOffBitmap;
    QPixmap FLedOnBitmap;
};
