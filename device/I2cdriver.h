// I2C bus master over the board's clock and data lines. One shared driver,
// I2CDriverInstance, serves the whole program through GetDriver.
#pragma once

#include <cstdint>

class UsbPort;

class I2CDriver {
public:
    I2CDriver();
    virtual I2CDriver* Self() { return this; }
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
};

// The shared driver, built during static initialisation and destroyed at exit.
extern I2CDriver I2CDriverInstance;
