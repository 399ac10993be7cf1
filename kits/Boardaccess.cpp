/*
 * Implements board access over the shared I2C driver and over a panel's own HID device, and the
 * watches that judge an exchange. The shared variant holds only its policy, so its objects all act
 * on one driver, while OwnHidBoard keeps its own device record. A watch is built before the
 * exchange and asked for Failed() after it.
 */
#include "Boardaccess.h"

#include "I2cdriver.h"
#include "Max1236driver.h"

namespace kits {

// ---- SharedI2cBoard ---------------------------------------------------------

SharedI2cBoard::SharedI2cBoard(Policy policy) : FPolicy(policy) {
    // A board left open by an earlier panel is released.
    if (FPolicy == Policy::ClosedByPanel) I2CDriver::CloseDriver();
}

bool SharedI2cBoard::Open() { return I2CDriver::GetDriver()->IsOpen(); }

void SharedI2cBoard::Close() { I2CDriver::CloseDriver(); }

// Asks the instance directly, since going through GetDriver, as Open does, could start a search.
bool SharedI2cBoard::IsOpen() const { return I2CDriverInstance.IsOpen(); }

bool SharedI2cBoard::Lost() const { return I2CDriverInstance.IsOpen() && I2CDriverInstance.BoardLost(); }

// ---- OwnHidBoard ------------------------------------------------------------

OwnHidBoard::~OwnHidBoard() { HidCloseDevice(&FDevice); }  // nothing when not open

bool OwnHidBoard::Open() {
    // A device already open is kept, so a repeated Open neither searches again nor replaces the
    // handle.
    if (HidIsOpen(&FDevice)) return true;
    return HidOpenDevice(&FDevice) != HidInvalidHandle;
}

void OwnHidBoard::Close() { HidCloseDevice(&FDevice); }

bool OwnHidBoard::IsOpen() const { return HidIsOpen(&FDevice); }

bool OwnHidBoard::Lost() const { return HidIsOpen(&FDevice) && FDevice.Lost; }

// ---- transactions -------------------------------------------------------------

I2cTransaction::I2cTransaction() : FDriver(&I2CDriverInstance) { FDriver->BeginTransaction(); }

bool I2cTransaction::Failed() const { return FDriver->TransactionFailed() || FDriver->BoardLost(); }

bool SharedDriverOpen() { return I2CDriverInstance.IsOpen(); }

bool ReadMax1236Values(int count, int* out, bool twosComplement) {
    // Only while open: Max1236ReadValues would search for a closed board.
    return WatchedExchange([&] { Max1236ReadValues(count, out, twosComplement); });
}

HidTransaction::HidTransaction(const HidDevice* device)
    : FDevice(device), FUnansweredAtStart(device ? device->UnansweredReads : 0) {}

bool HidTransaction::Failed() const {
    // The count is compared with the one at construction, so earlier failures don't matter: 5 then
    // and 5 now passes, 6 now fails.
    return !HidIsOpen(FDevice) || FDevice->Lost || FDevice->UnansweredReads != FUnansweredAtStart;
}

}  // namespace kits
