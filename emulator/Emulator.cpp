// The QBOX board emulator: a drop-in hidapi library that behaves as the board's
// firmware, its open-drain lines, the I2C bus on port 1 and the kits' chips.
//
// One mutex guards the whole state. Reads that have to wait release it while
// they wait. Writes and reads are O(1): no allocation per call apart from the
// logs, which keep their newest entries only (see LogCapacity).

#include <hidapi/hidapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QboxEmulator.h"

using SteadyClock = std::chrono::steady_clock;

namespace {

// qboxemu_insert_device makes a device that acts as the board only when all three numbers match.
constexpr std::uint16_t BoardVendor = 0xFF00;
constexpr std::uint16_t BoardProduct = 0xFF00;
constexpr std::uint16_t BoardRelease = 0x0001;
constexpr int Ports = 16;
constexpr int QueueCapacity = 64;
// Longest wait of a single read. A negative timeout, which means blocking in hidapi, and any
// timeout above 1000 ms are both cut to this, so such a read can return 0.
constexpr int BlockingReadCapMs = 1000;
constexpr std::size_t LogCapacity = 1000000;
// The same pins that UsbPort uses. The bus decoder watches no other lines.
constexpr int ClockPort = 1, ClockBit = 2, DataPort = 1, DataBit = 0;
// In volts. With this reference one step of the 12-bit code is 1 mV, because 4.096 / 4096 = 0.001.
constexpr double InternalReference = 4.096;

// Not const because hid_device_info holds plain wchar_t pointers. Every info entry points at these
// shared arrays, so hid_free_enumeration must not free them.
wchar_t g_boardManufacturer[] = L"QBOX";
wchar_t g_boardProduct[] = L"QBOX board";
wchar_t g_otherManufacturer[] = L"Emulated";
wchar_t g_otherProduct[] = L"HID device";
wchar_t g_noSerial[] = L"";

// A log that keeps the newest LogCapacity entries.
template <class T>
class Ring {
public:
    // Until the log is full, entries lie in order from slot 0. After that start_ marks the oldest
    // entry, which the new one overwrites. With a capacity of 3 and A B C stored, D goes to slot 0
    // and start_ becomes 1, so at(0) gives B.
    void push(const T& value) {
        if (items_.size() < LogCapacity) {
            items_.push_back(value);
        } else {
            items_[start_] = value;
            start_ = (start_ + 1) % LogCapacity;
        }
    }
    std::size_t size() const { return items_.size(); }
    // Index 0 is the oldest entry kept. Callers must check i against size() first; on an empty log
    // the modulo would divide by zero.
    const T& at(std::size_t i) const { return items_[(start_ + i) % items_.size()]; }
    void clear() {
        items_.clear();
        // push appends again after a clear, so a start_ left over from a full log would make at()
        // begin in the middle.
        start_ = 0;
    }

private:
    std::vector<T> items_;
    std::size_t start_ = 0;
};

// Shared between the device list and the handles opened on it, so a handle still has its data
// after the device is removed; it then finds listed false.
struct Device {
    int serial = 0;
    std::string path;
    std::uint16_t vendor = 0, product = 0, release = 0;
    bool board = false;
    bool listed = true;
    // Looked at only when opening; handles that are already open keep working.
    bool openable = true;
    bool infoFails = false;
};

// In an answer to a read request, b1 holds the port in its high nibble and the command in its low
// nibble, and b2 holds the line levels under the request's mask.
struct InputReport {
    unsigned char b1 = 0, b2 = 0;
};

}  // namespace

// One per successful hid_open_path, freed by hid_close. Each handle has its own queue, so two
// handles on the same board do not take reports from each other.
struct hid_device_ {
    std::shared_ptr<Device> device;
    bool valid = true;  // false after qboxemu_reset
    std::array<InputReport, QueueCapacity> queue{};
    // Position of the oldest queued report and the number queued; the next free slot is (head +
    // count) % QueueCapacity.
    int head = 0, count = 0;
    long long lastDeliveryUs = 0;  // on the emulator clock
    std::wstring error;
    // The storage behind info.path, which keeps the info readable until the handle is closed.
    std::string infoPath;
    hid_device_info info{};
};

namespace {

// Temperature register before the first conversion: -60 degrees, a value
// outside the measuring range, so that a reading taken before any conversion
// has completed stands out.
constexpr unsigned char PowerUpMsb = 0xC4, PowerUpLsb = 0x00;

// A temperature passes through three stages: msb and lsb are what the chip would measure now, the
// sample pair is copied from them when a conversion starts, and the result pair, which is what the
// host reads, takes the sample once the conversion time is over.
struct Thermometer {
    enum class Mode { None, Temperature, MemoryAddress, Memory };
    bool present = true;
    // 25 degrees: 0x1900 / 256 = 25.
    unsigned char msb = 0x19, lsb = 0x00;  // what the chip measures now
    unsigned char resultMsb = PowerUpMsb, resultLsb = PowerUpLsb;  // last completed conversion
    bool converting = false;
    long long conversionDoneUs = 0;
    unsigned char sampleMsb = 0, sampleLsb = 0;  // measured when the conversion started
    // With 0 a conversion completes within its start command and a memory write leaves no busy
    // time.
    long long conversionUs = 0, writeUs = 0;
    long long busyUntilUs = 0;  // memory write cycle in progress until then
    bool wroteMemory = false;   // data bytes stored in this transfer
    // Counts start commands, including those that arrive while a conversion is running and take no
    // new sample.
    int conversions = 0;
    std::array<unsigned char, 256> memory{};
    // Outlives a transfer, so a command written in one transfer can be answered by a read in the
    // next.
    Mode mode = Mode::None;
    // The 8-bit type makes the address wrap from 255 to 0, which keeps it inside the 256 bytes of
    // memory.
    unsigned char address = 0;
    int temperatureByte = 0;
};

struct Max1236 {
    bool present = true;
    // The start values select the supply as reference, unipolar codes and a scan of input 0 alone.
    unsigned char setup = 0x82, config = 0x01;
    std::array<double, 4> input{};
    double external = 2.5, supply = 5.0;
    std::array<int, 8> results{};  // 12-bit codes of the last scan
    int resultCount = 0;
    int readPosition = 0;  // byte index into the scan's results
};

// Who takes part in the current transfer.
constexpr int NoSlave = -1;
// Lies just past the thermometer pins 0 to 7, so a smaller non-negative value of Bus::selected can
// index the thermometers directly.
constexpr int ConverterSlave = 8;

// Decodes I2C from line edges. Eight rising clocks fill shift, the falling edge after the eighth
// opens the acknowledge bit, and the falling edge after the ninth closes it. Slaves begin to pull
// the data line only on falling clocks, so their changes are not mistaken for START or STOP.
struct Bus {
    enum class Phase { Address, Write, Read };
    bool scl = true, sda = true;  // wire levels last seen
    bool active = false;          // between START and STOP
    Phase phase = Phase::Address;
    int bits = 0;                 // data bits clocked in the current byte
    unsigned char shift = 0;
    bool ackPhase = false;        // the ninth clock is under way
    bool ackSampled = false;
    bool lastAck = false;
    int selected = NoSlave;
    bool transmitting = false;    // the selected slave sends a byte
    unsigned char txByte = 0xFF;
    bool slaveLow = false;        // a slave pulls the data line low
};

// The emulator clock in microseconds: real (monotonic, plus the offset that
// qboxemu_advance_us adds) or virtual (moved only by reads and advances).
struct EmuClock {
    bool virtualOn = false;
    long long virtualUs = 0;
    long long realOffsetUs = 0;
};

// Monotonic, so a change of the system's time of day does not disturb deliveries or deadlines. Its
// zero point is arbitrary; realOffsetUs moves it.
long long RealRawUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

struct State {
    EmuClock clock{};
    std::vector<std::shared_ptr<Device>> devices;
    // ResetState leaves this alone, so a path remembered from before a reset does not match a
    // newer device.
    int nextSerial = 0;
    // Open handles without ownership: a reset empties the list but frees nothing, because the
    // callers still hold the pointers and must pass them to hid_close.
    std::vector<hid_device*> handles;  // open order
    std::wstring lastError = L"Success";

    // One byte per port, one bit per line, where 1 means pulled low by the board. externalLow has
    // the same layout for pulls from outside; a line is high only if nobody pulls it.
    std::array<unsigned char, Ports> drivenLow{};
    std::array<unsigned char, Ports> second{};
    std::array<unsigned char, Ports> externalLow{};
    std::array<std::array<unsigned char, 8>, Ports> levels{};

    // Read requests go unanswered and reads get nothing, while commands that drive lines still
    // take effect.
    bool silent = false;
    // Makes writes to the board fail as well as reads.
    bool readFails = false;
    bool garbage = false;
    std::uint32_t garbageSeed = 1;
    int answerOffset = 0;
    // The last report delivered. It is repeated at each interval, or handed to any read that finds
    // its queue empty when intervalUs is 0.
    InputReport current{};
    // Period of the repeated deliveries. 0 switches them off, and reads are then answered at once.
    long intervalUs = 0;

    long long timedOutReads = 0;
    long long waitedUs = 0;

    std::array<Thermometer, 8> thermometers{};
    Max1236 converter{};
    Bus bus{};

    Ring<std::array<unsigned char, 3>> outputLog;
    Ring<std::array<unsigned char, 3>> inputLog;
    Ring<qboxemu_i2c_event_t> i2cLog;

    // On from the start, so a program that makes no control call still finds a board with changing
    // values.
    bool demo = true;
    bool controlled = false;  // a control call has been made
    long long demoStartUs = 0;
    long long demoLastUpdateUs = 0;
    bool demoUpdated = false;
};

std::mutex g_mutex;
// Blocked reads sleep on this. A change that can end or shorten their wait needs a notify,
// otherwise they see it only at their next wake-up.
std::condition_variable g_arrived;
State& S() {
    static State state;
    return state;
}

long long NowUs(const State& s) { return s.clock.virtualOn ? s.clock.virtualUs : RealRawUs() + s.clock.realOffsetUs; }

// ---- chips ------------------------------------------------------------

void EncodeTemperature(Thermometer& t, double celsius) {
    // 1/32 degree steps in 1/256 units, two's complement in 16 bits. The range
    // is what the host's decoding gives back unchanged: -55 to 200.96875.
    double units = std::round(celsius * 32.0);
    // clamp would pass a NaN on, and converting it to int is undefined, so it is encoded as 0
    // degrees.
    if (std::isnan(units)) units = 0;
    units = std::clamp(units, -55.0 * 32, 200.0 * 32 + 31);
    // For -10.5 degrees units is -336; times 8 gives -2688, which is 0xF580 in 16 bits, so msb is
    // 0xF5 and lsb 0x80.
    const auto raw = static_cast<std::uint16_t>((static_cast<int>(units) * 8) & 0xFFFF);
    t.msb = static_cast<unsigned char>(raw >> 8);
    t.lsb = static_cast<unsigned char>(raw & 0xF8);
}

// Scales to 4096 steps per reference and clamps to the code range. Unipolar, 2.5 V on a 5 V
// reference gives 2048. Bipolar, -1 V on 4.096 V gives -1000, kept as the 12-bit two's complement
// 0xC18.
int ConvertVolts(const Max1236& c, double volts, bool bipolar) {
    const int sel = (c.setup >> 4) & 7;
    double reference = sel < 2 ? c.supply : (sel < 4 ? c.external : InternalReference);
    // Catches zero, negative and NaN references. The tiny substitute avoids a division by zero and
    // sends ordinary nonzero inputs to the end of the range.
    if (!(reference > 0.0)) reference = 1e-9;
    double counts = std::round(volts / reference * 4096.0);
    if (std::isnan(counts)) counts = 0;
    if (bipolar) return static_cast<int>(std::clamp(counts, -2048.0, 2047.0)) & 0x0FFF;
    return static_cast<int>(std::clamp(counts, 0.0, 4095.0));
}

// Converts the inputs the configuration selects, as one scan.
void RunScan(Max1236& c) {
    // Mode 0 converts from the first input up to the selected one, mode 1 the selected one eight
    // times, mode 2 an upper range and mode 3 the selected one once. Config 0x07 is mode 0 with
    // input 3 selected, so it gives four results.
    const int scan = (c.config >> 5) & 3;
    const int cs = (c.config >> 1) & 3;  // four inputs: only CS1 CS0 count
    const bool single = (c.config & 1) != 0;
    const bool bipolar = (c.setup & 0x04) != 0;
    // For pairs the upper bit of cs picks the pair and the lower bit the polarity: cs 3 is pair 1,
    // measured as input 3 minus input 2.
    const int selected = single ? cs : cs >> 1;  // input or pair
    int first = selected, last = selected, repeat = 1;
    if (scan == 0) {
        first = 0;
    } else if (scan == 1) {
        repeat = 8;
    } else if (scan == 2) {
        // The minimum keeps first from passing last, so a scan is not empty: selecting input 1
        // converts input 1, and selecting input 3 converts 2 and 3. ConverterNextByte relies on at
        // least one result.
        first = std::min(single ? 2 : 1, selected);
    }
    c.resultCount = 0;
    for (int r = 0; r < repeat; ++r) {
        for (int n = first; n <= last && c.resultCount < 8; ++n) {
            double volts;
            if (single) {
                volts = c.input[n];
            } else {
                const double plus = c.input[2 * n], minus = c.input[2 * n + 1];
                volts = (cs & 1) ? minus - plus : plus - minus;
            }
            c.results[c.resultCount++] = ConvertVolts(c, volts, bipolar);
        }
    }
    c.readPosition = 0;
}

// Each result is sent as two bytes, high part first with its upper four bits set: 0x9C4 goes out
// as 0xF9, 0xC4. When the results are used up, the next byte starts a new scan, so a long read
// keeps getting fresh values.
unsigned char ConverterNextByte(Max1236& c) {
    if (c.readPosition >= 2 * c.resultCount) RunScan(c);
    const int code = c.results[c.readPosition / 2];
    const bool high = (c.readPosition % 2) == 0;
    ++c.readPosition;
    return high ? static_cast<unsigned char>(0xF0 | ((code >> 8) & 0x0F)) : static_cast<unsigned char>(code & 0xFF);
}

// Bit 7 tells a setup byte from a configuration byte. Neither converts anything here; the settings
// are used by the next RunScan.
void ConverterWrite(Max1236& c, unsigned char byte) {
    if (byte & 0x80) {
        c.setup = byte;
        // A setup byte with bit 1 clear also puts the configuration back to its start value.
        if (!(byte & 0x02)) c.config = 0x01;
    } else {
        c.config = byte;
    }
}

// Completes the thermometer's conversion when its time has come.
void ThermometerRun(Thermometer& t, long long now) {
    if (t.converting && now >= t.conversionDoneUs) {
        t.resultMsb = t.sampleMsb;
        t.resultLsb = t.sampleLsb;
        t.converting = false;
    }
}

// Decides the acknowledge of an address byte and selects its slave.
bool AddressSlave(State& s, unsigned char byte) {
    s.bus.selected = NoSlave;
    // Matches 0x68 for writing and 0x69 for reading.
    if ((byte >> 1) == 0x34) {
        if (!s.converter.present) return false;
        s.bus.selected = ConverterSlave;
        // The inputs are sampled at the read address, so changes made after the configuration was
        // written still count.
        if (byte & 1) RunScan(s.converter);
        return true;
    }
    // Bits 3 to 1 are the chip's pin number: 0x96 and 0x97 both address thermometer 3.
    if ((byte & 0xF0) == 0x90) {
        const int pin = (byte >> 1) & 7;
        Thermometer& t = s.thermometers[pin];
        if (!t.present) return false;
        // One time value serves both checks below, so they cannot disagree about the moment.
        const long long now = NowUs(s);
        ThermometerRun(t, now);
        if (now < t.busyUntilUs) return false;  // memory write cycle in progress
        s.bus.selected = pin;
        if (byte & 1)
            t.temperatureByte = 0;        // a read continues the last command
        else
            t.mode = Thermometer::Mode::None;  // a write starts with a command byte
        return true;
    }
    return false;
}

// A byte the host wrote to the selected slave; returns its acknowledge.
bool SlaveWrite(State& s, unsigned char byte) {
    if (s.bus.selected == ConverterSlave) {
        ConverterWrite(s.converter, byte);
        return true;
    }
    // The host went on writing after an address nobody acknowledged.
    if (s.bus.selected < 0) return false;
    Thermometer& t = s.thermometers[s.bus.selected];
    using Mode = Thermometer::Mode;
    // After 0x17 the next byte is an address and the ones after it are data: 0x17 0x10 0xAB 0xCD
    // stores 0xAB at 0x10 and 0xCD at 0x11. Stopping after the address leaves Mode::Memory set for
    // a read from 0x10.
    switch (t.mode) {
        case Mode::MemoryAddress:
            t.address = byte;
            t.mode = Mode::Memory;
            return true;
        case Mode::Memory:
            t.memory[t.address++] = byte;
            t.wroteMemory = true;
            return true;
        default:
            break;
    }
    // A command byte.
    t.mode = Mode::None;
    if (byte == 0xEE) {
        ++t.conversions;
        const long long now = NowUs(s);
        ThermometerRun(t, now);
        if (!t.converting) {  // a start during a conversion lets it run on
            t.converting = true;
            t.sampleMsb = t.msb;
            t.sampleLsb = t.lsb;
            t.conversionDoneUs = now + t.conversionUs;
            // With a conversion time of 0 this completes the conversion now; otherwise it changes
            // nothing yet.
            ThermometerRun(t, now);
        }
    } else if (byte == 0xAA) {
        t.mode = Mode::Temperature;
        t.temperatureByte = 0;
    } else if (byte == 0x17) {
        t.mode = Mode::MemoryAddress;
    }
    // Unknown commands are acknowledged too, but leave Mode::None, so a following read gets 0xFF.
    return true;
}

// The next byte the selected slave sends.
unsigned char SlaveRead(State& s) {
    // Has side effects in the chips: positions advance and a scan may start, so it must be called
    // once for each byte sent.
    if (s.bus.selected == ConverterSlave) return ConverterNextByte(s.converter);
    if (s.bus.selected < 0) return 0xFF;
    Thermometer& t = s.thermometers[s.bus.selected];
    using Mode = Thermometer::Mode;
    if (t.mode == Mode::Temperature) {
        ThermometerRun(t, NowUs(s));
        // A read of more than two bytes goes on alternating between the high and the low byte.
        return (t.temperatureByte++ % 2) == 0 ? t.resultMsb : t.resultLsb;
    }
    if (t.mode == Mode::Memory) return t.memory[t.address++];
    // 0xFF is what the host sees on a line that nobody pulls low.
    return 0xFF;
}

// ---- lines and the bus decoder ----------------------------------------

bool WireLevel(const State& s, int port, int bit) {
    const unsigned char mask = static_cast<unsigned char>(1u << bit);
    if ((s.drivenLow[port] | s.externalLow[port]) & mask) return false;
    if (port == DataPort && bit == DataBit && s.bus.slaveLow) return false;
    return true;
}

void LogI2c(State& s, int type, unsigned char value, bool acked) {
    s.i2cLog.push(qboxemu_i2c_event_t{type, value, acked ? 1 : 0});
}

// Sends the most significant bit first. A 0 bit pulls the line and a 1 bit releases it, so 0xA0
// begins with release, pull, release.
void SlaveOutputBit(Bus& bus, int bitIndex) {
    bus.slaveLow = bus.transmitting && !(bus.txByte & (0x80 >> bitIndex));
}

// Handles START, repeated START and STOP. Any of them drops a partly clocked byte, deselects the
// slave and makes the next byte an address.
void BusCondition(State& s, bool start) {
    Bus& b = s.bus;
    if (b.active && b.selected >= 0 && b.selected < 8) {
        Thermometer& t = s.thermometers[b.selected];
        // The bytes are already in memory; only the busy time starts here, and only at a STOP. A
        // repeated START after memory data begins no write cycle.
        if (t.wroteMemory && !start) t.busyUntilUs = NowUs(s) + t.writeUs;
        t.wroteMemory = false;
    }
    if (start) {
        // Must come before active is set, because the old value tells a repeated START from a
        // first one.
        LogI2c(s, b.active ? QBOXEMU_I2C_RESTART : QBOXEMU_I2C_START, 0, false);
        b.active = true;
    } else {
        // A STOP on an idle bus is not logged.
        if (b.active) LogI2c(s, QBOXEMU_I2C_STOP, 0, false);
        b.active = false;
    }
    b.phase = Bus::Phase::Address;
    b.bits = 0;
    b.shift = 0;
    b.ackPhase = b.ackSampled = false;
    b.selected = NoSlave;
    b.transmitting = false;
    b.slaveLow = false;
}

// Data is sampled on the rising clock, into shift for the first eight bits and as the acknowledge
// for the ninth.
void ClockRose(State& s) {
    Bus& b = s.bus;
    if (!b.active) return;
    const bool data = b.sda;
    if (!b.ackPhase) {
        if (b.bits < 8) {
            b.shift = static_cast<unsigned char>(b.shift << 1 | (data ? 1 : 0));
            ++b.bits;
        }
        return;
    }
    if (b.ackSampled) return;
    b.ackSampled = true;
    // A low line means acknowledged. In the read phase the host pulls it, otherwise the slave.
    b.lastAck = !data;
    // A byte is logged here, when its acknowledge is known, so one that is cut off by START or
    // STOP does not appear. Address bytes are logged as writes, even those that ask for a read.
    LogI2c(s, b.phase == Bus::Phase::Read ? QBOXEMU_I2C_READ : QBOXEMU_I2C_WRITE, b.shift, b.lastAck);
}

// Everything a slave puts on the line changes here, while the clock is low: its acknowledge, its
// release after the ninth clock and its data bits.
void ClockFell(State& s) {
    Bus& b = s.bus;
    if (!b.active) return;
    if (!b.ackPhase) {
        if (b.bits == 8) {
            // The ninth clock begins: the receiver acknowledges.
            b.ackPhase = true;
            b.ackSampled = false;
            if (b.phase == Bus::Phase::Address) {
                b.slaveLow = AddressSlave(s, b.shift);
            } else if (b.phase == Bus::Phase::Write) {
                b.slaveLow = SlaveWrite(s, b.shift);
            } else {
                b.slaveLow = false;  // the host acknowledges a byte read
            }
        } else if (b.phase == Bus::Phase::Read && b.bits > 0) {
            SlaveOutputBit(b, b.bits);
        }
        return;
    }
    if (!b.ackSampled) return;  // no clock pulse yet in the ninth bit
    // End of the ninth clock: the acknowledging side lets go.
    b.slaveLow = false;
    const bool wasAddress = b.phase == Bus::Phase::Address;
    const unsigned char byte = b.shift;
    b.ackPhase = b.ackSampled = false;
    b.bits = 0;
    b.shift = 0;
    // Bit 0 of the address byte gives the direction of the bytes that follow.
    if (wasAddress) b.phase = (byte & 1) ? Bus::Phase::Read : Bus::Phase::Write;
    if (b.phase != Bus::Phase::Read) return;
    // After an address the slave sends if one was selected. After a data byte it goes on only if
    // the host acknowledged; otherwise it stays off the line, which lets the host make a STOP.
    const bool next = wasAddress ? b.selected != NoSlave : (b.transmitting && b.lastAck);
    b.transmitting = next;
    if (next) {
        b.txByte = SlaveRead(s);
        SlaveOutputBit(b, 0);
    }
}

// Brings the decoder up to the wire levels: a falling clock first, then the
// data line, then a rising clock, so that data changes in the same report
// as the clock are seen on the proper side of the clock edge.
void Settle(State& s) {
    // Each pass handles one change and reads the levels again, because a handler can change
    // slaveLow and with it the data line. If one report pulls the clock and releases the data
    // line, the clock falls first, so the data change is not taken for a STOP.
    for (int guard = 0; guard < 8; ++guard) {
        const bool scl = WireLevel(s, ClockPort, ClockBit);
        const bool sda = WireLevel(s, DataPort, DataBit);
        Bus& b = s.bus;
        if (b.scl && !scl) {
            b.scl = false;
            ClockFell(s);
        } else if (b.sda != sda) {
            b.sda = sda;
            // With the clock high, falling data is START and rising data is STOP. With the clock
            // low it is an ordinary data change.
            if (b.scl) BusCondition(s, !sda);
        } else if (!b.scl && scl) {
            b.scl = true;
            ClockRose(s);
        } else {
            return;
        }
    }
}

// ---- input reports ----------------------------------------------------

bool IsLiveBoardHandle(const hid_device* h) { return h->valid && h->device->listed && h->device->board; }

// A report that repeats no read request's command byte: its low nibble is
// never 6 or 7. The sequence is fixed by the seed, so runs repeat.
InputReport Garbage(State& s) {
    static constexpr unsigned char Codes[14] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};
    std::uint32_t& x = s.garbageSeed;
    // A xorshift step. The seed must not be 0, since zero would stay zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const auto b1 = static_cast<unsigned char>((x >> 8 & 0xF0) | Codes[(x >> 16) % 14]);
    return InputReport{b1, static_cast<unsigned char>(x >> 24)};
}

// What the board puts on the wire for report r (garbage under that fault).
InputReport Delivered(State& s, InputReport r) { return s.garbage ? Garbage(s) : r; }

void Enqueue(State& s, hid_device* h, InputReport r) {
    if (h->count >= QueueCapacity) return;  // newer reports are dropped
    // Garbage replaces a report as it is queued, so switching the fault leaves reports already
    // queued unchanged, and each handle gets its own garbage.
    h->queue[(h->head + h->count) % QueueCapacity] = Delivered(s, r);
    ++h->count;
}

// Timed delivery: the copies of the current report due since the last one.
void CatchUp(State& s, hid_device* h, long long now) {
    if (s.intervalUs <= 0) return;
    if (s.silent) {
        // Moves the schedule along, so that the silent time is not made up for by a burst of
        // reports later.
        h->lastDeliveryUs = now;
        return;
    }
    // With an interval of 1000, a last delivery at 5000 and the time at 8400, three copies are due
    // and lastDeliveryUs becomes 8000. The remaining 400 count towards the next one, so the
    // schedule does not drift.
    const long long due = (now - h->lastDeliveryUs) / s.intervalUs;
    if (due <= 0) return;
    // Limits the loop to the free slots, since after a long pause millions of copies could be due.
    // Those that do not fit are lost, but still counted as delivered.
    const long long copies = std::min<long long>(due, QueueCapacity - h->count);
    for (long long i = 0; i < copies; ++i) Enqueue(s, h, s.current);
    h->lastDeliveryUs += due * s.intervalUs;
}

// Call this before changing current, silent, garbage or intervalUs, so that the copies already due
// are queued under the old settings.
void CatchUpAll(State& s) {
    if (s.intervalUs <= 0) return;
    const long long now = NowUs(s);
    for (hid_device* h : s.handles)
        if (IsLiveBoardHandle(h)) CatchUp(s, h, now);
}

// Deliveries start over from now on every handle (new interval or clock).
void RealignDeliveries(State& s) {
    const long long now = NowUs(s);
    for (hid_device* h : s.handles) h->lastDeliveryUs = now;
}

// The old report's due copies must be queued before current is replaced. The new report then goes
// out at once, without waiting for the next interval.
void Deliver(State& s, InputReport r) {
    CatchUpAll(s);
    s.current = r;
    for (hid_device* h : s.handles)
        if (IsLiveBoardHandle(h)) Enqueue(s, h, r);
    g_arrived.notify_all();
}

// ---- the firmware -----------------------------------------------------

void Firmware(State& s, unsigned char command, unsigned char data) {
    const int port = command >> 4;
    switch (command & 0x0F) {
        case 1:
            s.drivenLow[port] &= static_cast<unsigned char>(~data);
            break;
        case 2:
            s.drivenLow[port] |= static_cast<unsigned char>(~data);
            break;
        case 3:
            s.second[port] &= static_cast<unsigned char>(~data);
            break;
        case 4:
            s.second[port] |= static_cast<unsigned char>(~data);
            break;
        case 5:
            if ((data & 0x0F) < 8) s.levels[port][data & 0x0F] = data >> 4;
            break;
        case 6:
        case 7: {
            if (s.silent) break;
            unsigned char wire = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (WireLevel(s, port, bit)) wire |= static_cast<unsigned char>(1u << bit);
            // The mask keeps the port within 0 to 15 for negative offsets too: port 1 with offset
            // -2 answers as port 15.
            const int answerPort = (port + s.answerOffset) & 15;
            Deliver(s, InputReport{static_cast<unsigned char>(answerPort << 4 | (command & 0x0F)),
                                   static_cast<unsigned char>(wire & data)});
            break;
        }
        default:
            break;
    }
    // The decoder looks at the lines once per command, after all bits of the port have changed, so
    // clock and data can move in the same report.
    Settle(s);
}

// ---- devices ----------------------------------------------------------

std::shared_ptr<Device> MakeDevice(State& s, bool board, std::uint16_t vendor, std::uint16_t product,
                                   std::uint16_t release) {
    auto d = std::make_shared<Device>();
    d->serial = s.nextSerial++;
    d->path = "qboxemu:" + std::to_string(d->serial);
    d->board = board;
    d->vendor = vendor;
    d->product = product;
    d->release = release;
    return d;
}

// Puts the index within the list and returns the place used: 99 in a list of two appends at 2, and
// a negative index inserts at the front.
int InsertAt(State& s, int index, std::shared_ptr<Device> d) {
    const int size = static_cast<int>(s.devices.size());
    const int at = index < 0 ? 0 : std::min(index, size);
    s.devices.insert(s.devices.begin() + at, std::move(d));
    return at;
}

Device* DeviceAt(State& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.devices.size())) return nullptr;
    return s.devices[static_cast<std::size_t>(index)].get();
}

void Unlist(State& s, std::size_t index) {
    // Handles share this Device and learn of the removal through the flag; the notify below lets a
    // blocked read fail without waiting for its deadline.
    s.devices[index]->listed = false;
    s.devices.erase(s.devices.begin() + static_cast<std::ptrdiff_t>(index));
    g_arrived.notify_all();
}

// Stores the path pointer without copying it. hid_enumerate passes a block that the info then
// owns, and hid_open_path passes the handle's own string.
void FillInfo(const Device& d, hid_device_info* info, char* path) {
    *info = hid_device_info{};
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

// ---- demo -------------------------------------------------------------

bool AnyBoardListed(const State& s) {
    for (const auto& d : s.devices)
        if (d->board) return true;
    return false;
}

// The demo's chips take their data-sheet times: a conversion 750 ms, a
// memory write 50 ms (the longest the chip may take).
constexpr long long DemoConversionUs = 750000, DemoWriteUs = 50000;

void StartDemo(State& s) {
    s.demo = true;
    s.demoStartUs = NowUs(s);
    s.demoUpdated = false;
    for (auto& t : s.thermometers) {
        t.conversionUs = DemoConversionUs;
        t.writeUs = DemoWriteUs;
    }
    // A board that is already listed is kept. A new one goes to the front of the list.
    if (!AnyBoardListed(s)) InsertAt(s, 0, MakeDevice(s, true, BoardVendor, BoardProduct, BoardRelease));
    // Skipped when the interval is already 1000, so that switching the demo on again does not
    // shift the running deliveries.
    if (s.intervalUs != 1000) {
        CatchUpAll(s);
        s.intervalUs = 1000;
        RealignDeliveries(s);
    }
}

void DemoTick(State& s) {
    if (!s.demo) return;
    // True only on the first hidapi call of a program that has made no control call: no device has
    // been created so far.
    if (s.devices.empty() && !s.controlled && s.nextSerial == 0) StartDemo(s);
    const long long now = NowUs(s);
    // Values change at most every 50 ms of emulator time. demoUpdated lets the first update
    // through, whatever the clock shows.
    if (s.demoUpdated && now - s.demoLastUpdateUs < 50000) return;
    s.demoUpdated = true;
    s.demoLastUpdateUs = now;
    const double t = static_cast<double>(now - s.demoStartUs) / 1e6;
    constexpr double Pi = 3.14159265358979323846;
    // Temperatures swing between 21 and 26 degrees over 240 seconds, with a phase shift from chip
    // to chip so that they differ.
    for (int pin = 0; pin < 8; ++pin)
        EncodeTemperature(s.thermometers[pin], 23.5 + 2.5 * std::sin(2 * Pi * t / 240.0 + pin * 0.7));
    // Inputs swing between 0.5 and 3.0 V over 180 seconds.
    for (int ch = 0; ch < 4; ++ch) s.converter.input[ch] = 1.75 + 1.25 * std::sin(2 * Pi * t / 180.0 + ch * 1.3);
    unsigned char pulled = 0;
    // Bit 0 changes every 2 seconds, bit 1 every 3, bit 2 every 4 and bit 3 every 5. Each starts
    // released.
    for (int bit = 0; bit < 4; ++bit)
        if (static_cast<long long>(t / (2.0 + bit)) % 2 == 1) pulled |= static_cast<unsigned char>(1u << bit);
    // Only the lower four lines of port 0 are replaced; the upper four keep what control calls
    // set. Settle is not needed, because the bus is on port 1.
    s.externalLow[0] = static_cast<unsigned char>((s.externalLow[0] & 0xF0) | pulled);
}

// ---- reset and control entry ------------------------------------------

void ResetState(State& s) {
    // The handles are marked and not deleted, because their owners still hold them and a read may
    // be blocked on one. The notify at the end wakes such a read, which then fails.
    for (hid_device* h : s.handles) h->valid = false;
    s.handles.clear();
    for (auto& d : s.devices) d->listed = false;
    s.devices.clear();
    s.lastError = L"Success";
    s.drivenLow.fill(0);
    s.second.fill(0);
    s.externalLow.fill(0);
    for (auto& port : s.levels) port.fill(0);
    s.silent = false;
    s.readFails = false;
    s.garbage = false;
    s.garbageSeed = 1;
    s.answerOffset = 0;
    s.current = InputReport{};
    s.intervalUs = 0;
    s.timedOutReads = 0;
    s.waitedUs = 0;
    // The clock starts again at 0, in real time.
    s.clock = EmuClock{};
    s.clock.realOffsetUs = -RealRawUs();
    for (auto& t : s.thermometers) {
        t = Thermometer{};
        t.memory.fill(0xFF);
    }
    s.converter = Max1236{};
    s.bus = Bus{};
    s.outputLog.clear();
    s.inputLog.clear();
    s.i2cLog.clear();
    s.demo = false;
    g_arrived.notify_all();
}

// Every control call goes through here: the first one ends the start demo
// and starts from a clean state; later ones stop a demo switched on again.
State& Control() {
    State& s = S();
    if (!s.controlled) {
        s.controlled = true;
        ResetState(s);
    }
    // Even a plain query ends the demo. What StartDemo set up, such as the board, the interval and
    // the chip times, stays; the values just stop moving.
    s.demo = false;
    return s;
}

// Every hidapi call goes through here.
State& Access() {
    State& s = S();
    DemoTick(s);
    return s;
}

bool HandleKnown(const State& s, const hid_device* h) {
    // Compares addresses without reading through h, so the check also works for a pointer that is
    // no longer a handle.
    return h && std::find(s.handles.begin(), s.handles.end(), h) != s.handles.end();
}

void SetError(State& s, hid_device* h, const wchar_t* text) {
    if (h) h->error = text;
    s.lastError = text;
}

bool LineArgs(int port, int bit) { return port >= 0 && port < Ports && bit >= 0 && bit < 8; }

// First open handle on a listed board.
hid_device* FirstBoardHandle(State& s) {
    for (hid_device* h : s.handles)
        if (IsLiveBoardHandle(h)) return h;
    return nullptr;
}

template <class T>
int CopyLog(const Ring<T>& log, std::size_t i, unsigned char out[3]) {
    // An index past the end or a null out gives 0 and writes nothing.
    if (i >= log.size() || !out) return 0;
    std::memcpy(out, log.at(i).data(), 3);
    return 1;
}

// Thermometer memory is zero by its initializer. Filling it with 0xFF here gives the state at
// program start the same memory contents as after a reset.
struct StateInit {
    StateInit() {
        for (auto& t : S().thermometers) t.memory.fill(0xFF);
    }
} g_stateInit;

}  // namespace

// =======================================================================
// hidapi entry points
// =======================================================================

extern "C" {

// Nothing to prepare, since the state is built on first use.
int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    std::lock_guard lock(g_mutex);
    State& s = Access();
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    for (const auto& d : s.devices) {
        // An ID of 0 matches any device, here and for the product.
        if (vendor_id && d->vendor != vendor_id) continue;
        if (product_id && d->product != product_id) continue;
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        char* path = static_cast<char*>(std::malloc(d->path.size() + 1));
        // free accepts null, so this also releases the one allocation that succeeded. The entries
        // linked so far are still returned.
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

void hid_free_enumeration(hid_device_info* devs) {
    while (devs) {
        // Must be read before the node is freed. Only the path and the node were allocated per
        // entry.
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs);
        devs = next;
    }
}

hid_device* hid_open_path(const char* path) {
    std::lock_guard lock(g_mutex);
    State& s = Access();
    if (!path) {
        SetError(s, nullptr, L"No such device");
        return nullptr;
    }
    for (const auto& d : s.devices) {
        if (d->path != path) continue;
        if (!d->openable) {
            SetError(s, nullptr, L"Permission denied");
            return nullptr;
        }
        auto* h = new hid_device_();
        h->device = d;
        // Deliveries count from the opening. With 0 left here, the first read would find a long
        // backlog due and fill the queue with old copies.
        h->lastDeliveryUs = NowUs(s);
        h->infoPath = d->path;
        // Needs infoPath to be set first, because info.path points into it. The handle stays at
        // one address on the heap, so the pointer remains good.
        FillInfo(*d, &h->info, h->infoPath.data());
        s.handles.push_back(h);
        s.lastError = L"Success";
        return h;
    }
    SetError(s, nullptr, L"No such device");
    return nullptr;
}

void hid_close(hid_device* dev) {
    if (!dev) return;
    std::lock_guard lock(g_mutex);
    State& s = S();
    auto it = std::find(s.handles.begin(), s.handles.end(), dev);
    // A listed handle must leave the list before it is deleted, since deliveries go through all
    // listed handles.
    if (it != s.handles.end()) {
        s.handles.erase(it);
        delete dev;
        return;
    }
    // A handle from before a reset: no longer listed but still ours to free.
    if (!dev->valid) delete dev;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    std::lock_guard lock(g_mutex);
    State& s = Access();
    if (!dev || !dev->valid || !data) return -1;
    if (!dev->device->listed) {
        SetError(s, dev, L"No such device");
        return -1;
    }
    if (dev->device->board && s.readFails) {
        SetError(s, dev, L"Input/output error");
        return -1;
    }
    // A report is exactly three bytes: the report number 0, the command and its data. hidapi
    // counts the number byte too, so success returns 3.
    if (length != 3 || data[0] != 0) {
        SetError(s, dev, L"Invalid argument");
        return -1;
    }
    // Other devices accept a well-formed report and ignore it.
    if (!dev->device->board) return 3;
    s.outputLog.push({data[0], data[1], data[2]});
    Firmware(s, data[1], data[2]);
    return 3;
}

// Takes the next report for dev without waiting: its queue first, then (with
// deterministic delivery) one copy of the current report.
bool TakeReport(State& s, hid_device* dev, InputReport& report) {
    if (!dev->device->board || s.silent) return false;
    CatchUp(s, dev, NowUs(s));
    if (dev->count > 0) {
        report = dev->queue[dev->head];
        dev->head = (dev->head + 1) % QueueCapacity;
        --dev->count;
        return true;
    }
    // Without an interval, a read on an empty queue repeats the current report at once, so it does
    // not time out unless the board is silent.
    if (s.intervalUs <= 0) {
        report = Delivered(s, s.current);
        return true;
    }
    return false;
}

// Emulator time at which dev gets its next timed delivery, or -1 for none.
long long NextDeliveryUs(const State& s, const hid_device* dev) {
    if (!dev->device->board || s.silent || s.intervalUs <= 0) return -1;
    return dev->lastDeliveryUs + s.intervalUs;
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    std::unique_lock lock(g_mutex);
    State& s = Access();
    if (!dev || !dev->valid || !data) return -1;
    const int waitMs = milliseconds < 0 ? BlockingReadCapMs : std::min(milliseconds, BlockingReadCapMs);
    const long long startUs = NowUs(s);
    const long long deadlineUs = startUs + waitMs * 1000LL;
    // The time this read waited, counted when it returns.
    bool slept = false;  // real time: the read blocked at least once
    // Every return from here on must go through this, or the read statistics miss it.
    const auto finish = [&](int result) {
        const long long waited = NowUs(s) - startUs;
        // In real time the few microseconds the call itself takes are not waiting, so they count
        // only if the read slept.
        if (waited > 0 && (slept || s.clock.virtualOn)) s.waitedUs += waited;
        // A poll with a timeout of 0 that finds nothing is not counted as timed out.
        if (result == 0 && waitMs > 0) ++s.timedOutReads;
        return result;
    };
    for (;;) {
        // Checked before the queue, so reports still queued when the board is unplugged are not
        // handed out.
        if (!dev->valid || !dev->device->listed) {
            SetError(s, dev, L"No such device");
            return finish(-1);
        }
        if (dev->device->board && s.readFails) {
            SetError(s, dev, L"Input/output error");
            return finish(-1);
        }
        InputReport report{};
        if (TakeReport(s, dev, report)) {
            // The leading 0x00 gives input entries the same three-byte form as output entries; the
            // caller gets only the two bytes after it.
            s.inputLog.push({0x00, report.b1, report.b2});
            const unsigned char bytes[2] = {report.b1, report.b2};
            // A shorter buffer gets the first bytes only, and the report is used up all the same.
            const size_t n = std::min<size_t>(length, 2);
            std::memcpy(data, bytes, n);
            return finish(static_cast<int>(n));
        }
        const long long now = NowUs(s);
        const long long next = NextDeliveryUs(s, dev);
        // No sleeping in virtual time. With an interval of 1000, a last delivery at 3000, the time
        // at 3200 and a timeout of 5 ms, the clock jumps to 4000 and the next pass takes the
        // report.
        if (s.clock.virtualOn) {
            // Virtual time: the clock jumps to the next delivery or the deadline.
            if (next >= 0 && next <= deadlineUs) {
                s.clock.virtualUs = std::max(now, next);
                continue;
            }
            s.clock.virtualUs = std::max(now, deadlineUs);
            return finish(0);
        }
        if (now >= deadlineUs) return finish(0);
        long long wakeUs = deadlineUs;
        if (next >= 0) wakeUs = std::min(wakeUs, next);
        // Releases the mutex while asleep, which lets other threads write or change the state. An
        // early wake-up does no harm, because the loop checks everything again.
        g_arrived.wait_for(lock, std::chrono::microseconds(std::max(0LL, wakeUs - now)));
        slept = true;
        // The state may have changed while waiting; the handle itself stays
        // allocated until its owner closes it.
        DemoTick(s);
    }
}

int hid_read(hid_device* dev, unsigned char* data, size_t length) { return hid_read_timeout(dev, data, length, -1); }

// The text belongs to the handle or to the shared state and may be replaced by the next error, so
// callers that need it longer must copy it.
const wchar_t* hid_error(hid_device* dev) {
    std::lock_guard lock(g_mutex);
    State& s = S();
    if (dev && HandleKnown(s, dev)) return dev->error.empty() ? L"Success" : dev->error.c_str();
    return s.lastError.c_str();
}

hid_device_info* hid_get_device_info(hid_device* dev) {
    std::lock_guard lock(g_mutex);
    State& s = Access();
    if (!dev || !dev->valid) return nullptr;
    if (dev->device->infoFails) {
        SetError(s, dev, L"Failed to get device info");
        return nullptr;
    }
    // Owned by the handle and gone after hid_close; the caller must not free it.
    return &dev->info;
}

// =======================================================================
// control interface
// =======================================================================

void qboxemu_reset(void) {
    std::lock_guard lock(g_mutex);
    State& s = S();
    // Set here because this call bypasses Control, which would otherwise reset a second time on
    // the next control call.
    s.controlled = true;
    ResetState(s);
}

int qboxemu_device_count(void) {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(Control().devices.size());
}

int qboxemu_insert_board(int index) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    return InsertAt(s, index, MakeDevice(s, true, BoardVendor, BoardProduct, BoardRelease));
}

int qboxemu_insert_device(int index, unsigned short vendor_id, unsigned short product_id,
                          unsigned short release_number) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    const bool board = vendor_id == BoardVendor && product_id == BoardProduct && release_number == BoardRelease;
    return InsertAt(s, index, MakeDevice(s, board, vendor_id, product_id, release_number));
}

void qboxemu_fill_devices(int count) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // count is the total to reach, including devices already listed: with 3 listed, 5 adds two and
    // 2 adds none.
    while (static_cast<int>(s.devices.size()) < count) {
        const auto n = static_cast<std::uint16_t>(s.devices.size());
        s.devices.push_back(MakeDevice(s, false, 0x1D50, static_cast<std::uint16_t>(0x1000 + n), 0x0100));
    }
}

void qboxemu_remove_device(int index) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if (DeviceAt(s, index)) Unlist(s, static_cast<std::size_t>(index));
}

void qboxemu_set_openable(int index, int openable) {
    std::lock_guard lock(g_mutex);
    if (Device* d = DeviceAt(Control(), index)) d->openable = openable != 0;
}

void qboxemu_set_info_fails(int index, int fails) {
    std::lock_guard lock(g_mutex);
    if (Device* d = DeviceAt(Control(), index)) d->infoFails = fails != 0;
}

int qboxemu_open_handle_count(void) {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(Control().handles.size());
}

void qboxemu_unplug(void) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Goes backwards because Unlist erases the entry, which would shift the entries a forward loop
    // has yet to visit.
    for (std::size_t i = s.devices.size(); i-- > 0;)
        if (s.devices[i]->board) Unlist(s, i);
}

void qboxemu_set_silent(int silent) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Copies due up to now are still queued. They cannot be read during the silence, but remain in
    // the queue for when it ends.
    CatchUpAll(s);
    s.silent = silent != 0;
    g_arrived.notify_all();
}

void qboxemu_set_answer_port_offset(int offset) {
    std::lock_guard lock(g_mutex);
    Control().answerOffset = offset;
}

void qboxemu_inject_input_report(unsigned char byte1, unsigned char byte2) {
    std::lock_guard lock(g_mutex);
    // The injected report also becomes the current one, so it is repeated until another report
    // replaces it.
    Deliver(Control(), InputReport{byte1, byte2});
}

void qboxemu_set_poll_interval_us(long interval_us) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // The order matters: copies due at the old interval first, then the new interval, then a fresh
    // start of the schedule.
    CatchUpAll(s);
    s.intervalUs = interval_us > 0 ? interval_us : 0;
    RealignDeliveries(s);
    g_arrived.notify_all();
}

void qboxemu_set_virtual_time(int on) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if ((on != 0) == s.clock.virtualOn) return;
    CatchUpAll(s);
    // Read before the switch, so that the clock goes on from the same value. Going back to real
    // time at 5000000 with a raw clock of 9000000 sets the offset to -4000000.
    const long long now = NowUs(s);
    if (on) {
        s.clock.virtualUs = now;
    } else {
        s.clock.realOffsetUs = now - RealRawUs();
    }
    s.clock.virtualOn = on != 0;
    RealignDeliveries(s);
    g_arrived.notify_all();
}

long long qboxemu_now_us(void) {
    std::lock_guard lock(g_mutex);
    // Uses S() and not Control(), so asking for the time does not end the demo.
    return NowUs(S());
}

void qboxemu_advance_us(long long us) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // The clock moves only forward; zero and negative steps are ignored.
    if (us <= 0) return;
    if (s.clock.virtualOn)
        s.clock.virtualUs += us;
    else
        s.clock.realOffsetUs += us;
    CatchUpAll(s);
    g_arrived.notify_all();
}

long long qboxemu_timed_out_read_count(void) {
    std::lock_guard lock(g_mutex);
    return Control().timedOutReads;
}

long long qboxemu_waited_us(void) {
    std::lock_guard lock(g_mutex);
    return Control().waitedUs;
}

void qboxemu_clear_read_stats(void) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    s.timedOutReads = 0;
    s.waitedUs = 0;
}

void qboxemu_set_read_fails(int fails) {
    std::lock_guard lock(g_mutex);
    Control().readFails = fails != 0;
    g_arrived.notify_all();
}

void qboxemu_set_garbage(int on) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    CatchUpAll(s);
    s.garbage = on != 0;
}

void qboxemu_set_thermometer_timing(int pin, long conversion_us, long write_us) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    for (int p = 0; p < 8; ++p) {
        // A pin of -1 sets all eight chips.
        if (pin != -1 && pin != p) continue;
        // A conversion already running keeps the end time it was given at its start.
        s.thermometers[p].conversionUs = std::max(0L, conversion_us);
        s.thermometers[p].writeUs = std::max(0L, write_us);
    }
}

int qboxemu_queued_input_reports(void) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    hid_device* h = FirstBoardHandle(s);
    if (!h) return 0;
    // Without this, copies that are due but not yet queued would be missing from the count.
    CatchUp(s, h, NowUs(s));
    return h->count;
}

int qboxemu_line_level(int port, int bit) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    return LineArgs(port, bit) && WireLevel(s, port, bit) ? 1 : 0;
}

int qboxemu_line_driven_low(int port, int bit) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Tells only whether the board itself pulls the line, whereas qboxemu_line_level also includes
    // pulls from outside and from a slave.
    return LineArgs(port, bit) && (s.drivenLow[port] >> bit & 1) ? 1 : 0;
}

int qboxemu_line_output_level(int port, int bit) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    return LineArgs(port, bit) ? s.levels[port][bit] : 0;
}

void qboxemu_set_external_low(int port, int bit, int low) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if (!LineArgs(port, bit)) return;
    const auto mask = static_cast<unsigned char>(1u << bit);
    if (low)
        s.externalLow[port] |= mask;
    else
        s.externalLow[port] &= static_cast<unsigned char>(~mask);
    // A pull from outside on the bus lines can be a clock edge, a START or a STOP, so the decoder
    // has to see it now.
    Settle(s);
}

void qboxemu_set_thermometer_present(int pin, int present) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Checked when the chip is addressed, so one removed during a transfer still finishes it.
    if (pin >= 0 && pin < 8) s.thermometers[pin].present = present != 0;
}

void qboxemu_set_temperature(int pin, double celsius) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Changes what the next conversion will measure; a running conversion and the last result keep
    // their values.
    if (pin >= 0 && pin < 8) EncodeTemperature(s.thermometers[pin], celsius);
}

void qboxemu_set_temperature_raw(int pin, unsigned char msb, unsigned char lsb) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if (pin < 0 || pin >= 8) return;
    // Skips the range limits of EncodeTemperature, so any register value can be set.
    s.thermometers[pin].msb = msb;
    s.thermometers[pin].lsb = lsb;
}

int qboxemu_conversion_count(int pin) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    return pin >= 0 && pin < 8 ? s.thermometers[pin].conversions : 0;
}

int qboxemu_thermometer_memory(int pin, int address) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if (pin < 0 || pin >= 8 || address < 0 || address > 255) return -1;
    return s.thermometers[pin].memory[static_cast<std::size_t>(address)];
}

void qboxemu_set_thermometer_memory(int pin, int address, unsigned char value) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    if (pin < 0 || pin >= 8 || address < 0 || address > 255) return;
    // Stored directly, with no busy time as after a write over the bus.
    s.thermometers[pin].memory[static_cast<std::size_t>(address)] = value;
}

void qboxemu_set_max1236_present(int present) {
    std::lock_guard lock(g_mutex);
    Control().converter.present = present != 0;
}

void qboxemu_set_analog_input(int channel, double volts) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Seen by the next scan; results already converted stay as they are.
    if (channel >= 0 && channel < 4) s.converter.input[static_cast<std::size_t>(channel)] = volts;
}

void qboxemu_set_max1236_reference(double external_volts, double supply_volts) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    s.converter.external = external_volts;
    s.converter.supply = supply_volts;
}

int qboxemu_max1236_setup(void) {
    std::lock_guard lock(g_mutex);
    return Control().converter.setup;
}

int qboxemu_max1236_config(void) {
    std::lock_guard lock(g_mutex);
    return Control().converter.config;
}

void qboxemu_clear_logs(void) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    s.outputLog.clear();
    s.inputLog.clear();
    s.i2cLog.clear();
}

size_t qboxemu_output_report_count(void) {
    std::lock_guard lock(g_mutex);
    // Stops growing at LogCapacity, after which index 0 moves on to newer entries.
    return Control().outputLog.size();
}

int qboxemu_output_report(size_t i, unsigned char out[3]) {
    std::lock_guard lock(g_mutex);
    return CopyLog(Control().outputLog, i, out);
}

size_t qboxemu_input_report_count(void) {
    std::lock_guard lock(g_mutex);
    return Control().inputLog.size();
}

int qboxemu_input_report(size_t i, unsigned char out[3]) {
    std::lock_guard lock(g_mutex);
    return CopyLog(Control().inputLog, i, out);
}

size_t qboxemu_i2c_event_count(void) {
    std::lock_guard lock(g_mutex);
    return Control().i2cLog.size();
}

int qboxemu_i2c_event(size_t i, qboxemu_i2c_event_t* out) {
    std::lock_guard lock(g_mutex);
    const State& s = Control();
    if (i >= s.i2cLog.size() || !out) return 0;
    *out = s.i2cLog.at(i);
    return 1;
}

// Writes one item per event, with + or - for the acknowledge and r before bytes read, as in "S 90+
// AA+ Sr 91+ r19+ r00- P". Returns the full length without the terminator, so a first call with a
// null buffer gives the size needed.
size_t qboxemu_i2c_log_text(char* buffer, size_t size) {
    std::lock_guard lock(g_mutex);
    const State& s = Control();
    std::string text;
    text.reserve(s.i2cLog.size() * 4);
    char piece[8];
    for (std::size_t i = 0; i < s.i2cLog.size(); ++i) {
        const qboxemu_i2c_event_t& e = s.i2cLog.at(i);
        if (i) text += ' ';
        switch (e.type) {
            case QBOXEMU_I2C_START: text += 'S'; break;
            case QBOXEMU_I2C_RESTART: text += "Sr"; break;
            case QBOXEMU_I2C_STOP: text += 'P'; break;
            default:
                std::snprintf(piece, sizeof piece, "%s%02X%c", e.type == QBOXEMU_I2C_READ ? "r" : "", e.value,
                              e.acked ? '+' : '-');
                text += piece;
        }
    }
    if (buffer && size > 0) {
        // A text that is too long is cut, leaving room for the terminator.
        const size_t n = std::min(size - 1, text.size());
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

void qboxemu_set_demo(int on) {
    std::lock_guard lock(g_mutex);
    State& s = Control();
    // Switching off needs no code here, since Control() has already cleared the flag.
    if (on) StartDemo(s);
}

}  // extern "C"
