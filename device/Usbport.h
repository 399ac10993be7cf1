// The board's two I2C lines (clock port 1 bit 2, data port 1 bit 0) over the
// HID line functions, with the last level written to each line cached.
#pragma once

#include <cstdint>

#include "Hiddevice.h"

class UsbPort {
public:
    UsbPort();
    ~UsbPort();
    UsbPort(const UsbPort&) = delete;
    UsbPort& operator=(const UsbPort&) = delete;

    bool Open();
    void Close();
    bool IsOpened() const { return Opened; }

    void SetClockLow(std::uint8_t low);
    void SetDataLow(std::uint8_t low);
    void ReleaseClock() { SetClockLow(0); }
    void PullClock() { SetClockLow(1); }
    void ReleaseData() { SetDataLow(0); }
    void PullData() { SetDataLow(1); }
    std::uint8_t ReadData();

    std::uint8_t ReadLine(std::uint8_t port, std::uint8_t bit);
    void WriteLine(std::uint8_t port, std::uint8_t bit, std::uint8_t low);

    HidDevice Device;
    bool Opened = false;
    std::uint8_t ClockState = 255;  // 0 released, 1 pulled low, 255 unknown since Open
    std::uint8_t DataState = 255;
    std::uint8_t ClockPort = 1;
    std::uint8_t ClockBit = 2;
    std::uint8_t DataPort = 1;
    std::uint8_t DataBit = 0;
};
