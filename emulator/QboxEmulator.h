/* Control interface of the QBOX board emulator.
 *
 * libqboxemu.so exports the hidapi entry points that the program's HID layer
 * binds (hid_init, hid_exit, hid_enumerate, hid_free_enumeration,
 * hid_open_path, hid_close, hid_write, hid_read, hid_read_timeout, hid_error,
 * hid_get_device_info) and behaves as a QBOX board with the kits' chips. Tests
 * and tools call the functions below to arrange devices, set what the chips
 * measure, inject faults and read what went over the wire.
 *
 * Until the first call of any qboxemu_ function (qboxemu_now_us excepted)
 * the emulator runs its demo: one board at index 0, temperatures and
 * voltages drifting slowly, inputs toggling, the thermometers taking their
 * data-sheet times. The first control call switches the demo off and starts
 * from the reset state (as qboxemu_reset); qboxemu_set_demo switches it on
 * again, and any later control call switches it off, leaving the state as it
 * is.
 *
 * Indexes are member indexes: positions in the hid_enumerate list. Paths are
 * "qboxemu:N", N counting insertions, so a path stays valid while its device
 * is listed and a re-inserted device gets a new one.
 *
 * Reports: hid_write takes 3 bytes [report ID 0, command, data] and returns 3
 * (any other length or report ID: -1). hid_read_timeout returns the input
 * report without its report ID: 2 bytes [command, value]. A negative timeout
 * blocks for at most 1000 ms. hid_error gives a short text of the last failure
 * ("Permission denied", "No such device", "Invalid argument", "Input/output
 * error").
 *
 * The three logs keep their newest 1,000,000 entries each. All functions are
 * thread-safe (one lock).
 */
#ifndef QBOX_EMULATOR_H
#define QBOX_EMULATOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the start state: no devices, every chip at its defaults, every line
 * released, logs empty, no faults, deterministic delivery (see
 * qboxemu_set_poll_interval_us), demo off. Open handles become invalid. */
void qboxemu_reset(void);

/* ---- devices ---------------------------------------------------------- */

int qboxemu_device_count(void);
/* Inserts a QBOX board (0xFF00/0xFF00/0x0001) at list position index (an index
 * past the end appends). Returns the position it took. */
int qboxemu_insert_board(int index);
/* Inserts another HID device with the given identity. Returns its position. */
int qboxemu_insert_device(int index, unsigned short vendor_id, unsigned short product_id,
                          unsigned short release_number);
/* Appends devices that are not the board until the list holds count entries. */
void qboxemu_fill_devices(int count);
/* Removes the device at index from the list; its open handles fail from now on
 * (reads and writes return -1) until closed. The board's line and chip state
 * is kept, so inserting a board again continues with the same chips. */
void qboxemu_remove_device(int index);
/* The device at index cannot be opened (hid_open_path returns NULL, as for a
 * hidraw node without access rights). */
void qboxemu_set_openable(int index, int openable);
/* hid_get_device_info fails for the device at index. */
void qboxemu_set_info_fails(int index, int fails);
/* Number of handles open now on any device. */
int qboxemu_open_handle_count(void);

/* ---- faults on the board ---------------------------------------------- */

/* Removes every board from the list (the cable pulled out). */
void qboxemu_unplug(void);
/* Silent board: accepts writes, answers nothing and delivers no input
 * reports; reads wait their whole timeout and return 0 bytes. */
void qboxemu_set_silent(int silent);
/* Answers to read requests name port (requested port + offset) & 15, so they
 * match no request of the host. 0 switches the fault off. */
void qboxemu_set_answer_port_offset(int offset);
/* The board stays listed and opens, but every hid_read, hid_read_timeout and
 * hid_write on its handles returns -1 ("Input/output error"). */
void qboxemu_set_read_fails(int fails);
/* Every input report the board delivers (answers and repeated reports alike)
 * is replaced by garbage: pseudo-random bytes whose command byte never has
 * code 6 or 7, so it never repeats a read request. The sequence is the same
 * after every qboxemu_reset. */
void qboxemu_set_garbage(int on);
/* The board is held up once: the answer to the next read request comes
 * us microseconds late (answers to requests sent meanwhile follow it, in
 * order); until it comes the board keeps delivering its current report. */
void qboxemu_delay_next_answer_us(long long us);
/* Puts one input report [0x00, byte1, byte2] into the queue of every open
 * board handle and makes it the board's current input report. */
void qboxemu_inject_input_report(unsigned char byte1, unsigned char byte2);

/* ---- delivery of input reports ---------------------------------------- */

/* Like an interrupt endpoint the board keeps delivering its current input
 * report. With an interval > 0 it delivers one copy per interval of real time
 * to every open board handle (queues hold 64 reports; newer ones are dropped
 * when full); a read on an empty queue gets the next delivery. With 0 the
 * delivery is deterministic: a read on an empty queue gets one copy of the
 * current report, and nothing else repeats. The demo uses 1000 us; reset
 * sets 0. */
void qboxemu_set_poll_interval_us(long interval_us);
/* Reports waiting in the queue of the first open board handle. */
int qboxemu_queued_input_reports(void);

/* ---- the emulator clock ------------------------------------------------ */

/* Every time in the emulator (timed delivery, read timeouts, the chips'
 * conversion and write times, the demo) runs on one clock in microseconds.
 * It starts at 0 at qboxemu_reset and never goes back.
 *
 * Real time (the default, and after qboxemu_reset): the clock follows a
 * monotonic real clock; reads wait in real time.
 *
 * Virtual time (on = 1): nothing waits in real time. The clock moves only
 * when a read waits or qboxemu_advance_us is called. A read on an empty queue
 * moves the clock to the handle's next timed delivery when that comes within
 * its timeout and returns that report; otherwise it moves the clock on by the
 * whole timeout and returns 0. So a read with timeout T on a silent board
 * moves the clock by exactly T ms. Switching either way keeps the clock's
 * reading and starts timed delivery over from that moment on every handle. */
void qboxemu_set_virtual_time(int on);
/* The emulator clock in microseconds. Unlike the other functions this one
 * does not end the demo, so that a program's clock may read it. */
long long qboxemu_now_us(void);
/* Lets us microseconds pass on the emulator clock (in real time: the clock
 * jumps on): the deliveries due in that time are queued (up to the queue
 * bound) and the chips' conversions and writes due by then complete. */
void qboxemu_advance_us(long long us);

/* ---- read statistics --------------------------------------------------- */

/* Reads (hid_read, hid_read_timeout with a timeout other than 0) that waited
 * their whole timeout and returned 0 bytes. A read with timeout 0 that finds
 * nothing is a poll and is not counted. */
long long qboxemu_timed_out_read_count(void);
/* Total time reads spent waiting, in microseconds of the emulator clock
 * (virtual or real); a read that found a report at once adds nothing. */
long long qboxemu_waited_us(void);
/* Sets both counts to 0 (qboxemu_reset does too). */
void qboxemu_clear_read_stats(void);

/* ---- board lines ------------------------------------------------------ */

/* Level on the wire: 1 high, 0 low (driven low by the board, pulled low from
 * outside or by an I2C slave). */
int qboxemu_line_level(int port, int bit);
/* 1 while the board itself drives the line low (command 2), else 0. */
int qboxemu_line_driven_low(int port, int bit);
/* Last level 0..15 set with command 5 on that line (0 at reset). */
int qboxemu_line_output_level(int port, int bit);
/* Something outside (a switch, a sensor) pulls the line low (1) or lets it go (0). */
void qboxemu_set_external_low(int port, int bit, int low);

/* ---- digital kits: switches on the lines, the panels' own handles ------ */

/* A push button on line (port, bit), wired to ground (pressing pulls the
 * line low: an input that is normally high) or to the supply with a
 * pull-down (the line is held low until the button is pressed: an input that
 * is normally low). At reset every button is wired to ground and up. Wiring
 * lets the button up. A button is the outside pull of
 * qboxemu_set_external_low on its line: the last of the two set wins. */
enum { QBOXEMU_SWITCH_TO_GROUND = 0, QBOXEMU_SWITCH_TO_SUPPLY = 1 };
void qboxemu_wire_switch(int port, int bit, int wiring);
/* Presses (1) or lets up (0) the push button on line (port, bit). */
void qboxemu_press_switch(int port, int bit, int pressed);
/* hid_close calls that closed an open handle since reset (a close of a
 * handle that is not open is not counted). */
long long qboxemu_closed_handle_count(void);

/* ---- chips: digital thermometers at pin addresses 0..7 ----------------- */

/* Presence of the thermometer at pin address 0..7 (all present at reset). An
 * absent chip acknowledges nothing and its data reads as released (0xFF). */
void qboxemu_set_thermometer_present(int pin, int present);
/* The temperature the chip measures, in degrees Celsius, rounded to 1/32 and
 * kept within -55 to 200.96875 (what the host's decoding gives back). The two
 * result bytes are the value in 1/256 degree, 16-bit two's complement, the low
 * three bits zero: 25.5 -> 0x19 0x80, -0.03125 -> 0xFF 0xF8. At reset every
 * chip measures 25.0.
 * A conversion (0xEE) measures the value set when it starts; reads after 0xAA
 * give the result of the last completed conversion. Before the first one the
 * register holds its power-up value 0xC4 0x00 (-60 degrees, outside the
 * measuring range). A 0xEE while a conversion runs lets that one finish. */
void qboxemu_set_temperature(int pin, double celsius);
/* The two result bytes the chip returns, given directly. */
void qboxemu_set_temperature_raw(int pin, unsigned char msb, unsigned char lsb);
/* Number of conversions started (command 0xEE) on that chip. */
int qboxemu_conversion_count(int pin);
/* Times of the thermometer at pin 0..7 (-1: all eight), in microseconds of
 * the emulator clock: a conversion (command 0xEE) completes conversion_us
 * after it starts, and a memory write (command 0x17 with data bytes, ended by
 * STOP) keeps the chip busy for write_us, during which it does not acknowledge
 * its address. At qboxemu_reset a conversion takes 750000 (the data sheet
 * allows up to 1 s; the one-sensor kit samples every second) and a write 0
 * (never busy); the demo keeps that conversion time and writes take 50000
 * (the data sheet's longest). 0 gives results at once. */
void qboxemu_set_thermometer_timing(int pin, long conversion_us, long write_us);
/* The chip's memory byte at address 0..255 (0xFF at reset; -1 for an invalid
 * pin or address), as it stands now: a write shows once its write time is
 * up. Command 0x17 takes one address byte. Bytes written after it go into the
 * 8-byte page of that address, the address rolling over within the page (of
 * more than eight bytes the last eight stay); they are stored when STOP ends
 * the write and not at all when a repeated START ends it. Bytes read (after a
 * repeated START) come from that address on, counting up through the whole
 * memory and wrapping at 256. Any command byte other than 0xEE, 0xAA and 0x17
 * is not acknowledged. */
int qboxemu_thermometer_memory(int pin, int address);
void qboxemu_set_thermometer_memory(int pin, int address, unsigned char value);

/* ---- chips: MAX1236 converter at 7-bit address 0x34 -------------------- */

void qboxemu_set_max1236_present(int present);
/* Voltage in volts at AIN0..AIN3 (0 at reset); this also puts these settable
 * voltages back in place of any other front end. A conversion gives
 * round(volts / reference * 4096), clipped to 0..4095 (unipolar) or
 * -2048..2047 (bipolar, sent as 12-bit two's complement); the reference is
 * the supply for SEL 00X, 4.096 V for 1XX, and for 01X the external
 * reference: whatever the front end puts on the REF/AIN3 pin (the voltage
 * set here for AIN3, a thermistor divider, ...), read at each scan.
 * Single-ended inputs always convert unipolar, whatever the BIP bit; pairs
 * convert bipolar under BIP. Under SEL 01X the REF/AIN3 pin is the external
 * reference's input and under 11X the internal reference's output, so AIN3
 * is no input then: converting it converts the reference itself (4095; 0
 * when the pin carries 0 V). The scan runs when the read address arrives;
 * reading past its results runs the next scan. */
void qboxemu_set_analog_input(int channel, double volts);
/* The converter's supply in volts, the reference under SEL 00X (5.0 at reset). */
void qboxemu_set_max1236_supply(double supply_volts);
/* Last set-up byte and configuration byte received (power-on values 0x82, 0x01). */
int qboxemu_max1236_setup(void);
int qboxemu_max1236_config(void);

/* ---- front end: thermistor dividers at the converter's inputs --------- */

/* Puts a thermistor divider on each converter input AIN0..AIN3 in place of
 * the settable voltages (qboxemu_set_analog_input puts those back): the
 * thermistor between a 5 V reference and the input, 10 kOhm from the input to
 * ground, so the input sees 5 V * 10000 / (R + 10000). The thermistors follow
 * the Steinhart-Hart curve with A = 0.001129148, B = 0.000234125,
 * C = 8.76741e-08 (a 10 kOhm part at 25 C, the host's built-in thermistor
 * settings); when the dividers are put in place every thermistor is at 25 C.
 * The demo drifts the four around distinct temperatures (AIN3 near 21 C up to
 * AIN0 near 30 C). */
void qboxemu_set_thermistor_celsius(int input, double celsius);
/* The thermistor's resistance in ohms: INFINITY for an open (missing)
 * thermistor (the input reads 0 V), 0 or less for a short (5 V). */
void qboxemu_set_thermistor_ohms(int input, double ohms);

/* ---- voltage-channel and MAX1236 kits ----------------------------------- */

/* A voltage source across pair 0 (AIN0/AIN1) or pair 1 (AIN2/AIN3): the
 * first input of the pair at common_volts + volts / 2, the second at
 * common_volts - volts / 2, so the pair reads volts (negative: the second
 * input is the higher). Like qboxemu_set_analog_input it puts the settable
 * voltages in place; the pair's two inputs keep these values until set again. */
void qboxemu_set_differential_input(int pair, double volts, double common_volts);

/* ---- logs ------------------------------------------------------------- */

void qboxemu_clear_logs(void);
/* Output reports written by the host to any board handle, 3 bytes each. */
size_t qboxemu_output_report_count(void);
int qboxemu_output_report(size_t i, unsigned char out[3]);
/* Input reports taken by host reads from board handles, 3 bytes each. */
size_t qboxemu_input_report_count(void);
int qboxemu_input_report(size_t i, unsigned char out[3]);

/* I2C bus events, as the slaves decoded them from the line edges. */
enum {
    QBOXEMU_I2C_START = 1,
    QBOXEMU_I2C_RESTART = 2,
    QBOXEMU_I2C_STOP = 3,
    QBOXEMU_I2C_WRITE = 4, /* byte sent by the host; acked: a slave acknowledged */
    QBOXEMU_I2C_READ = 5   /* byte sent by a slave; acked: the host acknowledged */
};
/* The struct keeps the tag qboxemu_i2c_event; its type name is
 * qboxemu_i2c_event_t, since the function below has the tag's name. */
typedef struct qboxemu_i2c_event {
    int type;
    unsigned char value;
    int acked;
} qboxemu_i2c_event_t;
size_t qboxemu_i2c_event_count(void);
/* Copies event i into out; 1 when there is such an event, else 0. */
int qboxemu_i2c_event(size_t i, qboxemu_i2c_event_t* out);
/* The I2C log as text, events separated by blanks: "S", "Sr", "P", written
 * bytes as two upper-case hex digits, read bytes prefixed with "r"; each byte
 * followed by "+" when acknowledged or "-" when not, e.g.
 * "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P". Returns the length of the full
 * text; writes at most size - 1 characters and a terminating zero. */
size_t qboxemu_i2c_log_text(char* buffer, size_t size);

/* ---- the pH kit ------------------------------------------------------- */

/* Puts the pH kit at the converter's inputs (each function below does so
 * too): a pH electrode in a solution on the differential pair AIN0 (+) /
 * AIN1 (-), and the kit's ATC probe on AIN3, a 10 kOhm (at 25 C) thermistor
 * from 5 V to AIN3 over a 10 kOhm resistor to ground (2.5 V at 25 C, the
 * coefficients of the thermistor settings' defaults). The electrode's
 * potential is offset + slope / 100 x ln(10) R T / F x (7 - pH) millivolts,
 * T the solution's temperature; AIN0 stands that far above AIN1. AIN1 and
 * AIN2 keep their settable voltages. Start: pH 7, 25 C, offset 0 mV, slope
 * 100 %, input not shorted. qboxemu_set_analog_input puts the settable
 * voltages back on every input (and the next call here starts again). */
void qboxemu_use_ph_electrode(void);
/* The solution's pH. */
void qboxemu_set_ph(double ph);
/* The electrode moved into the buffer of pH 4, 7 or 10 (4.00, 7.00, 10.00),
 * the input no longer shorted. Returns 1, or 0 for another value (nothing
 * changes). */
int qboxemu_set_ph_buffer(int buffer);
/* The solution's temperature, which the electrode and the probe share. */
void qboxemu_set_ph_temperature(double celsius);
/* The electrode's potential at pH 7 and its response against the ideal slope. */
void qboxemu_set_ph_electrode(double offset_mv, double slope_percent);
/* 1: the pH input shorted (no potential, whatever the solution). */
void qboxemu_set_ph_shorted(int shorted);
/* The electrode's potential now, in millivolts. */
double qboxemu_ph_potential_mv(void);

/* ---- demo ------------------------------------------------------------- */

/* The demo: a board at index 0 when none is listed, drifting temperatures and
 * voltages, toggling inputs on port 0 and, while the bus is idle (no host
 * write to either I2C line for 2 s and neither line driven low by the board),
 * on the I2C lines P1.0 and P1.2, without ever making a START or STOP. The pH
 * kit finds an ideal electrode between AIN0 and AIN1 (AIN1's thermistor
 * divider is set so that AIN0 stands the electrode's potential above it) in a
 * solution whose pH drifts between 6.2 and 7.8 over ten minutes, at the
 * temperature of the thermistor on AIN3, which is the kit's probe. */
void qboxemu_set_demo(int on);

#ifdef __cplusplus
}
#endif

#endif
