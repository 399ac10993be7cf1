// How a kit panel reaches the QBOX board: the board-access interface of the
// panel frame with its two implementations (the shared I2C driver, a panel's
// own HID device), and the watched transactions that tell a sample whether
// the board and the chip answered.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Hiddevice.h"

class I2CDriver;

namespace kits {

// The board as the frame's Run/Stop and ticks use it.
class BoardAccess {
public:
    virtual ~BoardAccess() = default;
    // Opens the board when it is not open (a full search of the HID devices);
    // true when it is open.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The open interface failed outright (the board was unplugged): it must be
    // closed and searched for again.
    virtual bool Lost() const = 0;
    // Whether Stop releases the board.
    virtual bool ClosedOnStop() const { return true; }
};

// The one shared I2C driver. ClosedByPanel (every I2C panel but the pH panel)
// closes it when the panel is built and on Stop, so each Run searches again;
// KeptOpen leaves it open once found.
class SharedI2cBoard final : public BoardAccess {
public:
    enum class Policy { ClosedByPanel, KeptOpen };
    explicit SharedI2cBoard(Policy policy);

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool Lost() const override;
    bool ClosedOnStop() const override { return FPolicy == Policy::ClosedByPanel; }

private:
    Policy FPolicy;
};

// A HID panel's own board device: opened by Run, closed by Stop; a device
// still open when the panel goes (Exit while running) is closed then, once.
class OwnHidBoard final : public BoardAccess {
public:
    OwnHidBoard() = default;
    ~OwnHidBoard() override;
    OwnHidBoard(const OwnHidBoard&) = delete;
    OwnHidBoard& operator=(const OwnHidBoard&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool Lost() const override;

    // The record to pass to the HID line functions.
    HidDevice* Device() { return &FDevice; }

private:
    HidDevice FDevice;
};

// One I2C exchange of a sample on the shared driver, watched from its
// construction on: Failed() tells that the board was not open or lost, a line
// read went unanswered, or a chip did not acknowledge an address byte sent
// with WriteAddress. Watching sends nothing. A transaction never searches for
// the board: while it is closed the bus operations do nothing and the
// transaction fails (the frame reopens the board at its next tick).
//   kits::I2cTransaction bus;
//   bus->Start(); bus->WriteAddress(0x9E); ...; bus->Stop();
//   if (bus.Failed()) show and log "N/A";
class I2cTransaction {
public:
    I2cTransaction();
    I2cTransaction(const I2cTransaction&) = delete;
    I2cTransaction& operator=(const I2cTransaction&) = delete;

    I2CDriver* operator->() const { return FDriver; }
    I2CDriver& Driver() const { return *FDriver; }
    bool Failed() const;

private:
    I2CDriver* FDriver;
};

// True when the shared driver holds an open board.
bool SharedDriverOpen();

// Runs `exchange` (bus operations or converter functions on the shared
// driver) watched as one transaction, only while the driver is open, so that
// no search is made from a tick: false when nothing was sent, the board was
// lost, a line read went unanswered, a chip did not acknowledge its address,
// or an exchange that returns bool returned false.
template <class Exchange>
bool WatchedExchange(Exchange exchange) {
    if (!SharedDriverOpen()) return false;
    I2cTransaction bus;
    if constexpr (std::is_same_v<std::invoke_result_t<Exchange&>, bool>) {
        if (!exchange()) return false;
    } else {
        exchange();
    }
    return !bus.Failed();
}

// Max1236ReadValues watched as one transaction: false when the results were
// not measured (out then holds whatever the bus gave; show "N/A").
bool ReadMax1236Values(int count, int* out, bool twosComplement);

// The same watch for a HID panel's own device: Failed() tells that the device
// was not open or lost, or a line read since construction got no answer.
class HidTransaction {
public:
    explicit HidTransaction(const HidDevice* device);
    bool Failed() const;

private:
    const HidDevice* FDevice;
    std::uint32_t FUnansweredAtStart;
};

}  // namespace kits
