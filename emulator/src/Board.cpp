/*
 * Simulates the board between the host's handles and the I2C chips. Command turns host reports
 * into masks of pulled lines, and SettleBus passes the resulting clock and data levels to the bus,
 * whose slaves can pull data low in turn. Read requests are answered into the queue of each
 * attached handle. Repeated reports are worked out from the emulator clock when a queue is used,
 * so delivery settings may change only after CatchUpAll has queued what was due under the old
 * ones.
 */
#include "Board.h"

#include <algorithm>

#include "Qboxboard.h"

namespace qboxemu {

// ---- report queues ------------------------------------------------------

void ReportQueue::Push(InputReport r) {
    if (Full()) return;  // newer reports are dropped
    // The ring's free slot follows the newest entry and wraps: with 64 slots, head 62 and count 3
    // give slot 1.
    items_[static_cast<std::size_t>((head_ + count_) % QueueCapacity)] = r;
    ++count_;
}

bool ReportQueue::Pop(InputReport& r) {
    if (count_ == 0) return false;
    r = items_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % QueueCapacity;
    --count_;
    return true;
}

// ---- state --------------------------------------------------------------

void Board::Reset() {
    drivenLow_.fill(0);
    second_.fill(0);
    externalLow_.fill(0);
    for (auto& port : levels_) port.fill(0);
    // Only the pointers go; a queue gets nothing more until it is attached again.
    queues_.clear();
    current_ = InputReport{};
    intervalUs_ = 0;
    silent_ = false;
    answerOffset_ = 0;
    garbage_ = false;
    // Must not be zero: the shift-and-xor steps in Garbage would then give zero forever.
    garbageState_ = 1;
    transfersFail_ = false;
    delayNextUs_ = 0;
    late_.clear();
    bus_.Reset();
}

// ---- commands -----------------------------------------------------------

void Board::Command(unsigned char command, unsigned char data) {
    const int port = command >> 4;
    switch (command & 0x0F) {
        case HidCmdSetBits:
            drivenLow_[port] &= static_cast<unsigned char>(~data);
            break;
        case HidCmdClearBits:
            // Zeros in the data select the lines: command 0x12 with data 0xFB pulls only port 1
            // bit 2 low.
            drivenLow_[port] |= static_cast<unsigned char>(~data);
            break;
        case HidCmdSetBits2:
            second_[port] &= static_cast<unsigned char>(~data);
            break;
        case HidCmdClearBits2:
            second_[port] |= static_cast<unsigned char>(~data);
            break;
        case HidCmdSetLevel:
            // Data 0x93 sets bit 3 to level 9; bit numbers 8 to 15 are ignored.
            if ((data & 0x0F) < 8) levels_[port][data & 0x0F] = data >> 4;
            break;
        case HidCmdReadBit:
        case HidCmdReadBitAlt: {
            if (silent_) break;
            unsigned char wire = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (Level(port, bit)) wire |= static_cast<unsigned char>(1u << bit);
            const int answerPort = (port + answerOffset_) & 15;
            // The data byte is a mask, so a line not asked for reads 0, just like a low one.
            const InputReport answer{static_cast<unsigned char>(answerPort << 4 | (command & 0x0F)),
                                     static_cast<unsigned char>(wire & data)};
            ReleaseLateAnswers();
            if (late_.empty() && delayNextUs_ == 0) {
                Deliver(answer);
                break;
            }
            // Only the first held answer sets the due time and uses up the delay; later ones share
            // that time.
            if (late_.empty()) {
                lateDueUs_ = clock_.Now() + delayNextUs_;
                delayNextUs_ = 0;
            }
            late_.push_back(answer);  // held up, or behind the held-up one
            break;
        }
        default:
            break;
    }
    SettleBus();
}

// ---- lines --------------------------------------------------------------

bool Board::DriversLeaveHigh(int port, int bit) const {
    return !((drivenLow_[port] | externalLow_[port]) >> bit & 1);
}

bool Board::Level(int port, int bit) const {
    if (!DriversLeaveHigh(port, bit)) return false;
    return !(port == QboxDataPort && bit == QboxDataBit && bus_.SlavePullsData());
}

void Board::SetExternalLow(int port, int bit, bool low) {
    const auto mask = static_cast<unsigned char>(1u << bit);
    if (low)
        externalLow_[port] |= mask;
    else
        externalLow_[port] &= static_cast<unsigned char>(~mask);
    SettleBus();
}

void Board::SettleBus() {
    // The slaves' own pull is left out here; Level adds it for the data line.
    bus_.Settle(DriversLeaveHigh(QboxClockPort, QboxClockBit), DriversLeaveHigh(QboxDataPort, QboxDataBit),
                clock_.Now());
}

// ---- delivery -----------------------------------------------------------

void Board::Attach(ReportQueue& queue) {
    // A new queue is owed no copies from before it was attached.
    queue.lastDeliveryUs = clock_.Now();
    queues_.push_back(&queue);
}

// The board keeps raw pointers, so a queue must be detached before it is destroyed.
void Board::Detach(ReportQueue& queue) { std::erase(queues_, &queue); }

void Board::SetInterval(Micros us) {
    CatchUpAll();
    intervalUs_ = std::max<Micros>(0, us);
    Realign();
}

// A report whose command byte never has code 6 or 7, so it repeats no read
// request. The sequence is fixed by its start value, so runs repeat.
InputReport Board::Garbage() {
    static constexpr unsigned char Codes[14] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};
    std::uint32_t& x = garbageState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const auto command = static_cast<unsigned char>((x >> 8 & 0xF0) | Codes[(x >> 16) % 14]);
    return InputReport{command, static_cast<unsigned char>(x >> 24)};
}

InputReport Board::OnTheWire(InputReport r) { return garbage_ ? Garbage() : r; }

void Board::Deliver(InputReport r) {
    // Copies already due must carry the old report, so they are queued before current_ changes.
    CatchUpAll();
    current_ = r;
    // Garbage is drawn anew for each queue, while current_ keeps the real report.
    for (ReportQueue* q : queues_) q->Push(OnTheWire(r));
}

void Board::CatchUp(ReportQueue& queue) {
    ReleaseLateAnswers();
    CatchUpTo(queue, clock_.Now());
}

void Board::CatchUpTo(ReportQueue& queue, Micros until) {
    if (intervalUs_ <= 0) return;
    if (silent_) {
        // Silent time counts as delivered, so no backlog appears afterwards; max keeps the mark
        // from moving back.
        queue.lastDeliveryUs = std::max(queue.lastDeliveryUs, until);
        return;
    }
    const Micros due = (until - queue.lastDeliveryUs) / intervalUs_;
    if (due <= 0) return;
    for (Micros i = 0; i < due && !queue.Full(); ++i) queue.Push(OnTheWire(current_));
    // Advances by whole intervals, including copies dropped by a full queue. With interval 1000,
    // last 5000 and until 7500, two copies are due and the mark becomes 7000, keeping the
    // remaining 500.
    queue.lastDeliveryUs += due * intervalUs_;
}

void Board::CatchUpAll() {
    ReleaseLateAnswers();
    for (ReportQueue* q : queues_) CatchUpTo(*q, clock_.Now());
}

void Board::ReleaseLateAnswers() {
    if (late_.empty() || clock_.Now() < lateDueUs_) return;
    // The copies due before the answers came, then the answers in order.
    for (ReportQueue* q : queues_) CatchUpTo(*q, lateDueUs_);
    for (const InputReport& r : late_) {
        current_ = r;
        for (ReportQueue* q : queues_) q->Push(OnTheWire(r));
    }
    late_.clear();
}

void Board::Realign() {
    const Micros now = clock_.Now();
    for (ReportQueue* q : queues_) q->lastDeliveryUs = now;
}

bool Board::Take(ReportQueue& queue, InputReport& r) {
    if (silent_) return false;
    CatchUp(queue);
    if (queue.Pop(r)) return true;
    // In timed mode an empty queue means nothing is due yet.
    if (intervalUs_ > 0) return false;
    r = OnTheWire(current_);  // deterministic: one copy of the current report
    return true;
}

// Gives an absolute clock time, or -1 when nothing is scheduled; a held answer counts if it comes
// before the next timed copy.
Micros Board::NextDelivery(const ReportQueue& queue) const {
    if (silent_) return -1;
    Micros next = intervalUs_ > 0 ? queue.lastDeliveryUs + intervalUs_ : -1;
    if (!late_.empty() && (next < 0 || lateDueUs_ < next)) next = lateDueUs_;
    return next;
}

// ---- faults -------------------------------------------------------------

void Board::SetSilent(bool silent) {
    CatchUpAll();
    silent_ = silent;
}

void Board::SetGarbage(bool on) {
    CatchUpAll();
    garbage_ = on;
}

}  // namespace qboxemu
