// The hidapi entry points that the program's HID layer binds. Every call
// takes the one lock; a read that waits in real time releases it meanwhile.

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Demo.h"
#include "Emulator.h"
#include "Qboxboard.h"

using namespace qboxemu;

namespace {

// Longest wait of one read in milliseconds: timeouts of -1 and 5000 both become 1000, so even a
// blocking read can return 0.
constexpr int BlockingReadCapMs = 1000;

bool BoardFails(const Emulator& e, const hid_device* h) { return h->device->board && e.board.TransfersFail(); }

}  // namespace

extern "C" {

int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    std::lock_guard lock(Mutex());
    Emulator& e = Access();
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    for (const auto& d : e.devices.All()) {
        // An id of 0 matches any device.
        if (vendor_id && d->vendor != vendor_id) continue;
        if (product_id && d->product != product_id) continue;
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        // Path and entry are separate blocks because hid_free_enumeration frees them one by one;
        // the extra byte holds the terminating zero.
        char* path = static_cast<char*>(std::malloc(d->path.size() + 1));
        // Out of memory ends the list early: the half-made entry is freed, and the entries linked
        // before it are still returned.
        if (!info || !path) {
            std::free(info);
            std::free(path);
            break;
        }
        std::memcpy(path, d->path.c_str(), d->path.size() + 1);
        FillInfo(*d, info, path);
        *tail = info;
        tail = &info->next;
    }
    return first;
}

// Works on the caller's list alone, so it takes no lock; a null list is simply empty.
void hid_free_enumeration(hid_device_info* devs) {
    while (devs) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs);
        devs = next;
    }
}

hid_device* hid_open_path(const char* path) {
    std::lock_guard lock(Mutex());
    Emulator& e = Access();
    const auto device = e.devices.FindPath(path);
    if (!device) {
        // There is no handle yet to carry the error, so it is found through hid_error(nullptr).
        e.SetError(nullptr, L"No such device");
        return nullptr;
    }
    if (!device->openable) {
        e.SetError(nullptr, L"Permission denied");
        return nullptr;
    }
    e.lastError = L"Success";
    return e.Open(device);
}

void hid_close(hid_device* dev) {
    if (!dev) return;
    std::lock_guard lock(Mutex());
    // Close() deletes a handle it finds, so dev must not be touched after it returns true.
    if (Instance().Close(dev)) return;
    // A handle from before a reset: no longer listed but still ours to free.
    if (!dev->valid) delete dev;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    std::lock_guard lock(Mutex());
    Emulator& e = Access();
    if (!dev || !dev->valid || !data) return -1;
    if (!dev->device->listed) {
        e.SetError(dev, L"No such device");
        return -1;
    }
    if (BoardFails(e, dev)) {
        e.SetError(dev, L"Input/output error");
        return -1;
    }
    // A report is exactly QboxReportSize bytes: report ID 0, then the command and its value.
    if (length != QboxReportSize || data[0] != 0) {
        e.SetError(dev, L"Invalid argument");
        return -1;
    }
    // Other devices accept the report and drop it, unlogged.
    if (!dev->device->board) return QboxReportSize;
    e.logs.output.Push({data[0], data[1], data[2]});
    DemoHostWrites(e, data[1], data[2]);
    e.board.Command(data[1], data[2]);
    // The command may have queued input reports, so waiting reads look again.
    Arrived().notify_all();
    return QboxReportSize;
}

// Each turn of the loop checks the handle, tries to take a report, then either gives up or waits.
// Taking comes before the deadline test, so a timeout of 0 still collects a report that is already
// due.
int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    std::unique_lock lock(Mutex());
    Emulator& e = Access();
    if (!dev || !dev->valid || !data) return -1;
    const int waitMs = milliseconds < 0 ? BlockingReadCapMs : std::min(milliseconds, BlockingReadCapMs);
    const Micros startUs = e.clock.Now();
    const Micros deadlineUs = startUs + waitMs * 1000LL;
    bool slept = false;  // real time: the read blocked at least once
    const auto finish = [&](int result) {
        const Micros waited = e.clock.Now() - startUs;
        // In real time the few microseconds a read takes without blocking are not counted as
        // waiting; in virtual time any advance is.
        if (waited > 0 && (slept || e.clock.IsVirtual())) e.reads.waitedUs += waited;
        // A poll with timeout 0 that finds nothing is no timeout.
        if (result == 0 && waitMs > 0) ++e.reads.timedOut;
        return result;
    };
    for (;;) {
        // Tested on every turn, since a reset or removal can happen while the lock is released.
        // Reports still queued are then not handed out.
        if (!dev->valid || !dev->device->listed) {
            e.SetError(dev, L"No such device");
            return finish(-1);
        }
        if (BoardFails(e, dev)) {
            e.SetError(dev, L"Input/output error");
            return finish(-1);
        }
        InputReport report{};
        if (dev->device->board && e.board.Take(dev->queue, report)) {
            e.logs.input.Push({0x00, report.command, report.value});
            const unsigned char bytes[2] = {report.command, report.value};
            // A one-byte buffer gets the command alone; the value is lost with the report already
            // taken.
            const size_t n = std::min<size_t>(length, 2);
            std::memcpy(data, bytes, n);
            return finish(static_cast<int>(n));
        }
        const Micros now = e.clock.Now();
        // Negative means that no delivery is pending.
        const Micros next = dev->device->board ? e.board.NextDelivery(dev->queue) : -1;
        if (e.clock.IsVirtual()) {
            // Nothing waits: the clock moves to the next delivery within the
            // timeout, or to the deadline.
            if (next >= 0 && next <= deadlineUs) {
                // With a 50 ms timeout from 0, a report due at 16000 moves the clock there and the
                // next turn takes it; one due at 60000 leaves the clock at 50000 and the read
                // returns 0. Take() must yield the report at that time, or this loop would not
                // end.
                e.clock.AdvanceTo(next);
                continue;
            }
            e.clock.AdvanceTo(deadlineUs);
            return finish(0);
        }
        if (now >= deadlineUs) return finish(0);
        const Micros wakeUs = next >= 0 ? std::min(deadlineUs, next) : deadlineUs;
        // Releases the lock while waiting. An early or spurious wake-up does no harm, because the
        // loop works everything out afresh, including whether time has become virtual.
        Arrived().wait_for(lock, std::chrono::microseconds(std::max<Micros>(0, wakeUs - now)));
        slept = true;
        // The state may have changed while waiting (the handle itself stays
        // allocated until its owner closes it); the demo moves on.
        Access();
    }
}

int hid_read(hid_device* dev, unsigned char* data, size_t length) { return hid_read_timeout(dev, data, length, -1); }

const wchar_t* hid_error(hid_device* dev) {
    std::lock_guard lock(Mutex());
    Emulator& e = Instance();
    // IsOpen() compares pointers without following dev, so a closed handle falls through to the
    // last global error. The text belongs to the handle or the emulator and may change with the
    // next error.
    if (dev && e.IsOpen(dev)) return dev->error.empty() ? L"Success" : dev->error.c_str();
    return e.lastError.c_str();
}

hid_device_info* hid_get_device_info(hid_device* dev) {
    std::lock_guard lock(Mutex());
    Emulator& e = Access();
    if (!dev || !dev->valid) return nullptr;
    if (dev->device->infoFails) {
        e.SetError(dev, L"Failed to get device info");
        return nullptr;
    }
    // Points into the handle: the caller must not free it, and it ends with hid_close.
    return &dev->info;
}

}  // extern "C"
