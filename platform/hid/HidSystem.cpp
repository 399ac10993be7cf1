/*
 * Binds hidapi at run time and puts enumeration, opening, whole-report reads and writes and
 * closing on top of it. Bind has to succeed first: it fills one shared table of function pointers,
 * and until then Enumerate gives an empty list and opening, reading and writing fail. An Entry
 * from Enumerate goes to Open, which may take the board's lock before it opens the path; the
 * Device it returns carries the handle, the entry and the lock flag through to Close. Failure
 * texts go to one shared buffer that LastError reads, and a set of messages already given keeps
 * standard error from repeating them.
 */
#include "HidSystem.h"

#include "BoardLock.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <hidapi/hidapi.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <set>
#include <utility>

namespace platform::hid {

// Made by Open and deleted by Close. Locked records whether that open took a lock, so Close gives
// back only what was taken.
struct Device {
    hid_device* Handle = nullptr;
    Entry Listed;         // the enumeration entry it was opened from
    bool Locked = false;  // holds the board's lock for its path
};

namespace {

using InitFn = int (*)();
using EnumerateFn = hid_device_info* (*)(unsigned short, unsigned short);
using FreeEnumerationFn = void (*)(hid_device_info*);
using OpenPathFn = hid_device* (*)(const char*);
using CloseFn = void (*)(hid_device*);
using WriteFn = int (*)(hid_device*, const unsigned char*, size_t);
using ReadTimeoutFn = int (*)(hid_device*, unsigned char*, size_t, int);
using ErrorFn = const wchar_t* (*)(hid_device*);
using DeviceInfoFn = hid_device_info* (*)(hid_device*);

// The binding. All of it is constant-initialised so that it is valid for code
// that runs during static initialisation and destruction of other units.
struct Binding {
    bool Attempted = false;
    bool Usable = false;
    InitFn Init = nullptr;
    EnumerateFn EnumerateDevices = nullptr;
    FreeEnumerationFn FreeEnumeration = nullptr;
    OpenPathFn OpenPath = nullptr;
    CloseFn CloseDevice = nullptr;
    WriteFn Write = nullptr;
    ReadTimeoutFn ReadTimeout = nullptr;
    ErrorFn Error = nullptr;            // optional
    DeviceInfoFn GetDeviceInfo = nullptr;  // optional
};

constinit Binding g_hid{};
// A plain array needs no constructor or destructor, so a text can be stored or read even while
// other units' statics are being built or torn down.
constinit char g_lastError[512] = {};

constexpr const char* DefaultLibrary = "libhidapi-hidraw.so.0";
// A whole input report always fits; hidraw never returns part of one.
constexpr size_t ReadBufferSize = 64;

// A text longer than 511 bytes is cut to fit with its terminator; null stores an empty text.
void SetLastError(const char* text) {
    std::snprintf(g_lastError, sizeof g_lastError, "%s", text ? text : "");
}

void SetLastError(const std::string& text) { SetLastError(text.c_str()); }

// Converts by the current C locale. A character the locale cannot express becomes '?', and null
// gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (; *text; ++text) {
        const size_t n = std::wcrtomb(buffer, *text, &state);
        if (n == static_cast<size_t>(-1)) {
            out += '?';
            // After a failed conversion the shift state is unspecified, so it starts afresh before
            // the next character.
            state = std::mbstate_t{};
        } else {
            out.append(buffer, n);
        }
    }
    return out;
}

// hidapi's text for the last failure on `device` (null: the last open or
// enumeration failure), or `fallback` when the library has no text.
std::string HidErrorText(hid_device* device, const char* fallback) {
    if (g_hid.Error) {
        std::string text = Narrow(g_hid.Error(device));
        // hidapi may answer "Success" when it has recorded no error; passing that on would hide
        // the caller's more useful fallback.
        if (!text.empty() && text != "Success") return text;
    }
    return fallback;
}

template <typename Fn>
bool Lookup(void* library, const char* name, Fn* out) {
    *out = reinterpret_cast<Fn>(dlsym(library, name));
    return *out != nullptr;
}

}  // namespace

// The package hint appears only for the default library, since installing it would not mend a file
// chosen through the variable.
std::string LibraryFailureText(const std::string& file, bool named, const std::string& reason) {
    if (named)
        return "QBOX Kits: the HID library " + file + " named by QBOX_HID_LIBRARY cannot be used: " + reason +
               "; no QBOX board can be found.";
    return "QBOX Kits: the HID library " + file + " cannot be used: " + reason +
           "; it comes with the Debian package libhidapi-hidraw0; no QBOX board can be found.";
}

namespace {

// Binding failed: the reason kept for LastError and said on standard error.
bool BindFailed(const std::string& file, bool named, const std::string& reason) {
    // Always returns false, so Bind can return the call directly. The shared table is not touched
    // here and stays unusable.
    SetLastError(file + ": " + reason);
    std::fprintf(stderr, "%s\n", LibraryFailureText(file, named, reason).c_str());
    return false;
}

// Why dlopen failed on `file`: its own text, without the file name it starts with.
std::string LoadFailure(const std::string& file) {
    // dlerror clears its text when read, so it is fetched once, before any other call.
    const char* text = dlerror();
    std::string why = text ? text : "unknown error";
    // For libhidapi-hidraw.so.0, 21 characters long, a text starting "libhidapi-hidraw.so.0: "
    // loses its first 23 characters. The callers put the file name in front themselves.
    if (why.compare(0, file.size() + 2, file + ": ") == 0) why.erase(0, file.size() + 2);
    struct stat st {};
    // dlopen takes a name with a slash as a path but searches the library directories for a bare
    // name, so stat can explain only the former.
    if (file.find('/') != std::string::npos) {
        if (stat(file.c_str(), &st) != 0) return std::strerror(errno);
        return "not a shared library (" + why + ")";
    }
    return why;
}

}  // namespace

bool Bind() {
    if (g_hid.Attempted) return g_hid.Usable;
    // Set before the attempt, so a failure is final too: later calls return false without loading
    // again or repeating the message.
    g_hid.Attempted = true;

    const char* variable = std::getenv("QBOX_HID_LIBRARY");
    // A variable that is set but empty counts as not set.
    const bool named = variable && *variable;
    const std::string file = named ? variable : DefaultLibrary;
    // Kept loaded until the process ends.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return BindFailed(file, named, LoadFailure(file));

    // The entry points are gathered in a copy and stored only after hid_init succeeds, so no
    // caller sees a half-filled table. The copy already has Attempted set, which the final
    // assignment therefore keeps.
    Binding b = g_hid;
    std::string missing;
    // Goes on after a miss so that one message names them all, for example "hid_write,
    // hid_read_timeout".
    const auto require = [&](const char* name, auto* out) {
        if (Lookup(library, name, out)) return;
        missing += missing.empty() ? name : std::string(", ") + name;
    };
    require("hid_init", &b.Init);
    require("hid_enumerate", &b.EnumerateDevices);
    require("hid_free_enumeration", &b.FreeEnumeration);
    require("hid_open_path", &b.OpenPath);
    require("hid_close", &b.CloseDevice);
    require("hid_write", &b.Write);
    require("hid_read_timeout", &b.ReadTimeout);
    // The results of these two are ignored: a missing one leaves a null pointer, which
    // HidErrorText and GetAttributes test before calling.
    Lookup(library, "hid_error", &b.Error);
    Lookup(library, "hid_get_device_info", &b.GetDeviceInfo);
    if (!missing.empty()) return BindFailed(file, named, "it lacks the hidapi entry points " + missing);
    if (b.Init() != 0) return BindFailed(file, named, "its hid_init failed");
    b.Usable = true;
    g_hid = b;
    return true;
}

bool IsBound() { return g_hid.Usable; }

std::vector<Entry> Enumerate() {
    std::vector<Entry> list;
    if (!g_hid.Usable) return list;
    // Zero for vendor and product matches every device.
    hid_device_info* first = g_hid.EnumerateDevices(0, 0);
    for (hid_device_info* info = first; info; info = info->next) {
        Entry e;
        // An entry without a path keeps its place in the list, so member indices still match; Open
        // refuses it.
        e.Path = info->path ? info->path : "";
        e.Vendor = info->vendor_id;
        e.Product = info->product_id;
        e.Release = info->release_number;
        e.UsagePage = info->usage_page;
        e.Usage = info->usage;
        list.push_back(std::move(e));
    }
    if (first) g_hid.FreeEnumeration(first);
    return list;
}

namespace {

// What standard error has been told about a path, once per path.
enum class Said { InUse, OpenFailure, NoLock };

// Never destroyed, so that handles closed during static destruction still find it.
std::set<std::pair<Said, std::string>>& SaidSoFar() {
    static auto* said = new std::set<std::pair<Said, std::string>>;
    return *said;
}

// Records that `what` is said about `path`: true the first time.
bool FirstTimeSaid(Said what, const std::string& path) { return SaidSoFar().emplace(what, path).second; }

// Lets `what` be said about `path` once more.
void ForgetSaid(Said what, const std::string& path) { SaidSoFar().erase({what, path}); }

// A path in the file system names the same device for every program on the
// machine (a hidraw node; the HID library's own paths name nothing there),
// and the board's lock is taken on it.
bool IsNodePath(const std::string& path) {
    // An empty path is no node: its first character reads as the terminator, and stat is not
    // reached.
    struct stat st {};
    return path[0] == '/' && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void ReportNoLockOnce(const std::string& path, const std::string& why) {
    if (!FirstTimeSaid(Said::NoLock, path)) return;
    std::fprintf(stderr, "QBOX Kits: the QBOX board at %s is used without a lock against other programs: %s\n",
                 path.c_str(), why.c_str());
}

}  // namespace

Device* Open(const Entry& entry, bool exclusive, OpenFailure* failure) {
    // Set in advance for the early returns; only the in-use case and success replace it.
    if (failure) *failure = OpenFailure::Denied;
    if (!g_hid.Usable) {
        SetLastError("the HID library is not available");
        return nullptr;
    }
    if (entry.Path.empty()) {
        SetLastError("the interface has no device path");
        return nullptr;
    }
    bool locked = false;
    if (exclusive && IsNodePath(entry.Path)) {
        std::string why;
        switch (AcquireBoardLock(entry.Path, &why)) {
            case LockResult::Taken:
                locked = true;
                // The program holds the board again, so a later conflict on this path may be
                // reported anew.
                ForgetSaid(Said::InUse, entry.Path);
                break;
            case LockResult::InUse:
                SetLastError("in use by another program");
                if (failure) *failure = OpenFailure::InUse;
                return nullptr;
            case LockResult::NoNode:
                SetLastError(why);  // a node this program cannot open cannot serve it
                return nullptr;
            case LockResult::Unavailable:
                // Opening goes on with locked still false, so neither the failure path below nor
                // Close releases a lock that was never taken.
                ReportNoLockOnce(entry.Path, why);
                break;
        }
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    hid_device* handle = g_hid.OpenPath(entry.Path.c_str());
    if (!handle) {
        const int savedErrno = errno;
        SetLastError(HidErrorText(nullptr, savedErrno ? std::strerror(savedErrno) : "open failed"));
        // Without this the lock's count would never return to zero, and other programs would be
        // kept out until this one ends.
        if (locked) ReleaseBoardLock(entry.Path);
        return nullptr;
    }
    if (failure) *failure = OpenFailure::None;
    return new Device{handle, entry, locked};
}

void Close(Device* device) {
    if (!device) return;
    // The handle is closed before the lock is given back, so the next holder of the lock does not
    // find this handle still open.
    if (g_hid.Usable && device->Handle) g_hid.CloseDevice(device->Handle);
    if (device->Locked) ReleaseBoardLock(device->Listed.Path);
    delete device;
}

bool GetAttributes(Device* device, Attributes* out) {
    if (!device || !out || !g_hid.Usable) return false;
    // Without the optional entry point, the identity comes from the enumeration entry the device
    // was opened from.
    if (g_hid.GetDeviceInfo) {
        const hid_device_info* info = g_hid.GetDeviceInfo(device->Handle);
        if (!info) {
            SetLastError(HidErrorText(device->Handle, "the device's attributes could not be read"));
            return false;
        }
        *out = Attributes{info->vendor_id, info->product_id, info->release_number};
        return true;
    }
    *out = Attributes{device->Listed.Vendor, device->Listed.Product, device->Listed.Release};
    return true;
}

bool WriteReport(Device* device, const std::uint8_t report[ReportSize]) {
    if (!device || !g_hid.Usable) return false;
    const int written = g_hid.Write(device->Handle, report, ReportSize);
    // A partial write counts as a failure as well: all three bytes, report ID included, must go
    // out.
    if (written != ReportSize) {
        SetLastError(HidErrorText(device->Handle, "write failed"));
        return false;
    }
    return true;
}

ReadResult ReadReport(Device* device, std::uint8_t report[ReportSize], int timeoutMs) {
    if (!device || !g_hid.Usable) return ReadResult::Failed;
    unsigned char buffer[ReadBufferSize] = {};
    // hidapi waits without limit on a negative timeout, so such a value becomes 0, a poll that
    // returns at once.
    const int got = g_hid.ReadTimeout(device->Handle, buffer, sizeof buffer, timeoutMs < 0 ? 0 : timeoutMs);
    if (got < 0) {
        SetLastError(HidErrorText(device->Handle, "read failed"));
        return ReadResult::Failed;
    }
    if (got == 0) return ReadResult::Timeout;
    // The device's bytes arrive without a report ID, so two are enough and one is short. Bytes 12
    // 34 become report 00 12 34; bytes beyond the second are dropped.
    if (got < ReportSize - 1) {
        SetLastError("short input report");
        return ReadResult::Short;
    }
    report[0] = 0;
    report[1] = buffer[0];
    report[2] = buffer[1];
    return ReadResult::Report;
}

// Successful calls do not clear the text, so it has meaning only right after a failure.
std::string LastError() { return g_lastError; }

void ReportOpenFailureOnce(const std::string& path, const std::string& reason) {
    // Nothing forgets this kind of message, unlike the in-use one, which Open clears when it takes
    // the lock.
    if (!FirstTimeSaid(Said::OpenFailure, path)) return;
    std::fprintf(stderr,
                 "QBOX Kits: the QBOX board at %s could not be opened: %s\n"
                 "QBOX Kits: a normal user needs the udev rule 60-qbox-kits.rules "
                 "(installed in /etc/udev/rules.d or /usr/lib/udev/rules.d) to open it; "
                 "install it, then unplug and replug the board.\n",
                 path.c_str(), reason.c_str());
}

void ReportInUseOnce(const std::string& path) {
    if (!FirstTimeSaid(Said::InUse, path)) return;
    std::fprintf(stderr,
                 "QBOX Kits: the QBOX board at %s is in use by another program; close that program to use "
                 "the board here.\n",
                 path.c_str());
}

}  // namespace platform::hid
