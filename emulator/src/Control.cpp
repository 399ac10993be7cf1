// The control interface of QboxEmulator.h: tests and tools arrange devices,
// set what the chips measure, inject faults and read what went over the wire.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Demo.h"
#include "Emulator.h"
#include "QboxEmulator.h"
#include "Qboxboard.h"

using namespace qboxemu;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The board's accessors index their arrays with port and bit unchecked, so the line functions
// below test here first: ports 0 to 15, bits 0 to 7.
bool LineArgs(int port, int bit) { return port >= 0 && port < Ports && bit >= 0 && bit < 8; }

// Returns 0 and leaves out untouched when i is past the end or out is null. The caller must hold
// the lock, as log is read in place.
int CopyReport(const Ring<ReportBytes>& log, std::size_t i, unsigned char out[3]) {
    if (i >= log.Size() || !out) return 0;
    std::memcpy(out, log.At(i).data(), 3);
    return 1;
}

// Applies f to the thermometer at pin, or to all eight for pin -1.
template <class F>
void ForThermometers(Emulator& e, int pin, F f) {
    // A pin that is neither -1 nor 0 to 7 matches no turn of the loop, so f is never called and
    // the call has no effect.
    for (int p = 0; p < ThermometerCount; ++p)
        if (pin == -1 || pin == p) f(*e.ThermometerAt(p));
}

}  // namespace

extern "C" {

// Goes through Instance() because Control() would reset as well on a first call. Setting
// controlled here keeps the next control call from resetting again and wiping what was arranged
// since.
void qboxemu_reset(void) {
    Lock lock(Mutex());
    Emulator& e = Instance();
    e.controlled = true;
    e.Reset();
}

// ---- devices ------------------------------------------------------------

int qboxemu_device_count(void) {
    Lock lock(Mutex());
    return Control().devices.Size();
}

// Returns the position the board took, which differs from index when index had to be clamped to
// the list.
int qboxemu_insert_board(int index) {
    Lock lock(Mutex());
    return Control().devices.InsertBoard(index);
}

int qboxemu_insert_device(int index, unsigned short vendor_id, unsigned short product_id,
                          unsigned short release_number) {
    Lock lock(Mutex());
    // All three numbers must match for the device to count as a board; only then does opening it
    // attach a report queue.
    const bool board = vendor_id == QboxVendorId && product_id == QboxProductId && release_number == QboxVersion;
    return Control().devices.Insert(index, board, vendor_id, product_id, release_number);
}

// Appends non-board devices until the list holds count; a list already that long stays as it is.
// The product number follows the position: with 2 devices listed and count 4, the new ones get
// 0x1002 and 0x1003.
void qboxemu_fill_devices(int count) {
    Lock lock(Mutex());
    Emulator& e = Control();
    while (e.devices.Size() < count) {
        const auto n = static_cast<std::uint16_t>(e.devices.Size());
        e.devices.Insert(e.devices.Size(), false, 0x1D50, static_cast<std::uint16_t>(0x1000 + n), 0x0100);
    }
}

void qboxemu_remove_device(int index) {
    Lock lock(Mutex());
    Control().Remove(index);
}

// An index with no device is ignored, since At() then gives null.
void qboxemu_set_openable(int index, int openable) {
    Lock lock(Mutex());
    if (Device* d = Control().devices.At(index)) d->openable = openable != 0;
}

void qboxemu_set_info_fails(int index, int fails) {
    Lock lock(Mutex());
    if (Device* d = Control().devices.At(index)) d->infoFails = fails != 0;
}

int qboxemu_open_handle_count(void) {
    Lock lock(Mutex());
    return static_cast<int>(Control().handles.size());
}

// ---- faults -------------------------------------------------------------

void qboxemu_unplug(void) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // Runs from the end because each removal shortens the list. With boards at 1 and 2, taking 2
    // off first leaves the other at 1, where the loop looks next.
    for (int i = e.devices.Size(); i-- > 0;)
        if (e.devices.At(i)->board) e.Remove(i);
}

void qboxemu_set_silent(int silent) {
    Lock lock(Mutex());
    Control().board.SetSilent(silent != 0);
    // A read may be asleep in a wait; waking it lets it look at the changed state instead of
    // sleeping on.
    Arrived().notify_all();
}

void qboxemu_set_answer_port_offset(int offset) {
    Lock lock(Mutex());
    Control().board.SetAnswerPortOffset(offset);
}

void qboxemu_set_read_fails(int fails) {
    Lock lock(Mutex());
    Control().board.SetTransfersFail(fails != 0);
    Arrived().notify_all();
}

void qboxemu_set_garbage(int on) {
    Lock lock(Mutex());
    Control().board.SetGarbage(on != 0);
}

// Arms a single delay, used up by the next read request; negative values count as 0. Nothing is
// delivered here, so no read is woken.
void qboxemu_delay_next_answer_us(long long us) {
    Lock lock(Mutex());
    Control().board.DelayNextAnswer(us);
}

void qboxemu_inject_input_report(unsigned char byte1, unsigned char byte2) {
    Lock lock(Mutex());
    // Reaches every attached queue and also becomes the current report, so later copies repeat it.
    // A queue already holding 64 reports drops it.
    Control().board.Deliver(InputReport{byte1, byte2});
    Arrived().notify_all();
}

// ---- delivery and the clock ---------------------------------------------

void qboxemu_set_poll_interval_us(long interval_us) {
    Lock lock(Mutex());
    // An interval of 0 selects deterministic delivery, where a read on an empty queue gets one
    // copy at once.
    Control().board.SetInterval(interval_us);
    Arrived().notify_all();
}

int qboxemu_queued_input_reports(void) {
    Lock lock(Mutex());
    Emulator& e = Control();
    hid_device* h = e.FirstBoardHandle();
    if (!h) return 0;
    // Timed copies are queued only when someone asks, so those due by now must be added before
    // counting. The count is for the oldest open handle on a listed board.
    e.board.CatchUp(h->queue);
    return h->queue.Count();
}

void qboxemu_set_virtual_time(int on) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // Setting the mode already in force must not realign the delivery schedule. Comparing on != 0
    // makes 5 mean the same as 1.
    if ((on != 0) == e.clock.IsVirtual()) return;
    // The order matters: copies due under the old mode are queued first, then the clock changes,
    // then the schedule starts over from the clock as it now runs.
    e.board.CatchUpAll();
    e.clock.SetVirtual(on != 0);
    e.board.Realign();
    Arrived().notify_all();
}

// Reads through Instance(), so asking for the time neither resets the emulator nor ends the demo.
long long qboxemu_now_us(void) {
    Lock lock(Mutex());
    return Instance().clock.Now();
}

void qboxemu_advance_us(long long us) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // The clock moves first, so that the catch-up sees the new time and queues what fell due in
    // between; only then are waiting reads woken.
    e.clock.Advance(us);
    e.board.CatchUpAll();
    Arrived().notify_all();
}

long long qboxemu_timed_out_read_count(void) {
    Lock lock(Mutex());
    return Control().reads.timedOut;
}

long long qboxemu_waited_us(void) {
    Lock lock(Mutex());
    return Control().reads.waitedUs;
}

// Clears the timed-out count and the waited time together; logs and queues keep their contents.
void qboxemu_clear_read_stats(void) {
    Lock lock(Mutex());
    Control().reads = ReadStats{};
}

// ---- lines --------------------------------------------------------------

int qboxemu_line_level(int port, int bit) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // The range test and the level form one condition, so a line out of range reads 0, the same as
    // a low line, and Level() is not called for it.
    return LineArgs(port, bit) && e.board.Level(port, bit) ? 1 : 0;
}

int qboxemu_line_driven_low(int port, int bit) {
    Lock lock(Mutex());
    Emulator& e = Control();
    return LineArgs(port, bit) && e.board.DrivenLow(port, bit) ? 1 : 0;
}

int qboxemu_line_output_level(int port, int bit) {
    Lock lock(Mutex());
    Emulator& e = Control();
    return LineArgs(port, bit) ? e.board.OutputLevel(port, bit) : 0;
}

void qboxemu_set_external_low(int port, int bit, int low) {
    Lock lock(Mutex());
    Emulator& e = Control();
    if (LineArgs(port, bit)) e.board.SetExternalLow(port, bit, low != 0);
}

// ---- digital kits -------------------------------------------------------

void qboxemu_wire_switch(int port, int bit, int wiring) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // Any wiring value other than QBOXEMU_SWITCH_TO_SUPPLY selects the other wiring.
    if (LineArgs(port, bit)) e.switches.Wire(e.board, port, bit, wiring == QBOXEMU_SWITCH_TO_SUPPLY);
}

void qboxemu_press_switch(int port, int bit, int pressed) {
    Lock lock(Mutex());
    Emulator& e = Control();
    if (LineArgs(port, bit)) e.switches.Press(e.board, port, bit, pressed != 0);
}

long long qboxemu_closed_handle_count(void) {
    Lock lock(Mutex());
    return Control().closedHandles;
}

// ---- thermometers -------------------------------------------------------

void qboxemu_set_thermometer_present(int pin, int present) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // Presence is set on the bus under the chip's address; the thermometer object is only asked
    // for that address.
    if (const Thermometer* t = e.ThermometerAt(pin)) e.board.Bus().SetPresent(t->Address(), present != 0);
}

void qboxemu_set_temperature(int pin, double celsius) {
    Lock lock(Mutex());
    if (Thermometer* t = Control().ThermometerAt(pin)) t->SetMeasuredCelsius(celsius);
}

void qboxemu_set_temperature_raw(int pin, unsigned char msb, unsigned char lsb) {
    Lock lock(Mutex());
    if (Thermometer* t = Control().ThermometerAt(pin)) t->SetMeasured(msb, lsb);
}

int qboxemu_conversion_count(int pin) {
    Lock lock(Mutex());
    const Thermometer* t = Control().ThermometerAt(pin);
    // A pin outside 0 to 7 gives 0, which a caller cannot tell from a chip that has not converted
    // yet.
    return t ? t->Conversions() : 0;
}

// Takes -1 as pin for all eight thermometers, unlike the other thermometer functions, which need a
// single pin.
void qboxemu_set_thermometer_timing(int pin, long conversion_us, long write_us) {
    Lock lock(Mutex());
    ForThermometers(Control(), pin, [&](Thermometer& t) { t.SetTiming(conversion_us, write_us); });
}

int qboxemu_thermometer_memory(int pin, int address) {
    Lock lock(Mutex());
    Emulator& e = Control();
    Thermometer* t = e.ThermometerAt(pin);
    // The error value -1 lies outside the byte range, so it cannot be mistaken for memory
    // contents.
    if (!t || address < 0 || address >= Thermometer::MemorySize) return -1;
    return t->Memory(address, e.clock.Now());
}

void qboxemu_set_thermometer_memory(int pin, int address, unsigned char value) {
    Lock lock(Mutex());
    Thermometer* t = Control().ThermometerAt(pin);
    if (t && address >= 0 && address < Thermometer::MemorySize) t->SetMemory(address, value);
}

// ---- the converter ------------------------------------------------------

void qboxemu_set_max1236_present(int present) {
    Lock lock(Mutex());
    Control().board.Bus().SetPresent(Max1236::SevenBitAddress, present != 0);
}

void qboxemu_set_analog_input(int channel, double volts) {
    Lock lock(Mutex());
    Emulator& e = Control();
    if (channel < 0 || channel >= AnalogInputs) return;
    // Besides setting one channel, this puts the settable voltages back in place of any front end
    // such as the demo's. The other channels then read their own settable values too.
    e.settableInputs.Set(channel, volts);
    e.UseFrontEnd(nullptr);
}

void qboxemu_set_max1236_supply(double supply_volts) {
    Lock lock(Mutex());
    Control().converter.SetSupply(supply_volts);
}

int qboxemu_max1236_setup(void) {
    Lock lock(Mutex());
    return Control().converter.Setup();
}

int qboxemu_max1236_config(void) {
    Lock lock(Mutex());
    return Control().converter.Config();
}

// ---- logs ---------------------------------------------------------------

void qboxemu_clear_logs(void) {
    Lock lock(Mutex());
    Control().logs.Clear();
}

size_t qboxemu_output_report_count(void) {
    Lock lock(Mutex());
    return Control().logs.output.Size();
}

int qboxemu_output_report(size_t i, unsigned char out[3]) {
    Lock lock(Mutex());
    return CopyReport(Control().logs.output, i, out);
}

size_t qboxemu_input_report_count(void) {
    Lock lock(Mutex());
    return Control().logs.input.Size();
}

int qboxemu_input_report(size_t i, unsigned char out[3]) {
    Lock lock(Mutex());
    return CopyReport(Control().logs.input, i, out);
}

size_t qboxemu_i2c_event_count(void) {
    Lock lock(Mutex());
    return Control().logs.i2c.Size();
}

int qboxemu_i2c_event(size_t i, qboxemu_i2c_event_t* out) {
    Lock lock(Mutex());
    const I2cLog& log = Control().logs.i2c;
    // On 0, out is left as it was; valid indexes run from 0 to the event count less one.
    if (i >= log.Size() || !out) return 0;
    *out = log.At(i);
    return 1;
}

// Writes events separated by spaces: S, Sr and P for the bus conditions, bytes in hex with + for
// acknowledged and - for not, and r before bytes read. A start, 0x90 written and acknowledged,
// 0x1F read and not acknowledged, then a stop give "S 90+ r1F- P". The result is the full length
// without the terminator, here 12, even when the buffer is null or too small.
size_t qboxemu_i2c_log_text(char* buffer, size_t size) {
    Lock lock(Mutex());
    const I2cLog& log = Control().logs.i2c;
    std::string text;
    text.reserve(log.Size() * 4);
    // Room for the longest byte entry, such as "r1F-" and its terminator, five characters.
    char piece[8];
    for (std::size_t i = 0; i < log.Size(); ++i) {
        const qboxemu_i2c_event_t& ev = log.At(i);
        if (i) text += ' ';
        switch (ev.type) {
            case QBOXEMU_I2C_START: text += 'S'; break;
            case QBOXEMU_I2C_RESTART: text += "Sr"; break;
            case QBOXEMU_I2C_STOP: text += 'P'; break;
            default:
                std::snprintf(piece, sizeof piece, "%s%02X%c", ev.type == QBOXEMU_I2C_READ ? "r" : "", ev.value,
                              ev.acked ? '+' : '-');
                text += piece;
        }
    }
    // Testing size first keeps size - 1 from wrapping round at 0. With size 6 the example text is
    // cut to "S 90+", with the terminator at index 5.
    if (buffer && size > 0) {
        const size_t n = std::min(size - 1, text.size());
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

// ---- demo ---------------------------------------------------------------

void qboxemu_set_demo(int on) {
    Lock lock(Mutex());
    Emulator& e = Control();
    // Control() has already switched the demo off, so on = 0 needs nothing more. A started demo
    // lasts until the next call that goes through Control().
    if (on) StartDemo(e);
}

}  // extern "C"
