#include "I2cdriver.h"

#include "Usbport.h"

namespace {
// Whether I2CDriverInstance exists: set when its constructor has run, cleared
// when its destructor starts. Constant-initialised, so it can be read by code
// that runs during static initialisation or destruction of other units, before
// the instance is built or after it is gone; the statics then leave it alone.
constinit bool g_instanceBuilt = false;
}  // namespace

// Built during static initialisation (binding the HID library through its
// port) and destroyed at exit, closing the board when it is open.
I2CDriver I2CDriverInstance;

I2CDriver::I2CDriver() : Port(new UsbPort) {
    if (this == &I2CDriverInstance) g_instanceBuilt = true;
}

I2CDriver::~I2CDriver() {
    if (this == &I2CDriverInstance) g_instanceBuilt = false;
    delete Port;
    Port = nullptr;
    Opened = false;
}

bool I2CDriver::Open() {
    Opened = Port->Open();
    if (Opened) ++FOpens;
    return Opened;
}

void I2CDriver::ClockLow() { Port->PullClock(); }
void I2CDriver::ClockHigh() { Port->ReleaseClock(); }
void I2CDriver::DataLow() { Port->PullData(); }
void I2CDriver::DataHigh() { Port->ReleaseData(); }
bool I2CDriver::ReadData() { return Port->ReadData() != 0; }

void I2CDriver::BeginTransaction() {
    FOpenAtBegin = Opened;
    FOpensAtBegin = FOpens;
    FReadsAtBegin = Port->Device.UnansweredReads;
    FAddressNotAcknowledged = false;
}

bool I2CDriver::TransactionFailed() const {
    return !FOpenAtBegin || !Opened || FOpens != FOpensAtBegin || Port->Device.Lost ||
           Port->Device.UnansweredReads != FReadsAtBegin || FAddressNotAcknowledged;
}

bool I2CDriver::WriteAddress(std::uint8_t value) {
    const bool acknowledged = WriteByte(value);
    if (!acknowledged) FAddressNotAcknowledged = true;
    return acknowledged;
}

bool I2CDriver::BoardLost() const { return Port->Device.Lost; }

void I2CDriver::Start() {
    ClockLow();
    DataHigh();
    ClockHigh();
    Delay();
    DataLow();
    Delay();
    ClockLow();
}

void I2CDriver::Stop() {
    ClockLow();
    DataLow();
    Delay();
    ClockHigh();
    Delay();
    DataHigh();
}

bool I2CDriver::GetAck() {
    DataHigh();  // the slave may drive data now
    ClockHigh();
    Delay();
    // A line read that got no answer reads low, which is no acknowledge.
    const std::uint32_t unanswered = Port->Device.UnansweredReads;
    const bool low = !ReadData();
    const bool acknowledged = low && Port->Device.UnansweredReads == unanswered;
    ClockLow();
    return acknowledged;
}

void I2CDriver::SendAck(bool ack) {
    if (ack)
        DataLow();
    else
        DataHigh();
    ClockHigh();
    Delay();
    ClockLow();
    if (ack) DataHigh();
}

bool I2CDriver::WriteByte(std::uint8_t value) {
    for (int i = 0; i < 8; ++i) {
        if (value & 0x80)
            DataHigh();
        else
            DataLow();
        ClockHigh();
        Delay();
        ClockLow();
        value = static_cast<std::uint8_t>(value << 1);
    }
    return GetAck();
}

std::uint8_t I2CDriver::ReadByte(bool ack) {
    DataHigh();
    std::uint8_t value = 0;
    for (int i = 0; i < 8; ++i) {
        ClockHigh();
        Delay();
        value = static_cast<std::uint8_t>((value << 1) | (ReadData() ? 1 : 0));
        ClockLow();
        Delay();
    }
    SendAck(ack);
    return value;
}

namespace {
// Control byte of a 24C-series serial EEPROM: address bits 10..8 in bits 3..1.
std::uint8_t EepromControl(int address) { return static_cast<std::uint8_t>(0xA0 | ((address >> 7) & 0x0E)); }
}  // namespace

void I2CDriver::WriteEepromByte(int address, std::uint8_t data) {
    if (!Opened) return;
    Start();
    WriteByte(EepromControl(address));
    WriteByte(static_cast<std::uint8_t>(address & 0xFF));
    WriteByte(data);
    Stop();
}

bool I2CDriver::ReadEepromByte(int address, std::uint8_t* out) {
    if (!Opened) return false;
    const std::uint8_t control = EepromControl(address);
    Start();
    WriteByte(control);
    WriteByte(static_cast<std::uint8_t>(address & 0xFF));
    Start();
    WriteByte(static_cast<std::uint8_t>(control + 1));
    const std::uint8_t value = ReadByte(false);
    Stop();
    if (out) *out = value;
    return true;
}

I2CDriver* I2CDriver::GetDriver() {
    if (g_instanceBuilt && !I2CDriverInstance.Opened) I2CDriverInstance.Open();
    return &I2CDriverInstance;
}

void I2CDriver::CloseDriver() {
    if (!g_instanceBuilt) return;
    I2CDriverInstance.Port->Close();
    I2CDriverInstance.Opened = false;
}
