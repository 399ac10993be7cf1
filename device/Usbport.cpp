/*
 * SetClockLow and SetDataLow skip the HID write when the level equals the cached one, so Open sets
 * both caches to 255 to let the next write through. Close does nothing unless Opened is set.
 */
#include "Usbport.h"

UsbPort::UsbPort() { HidLoadLibrary(); }

UsbPort::~UsbPort() { Close(); }

bool UsbPort::Open() {
    ClockState = 255;
    DataState = 255;
    Opened = HidOpenDevice(&Device) != HidInvalidHandle;
    return Opened;
}

void UsbPort::Close() {
    if (!Opened) return;
    HidCloseDevice(&Device);
    Opened = false;
}

void UsbPort::SetClockLow(std::uint8_t low) {
    if (low == ClockState) return;
    WriteLine(ClockPort, ClockBit, low);
    ClockState = low;
}

void UsbPort::SetDataLow(std::uint8_t low) {
    if (low == DataState) return;
    WriteLine(DataPort, DataBit, low);
    DataState = low;
}

std::uint8_t UsbPort::ReadData() { return ReadLine(DataPort, DataBit); }

std::uint8_t UsbPort::ReadLine(std::uint8_t port, std::uint8_t bit) { return HidReadBit(&Device, port, bit); }

// Leaves the cached levels alone, so direct calls bypass them.
void UsbPort::WriteLine(std::uint8_t port, std::uint8_t bit, std::uint8_t low) {
    HidWriteBit(&Device, port, bit, low);
}
