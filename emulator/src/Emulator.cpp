/*
 * Builds and resets the single emulator object, keeps the list of open handles, and hands the
 * object out in three ways. Callers take Mutex() first, then use Access() to let the demo advance,
 * Control() to take over from it, or Instance() to leave things as they are. The board holds
 * references to the queues inside the handles, so opening, closing and removing must keep its
 * attachments in step.
 */
#include "Emulator.h"

#include <algorithm>

#include "Demo.h"

namespace qboxemu {

Emulator::Emulator() : board(clock, logs.i2c), converter(settableInputs) {
    clock.Restart();
    for (int pin = 0; pin < ThermometerCount; ++pin) {
        Thermometer& t = thermometers[static_cast<std::size_t>(pin)];
        // The chip gets its pin before it is attached. Attaching happens only here, as
        // Board::Reset() leaves the chips on the bus.
        t = Thermometer(pin);
        t.Reset();
        board.Bus().Attach(t);
    }
    board.Bus().Attach(converter);
}

void Emulator::Reset() {
    // Handles are marked and dropped from the list but not freed, so a pointer the program still
    // holds can be read.
    for (hid_device* h : handles) h->valid = false;
    handles.clear();
    devices.Reset();
    lastError = L"Success";
    clock.Restart();
    board.Reset();
    settableInputs.Reset();
    UseFrontEnd(nullptr);
    for (Thermometer& t : thermometers) t.Reset();
    converter.Reset();
    switches.Reset();
    closedHandles = 0;
    reads = ReadStats{};
    logs.Clear();
    demo = DemoState{};
    // A fresh DemoState has on set to true, so it must be switched off explicitly.
    demo.on = false;
    Arrived().notify_all();
}

hid_device* Emulator::Open(const std::shared_ptr<Device>& device) {
    auto* h = new hid_device_();
    h->device = device;
    h->infoPath = device->path;
    // The entry's path points into the handle's own infoPath, which must be filled first and not
    // change afterwards.
    FillInfo(*device, &h->info, h->infoPath.data());
    if (device->board) board.Attach(h->queue);
    handles.push_back(h);
    return h;
}

bool Emulator::Close(hid_device* h) {
    const auto it = std::find(handles.begin(), handles.end(), h);
    if (it == handles.end()) return false;
    // The queue lives inside h, so it must leave the board before h is deleted.
    board.Detach(h->queue);
    handles.erase(it);
    delete h;
    ++closedHandles;
    return true;
}

bool Emulator::IsOpen(const hid_device* h) const {
    return h && std::find(handles.begin(), handles.end(), h) != handles.end();
}

void Emulator::Remove(int index) {
    const Device* d = devices.At(index);
    if (!d) return;
    // Done before the device leaves the list, which may hold the last reference to d.
    for (hid_device* h : handles)
        if (h->device.get() == d) board.Detach(h->queue);
    devices.Remove(index);
    Arrived().notify_all();
}

void Emulator::SetError(hid_device* h, const wchar_t* text) {
    if (h) h->error = text;
    lastError = text;
}

hid_device* Emulator::FirstBoardHandle() const {
    const auto it = std::find_if(handles.begin(), handles.end(),
                                 [](const hid_device* h) { return h->device->board && h->device->listed; });
    return it == handles.end() ? nullptr : *it;
}

Thermometer* Emulator::ThermometerAt(int pin) {
    if (pin < 0 || pin >= ThermometerCount) return nullptr;
    return &thermometers[static_cast<std::size_t>(pin)];
}

void Emulator::UseFrontEnd(std::unique_ptr<AnalogFrontEnd> front) {
    // The emulator owns the front end and the converter only refers to it, so both must change
    // together.
    frontEnd_ = std::move(front);
    converter.SetFrontEnd(frontEnd_ ? *frontEnd_ : static_cast<const AnalogFrontEnd&>(settableInputs));
}

// The emulator, its lock and its signal are never destroyed: a program's own
// static objects may still close their handles while the process exits,
// after this library's statics would have been torn down.
std::mutex& Mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& Arrived() {
    static auto* arrived = new std::condition_variable;
    return *arrived;
}

Emulator& Instance() {
    static auto* emulator = new Emulator;
    return *emulator;
}

Emulator& Access() {
    Emulator& e = Instance();
    DemoTick(e);
    return e;
}

Emulator& Control() {
    Emulator& e = Instance();
    // The first control call discards everything the start demo set up, including handles opened
    // by then; later calls only clear the demo's flag.
    if (!e.controlled) {
        e.controlled = true;
        e.Reset();
    }
    e.demo.on = false;
    return e;
}

}  // namespace qboxemu
