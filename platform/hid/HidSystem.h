// The system's HID support as the board's line functions need it: a list of
// the present HID interfaces by member index, opening one by its path for
// reading and writing, the opened interface's identity, and whole-report
// reads and writes. Implemented over hidapi, bound at run time (dlopen), so a
// missing library only means that no device is present.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::hid {

// One entry of the enumeration list; its position in the list is its member index.
struct Entry {
    std::string Path;
    std::uint16_t Vendor = 0;
    std::uint16_t Product = 0;
    std::uint16_t Release = 0;
    std::uint16_t UsagePage = 0;
    std::uint16_t Usage = 0;
};

struct Attributes {
    std::uint16_t Vendor = 0;
    std::uint16_t Product = 0;
    std::uint16_t Version = 0;
};

// An opened interface; null when nothing is open.
struct Device;

// Size of one board report, report ID included.
inline constexpr int ReportSize = 3;

// What one read of an input report gave.
enum class ReadResult {
    Report,   // a whole report
    Timeout,  // nothing arrived within the wait
    Failed,   // the read failed outright (the interface is gone)
    Short,    // fewer bytes than a report
};

// Binds the HID library once: the file named by QBOX_HID_LIBRARY, else
// libhidapi-hidraw.so.0. Later calls do nothing. Returns whether it is usable.
// A library that is missing, is no library or lacks an entry point is no
// error (no board is ever found), but one line on standard error says which
// file and why (LibraryFailureText).
bool Bind();
// That line, for `file` as named by QBOX_HID_LIBRARY or the default library.
std::string LibraryFailureText(const std::string& file, bool named, const std::string& reason);
// True when the library and its required entry points were found.
bool IsBound();

// One enumeration of every present HID interface. Empty when not bound.
std::vector<Entry> Enumerate();

// Why an Open failed.
enum class OpenFailure {
    None,
    InUse,   // another program holds the board (exclusive opens only)
    Denied,  // the interface could not be opened (no access rights, gone, ...)
};

// Opens the entry's path for reading and writing; null on failure (the reason
// is then in LastError() and, when asked for, in *failure). An exclusive open
// of a device node (a hidraw path, shared by every program of every user on
// the machine) first takes the lock on the node itself (BoardLock.h), which
// Close gives back; a node that opens but cannot be locked is said once on
// standard error and used all the same.
Device* Open(const Entry& entry, bool exclusive = false, OpenFailure* failure = nullptr);
void Close(Device* device);

// The opened interface's vendor, product and version. False when the query fails.
bool GetAttributes(Device* device, Attributes* out);

// Writes one report: report[0] is the report ID (0). True when all bytes went out.
bool WriteReport(Device* device, const std::uint8_t report[ReportSize]);
// Reads one input report, waiting at most timeoutMs for one to arrive.
// On ReadResult::Report, report[0] is report ID 0 and report[1..2] the bytes
// the device sent; otherwise the report is left as it was.
ReadResult ReadReport(Device* device, std::uint8_t report[ReportSize], int timeoutMs);

// The text of the last failure seen by this layer ("" when none).
std::string LastError();

// Says on standard error, once per path for the whole run, that the interface
// at `path` could not be opened and why, and which udev rule grants access.
void ReportOpenFailureOnce(const std::string& path, const std::string& reason);
// Says on standard error that another program is using the board at `path`:
// once, until the program has held that board again.
void ReportInUseOnce(const std::string& path);

}  // namespace platform::hid
