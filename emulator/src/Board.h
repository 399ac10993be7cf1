// The QBOX board's firmware: sixteen ports of eight open-drain lines, the
// commands of the host's output reports, and the input reports it delivers
// to every open handle, like an interrupt endpoint polled by the host.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "EmuClock.h"
#include "I2cBus.h"

namespace qboxemu {

inline constexpr int Ports = 16;
inline constexpr int QueueCapacity = 64;

struct InputReport {
    unsigned char command = 0, value = 0;
};

// The input reports waiting for one handle: at most QueueCapacity, newer
// ones dropped when full, as in the kernel.
class ReportQueue {
public:
    void Push(InputReport r);
    bool Pop(InputReport& r);
    int Count() const { return count_; }
    bool Full() const { return count_ >= QueueCapacity; }

    Micros lastDeliveryUs = 0;  // timed delivery: the last copy's due time

private:
    std::array<InputReport, QueueCapacity> items_{};
    int head_ = 0, count_ = 0;
};

class Board {
public:
    Board(EmuClock& clock, I2cLog& i2cLog) : clock_(clock), bus_(i2cLog) {}

    // Lines released, registers and levels 0, no faults, deterministic
    // delivery, no queues attached. The bus's chips stay attached.
    void Reset();

    // ---- the host's commands ----
    // One output report's command byte (port << 4 | code) and data byte.
    void Command(unsigned char command, unsigned char data);

    // ---- lines ----
    // Level on the wire: driven low by the board, pulled low from outside or
    // by an I2C slave, else high.
    bool Level(int port, int bit) const;
    bool DrivenLow(int port, int bit) const { return drivenLow_[port] >> bit & 1; }
    int OutputLevel(int port, int bit) const { return levels_[port][bit]; }
    // Something outside (a switch, a sensor) pulls the line low or lets it go.
    void SetExternalLow(int port, int bit, bool low);
    bool ExternalLow(int port, int bit) const { return externalLow_[port] >> bit & 1; }
    I2cBus& Bus() { return bus_; }

    // ---- delivery ----
    void Attach(ReportQueue& queue);
    void Detach(ReportQueue& queue);
    // Interval of timed delivery; 0: deterministic (a read on an empty queue
    // gets one copy of the current report at once).
    void SetInterval(Micros us);
    Micros Interval() const { return intervalUs_; }
    // Puts report r into every attached queue and makes it the current one.
    void Deliver(InputReport r);
    // Queues the timed copies due by now (for one queue, or all).
    void CatchUp(ReportQueue& queue);
    void CatchUpAll();
    // Timed delivery starts over from now on every queue.
    void Realign();
    // The next report for queue without waiting, if there is one.
    bool Take(ReportQueue& queue, InputReport& r);
    // Emulator time of queue's next timed delivery; -1 when none will come.
    Micros NextDelivery(const ReportQueue& queue) const;

    // ---- faults ----
    void SetSilent(bool silent);
    bool Silent() const { return silent_; }
    void SetAnswerPortOffset(int offset) { answerOffset_ = offset; }
    void SetGarbage(bool on);
    void SetTransfersFail(bool fail) { transfersFail_ = fail; }
    bool TransfersFail() const { return transfersFail_; }
    // The board is held up once: the answer to the next read request comes
    // us late, answers to later requests following it in order; until then
    // the current report stays as it was.
    void DelayNextAnswer(Micros us) { delayNextUs_ = std::max<Micros>(0, us); }

private:
    // The host's drivers and the outside pulls, without the slaves.
    bool DriversLeaveHigh(int port, int bit) const;
    void SettleBus();
    InputReport OnTheWire(InputReport r);
    InputReport Garbage();
    // Queues the timed copies due by `until` for one queue.
    void CatchUpTo(ReportQueue& queue, Micros until);
    // Delivers the held-up answers once their time has come.
    void ReleaseLateAnswers();

    EmuClock& clock_;
    I2cBus bus_;

    std::array<unsigned char, Ports> drivenLow_{};
    std::array<unsigned char, Ports> second_{};
    std::array<unsigned char, Ports> externalLow_{};
    std::array<std::array<unsigned char, 8>, Ports> levels_{};

    std::vector<ReportQueue*> queues_;
    InputReport current_{};
    Micros intervalUs_ = 0;

    bool silent_ = false;
    int answerOffset_ = 0;
    bool garbage_ = false;
    std::uint32_t garbageState_ = 1;
    bool transfersFail_ = false;
    Micros delayNextUs_ = 0;
    std::vector<InputReport> late_;  // held-up answers, oldest first
    Micros lateDueUs_ = 0;           // when they come
};

}  // namespace qboxemu
