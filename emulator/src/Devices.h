// The HID devices the emulator lists: the QBOX board and others, with the
// paths and identities hid_enumerate gives.
#pragma once

#include <hidapi/hidapi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qboxemu {

struct Device {
    int serial = 0;
    std::string path;  // "qboxemu:" + serial
    std::uint16_t vendor = 0, product = 0, release = 0;
    bool board = false;
    bool listed = true;
    bool openable = true;
    bool infoFails = false;
};

class DeviceList {
public:
    // Empty list. Paths keep counting, so no old path names a new device.
    void Reset();
    int Size() const { return static_cast<int>(devices_.size()); }
    const std::vector<std::shared_ptr<Device>>& All() const { return devices_; }
    // Device at list position index, or null.
    Device* At(int index) const;
    std::shared_ptr<Device> FindPath(const char* path) const;
    bool AnyBoard() const;
    // A new device at position index (clamped to the list); returns the
    // position it took.
    int Insert(int index, bool board, std::uint16_t vendor, std::uint16_t product, std::uint16_t release);
    int InsertBoard(int index);
    // Takes the device at index off the list; it stays known to its handles.
    void Remove(int index);
    // Whether any device was ever inserted.
    bool EverInserted() const { return nextSerial_ > 0; }

private:
    std::vector<std::shared_ptr<Device>> devices_;
    int nextSerial_ = 0;
};

// The enumeration entry of d, with path as its path.
void FillInfo(const Device& d, hid_device_info* info, char* path);

}  // namespace qboxemu
