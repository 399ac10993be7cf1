// The emulator's whole state, behind one lock: the clock, the devices and
// open handles, the board's firmware with its bus and chips, the logs. The
// hidapi surface (HidApi.cpp), the control interface (Control.cpp) and the
// demo (Demo.cpp) work on it.
#pragma once

#include <hidapi/hidapi.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "Board.h"
#include "Devices.h"
#include "EmuClock.h"
#include "Log.h"
#include "Max1236.h"
#include "Switches.h"
#include "Thermometer.h"

// hidapi's opaque handle.
struct hid_device_ {
    std::shared_ptr<qboxemu::Device> device;
    bool valid = true;  // false after qboxemu_reset
    qboxemu::ReportQueue queue;
    std::wstring error;
    std::string infoPath;
    hid_device_info info{};
};

namespace qboxemu {

inline constexpr int ThermometerCount = 8;

struct ReadStats {
    long long timedOut = 0;  // reads that waited their whole timeout for nothing
    Micros waitedUs = 0;     // time reads spent waiting
};

struct DemoState {
    bool on = true;
    Micros startUs = 0;
    Micros lastUpdateUs = 0;
    bool updated = false;
    // The demo's pulls on the I2C lines and the host's last write to them.
    bool clockPulled = false, dataPulled = false;
    Micros busWrittenUs = 0;
    bool busWritten = false;
};

class Emulator {
public:
    Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // The start state of qboxemu_reset (the demo off).
    void Reset();

    // ---- devices and handles ----
    hid_device* Open(const std::shared_ptr<Device>& device);
    // Closes h; false when h is not an open handle.
    bool Close(hid_device* h);
    bool IsOpen(const hid_device* h) const;
    // Takes the device at index off the list; its handles fail from now on.
    void Remove(int index);
    void SetError(hid_device* h, const wchar_t* text);
    hid_device* FirstBoardHandle() const;

    // ---- chips ----
    Thermometer* ThermometerAt(int pin);
    // The converter's inputs come from front; null: the settable voltages.
    void UseFrontEnd(std::unique_ptr<AnalogFrontEnd> front);
    // The front end put in place; null while the settable voltages are.
    AnalogFrontEnd* FrontEnd() const { return frontEnd_.get(); }

    EmuClock clock;
    Logs logs;
    DeviceList devices;
    std::vector<hid_device*> handles;  // open order
    std::wstring lastError = L"Success";
    Board board;
    SettableFrontEnd settableInputs;
    std::array<Thermometer, ThermometerCount> thermometers;
    Max1236 converter;
    Switches switches;
    long long closedHandles = 0;  // hid_close calls that closed an open handle
    ReadStats reads;
    DemoState demo;
    bool controlled = false;  // a control call has been made

private:
    std::unique_ptr<AnalogFrontEnd> frontEnd_;
};

std::mutex& Mutex();
// Notified whenever a waiting read may have something new to see.
std::condition_variable& Arrived();

// The emulator as the hidapi entry points reach it (under Mutex()): the demo
// runs its course.
Emulator& Access();
// The emulator as the control functions reach it (under Mutex()): the first
// call ends the start demo and starts from the reset state; every call ends
// a demo switched on again.
Emulator& Control();
// The emulator as it is, for calls that change nothing.
Emulator& Instance();

}  // namespace qboxemu
