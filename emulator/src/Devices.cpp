/*
 * Keeps the ordered list of emulated devices and describes them in hidapi's terms. Devices are
 * shared pointers, so one found by path can outlive its place in the list; its listed flag then
 * tells the holder it is gone. An index is only a position and shifts with insertions and
 * removals, while the path stays with its device.
 */
#include "Devices.h"

#include <algorithm>
#include <cstring>

#include "Qboxboard.h"

namespace qboxemu {

namespace {

// Writable arrays, since hid_device_info holds plain wchar_t pointers. FillInfo hands out these
// same arrays each time, so whoever releases an info must not free its strings.
wchar_t g_boardManufacturer[] = L"QBOX";
wchar_t g_boardProduct[] = L"QBOX board";
wchar_t g_otherManufacturer[] = L"Emulated";
wchar_t g_otherProduct[] = L"HID device";
wchar_t g_noSerial[] = L"";

}  // namespace

void DeviceList::Reset() {
    for (auto& d : devices_) d->listed = false;
    devices_.clear();
}

Device* DeviceList::At(int index) const {
    if (index < 0 || index >= Size()) return nullptr;
    return devices_[static_cast<std::size_t>(index)].get();
}

std::shared_ptr<Device> DeviceList::FindPath(const char* path) const {
    if (!path) return nullptr;
    const auto it = std::find_if(devices_.begin(), devices_.end(), [path](const auto& d) { return d->path == path; });
    return it == devices_.end() ? nullptr : *it;
}

bool DeviceList::AnyBoard() const {
    return std::any_of(devices_.begin(), devices_.end(), [](const auto& d) { return d->board; });
}

int DeviceList::Insert(int index, bool board, std::uint16_t vendor, std::uint16_t product, std::uint16_t release) {
    auto d = std::make_shared<Device>();
    // Reset does not rewind the counter, so an old path does not come to name a newer device.
    d->serial = nextSerial_++;
    d->path = "qboxemu:" + std::to_string(d->serial);
    d->board = board;
    d->vendor = vendor;
    d->product = product;
    d->release = release;
    // With two devices, index 9 becomes 2 and appends, and -1 becomes 0.
    const int at = std::clamp(index, 0, Size());
    devices_.insert(devices_.begin() + at, std::move(d));
    return at;
}

int DeviceList::InsertBoard(int index) { return Insert(index, true, QboxVendorId, QboxProductId, QboxVersion); }

void DeviceList::Remove(int index) {
    if (!At(index)) return;
    // Must come before the erase, which may destroy the device.
    devices_[static_cast<std::size_t>(index)]->listed = false;
    devices_.erase(devices_.begin() + index);
}

void FillInfo(const Device& d, hid_device_info* info, char* path) {
    *info = hid_device_info{};
    // Only the pointer is stored, so the caller's path must live as long as the info.
    info->path = path;
    info->vendor_id = d.vendor;
    info->product_id = d.product;
    info->serial_number = g_noSerial;
    info->release_number = d.release;
    info->manufacturer_string = d.board ? g_boardManufacturer : g_otherManufacturer;
    info->product_string = d.board ? g_boardProduct : g_otherProduct;
    info->usage_page = d.board ? 0xFF00 : 0x0001;
    info->usage = d.board ? 0x0001 : 0x0006;
    info->interface_number = 0;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
}

}  // namespace qboxemu
