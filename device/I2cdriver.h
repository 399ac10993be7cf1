// I2C bus master over the board's clock and data lines. One shared driver,
// I2CDriverInstance, serves the whole program through GetDriver.
#pragma once

#include <cstdint>

class UsbPort;

class I2CDriver {
public:
    I2CDriver();
    virtual ~I2CDriver();
    I2CDriver(const I2CDriver&) = delete;
    I2CDriver& operator=(const I2CDriver&) = delete;

    virtual bool Open();
    virtual void Delay() {}
    virtual void SendAck(bool ack);
    virtual bool GetAck();
    virtual void Start();
    virtual void Stop();
    virtual std::uint8_t ReadByte(bool ack);
    virtual bool WriteByte(std::uint8_t value);
    virtual void WriteEepromByte(int address, std::uint8_t data);
    virtual bool ReadEepromByte(int address, std::uint8_t* out);

    void ClockLow();
    void ClockHigh();
    void DataLow();
    void DataHigh();
    bool ReadData();

    bool IsOpen() const { return Opened; }

    // Watching one transaction (or a sample of several). BeginTransaction
    // starts the record; TransactionFailed then tells whether the driver was
    // closed or reopened since, the board failed outright, a line read got no
    // answer, or an address byte sent with WriteAddress was not acknowledged.
    // Watching sends nothing on the wire and waits for nothing: a board
    // that gave no answer is asked again as HidReadBit says (once a second
    // when it speaks without answering), not at every transaction.
    void BeginTransaction();
    bool TransactionFailed() const;
    // WriteByte for a chip's address byte: a missing acknowledge (no chip at
    // that address) fails the transaction. Returns the acknowledge.
    bool WriteAddress(std::uint8_t value);
    // True when the board's interface failed outright (unplugged, reads or
    // writes failing): the caller closes the driver (CloseDriver) so that the
    // next GetDriver searches for the board again. Cleared by a new Open.
    bool BoardLost() const;

    // The shared instance, opened with a full search when it is closed (not
    // before it is built during static initialisation, nor after its
    // destruction at exit).
    static I2CDriver* GetDriver();
    // Closes the shared instance's board; harmless when closed or gone.
    static void CloseDriver();

    UsbPort* GetPort() const { return Port; }

private:
    bool Opened = false;
    UsbPort* Port = nullptr;  // owned
    std::uint32_t FOpens = 0;  // successful opens so far
    std::uint32_t FOpensAtBegin = 0;
    std::uint32_t FReadsAtBegin = 0;
    bool FOpenAtBegin = false;
    bool FAddressNotAcknowledged = false;
};

// The shared driver, built during static initialisation and destroyed at exit.
extern I2CDriver I2CDriverInstance;
