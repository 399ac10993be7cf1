// A HID library for tests that forwards every entry point to the board
// emulator. It counts the enumerations, so a test can see how often a search
// builds the device list; it can make every read fail (-1) while writes still
// go through, a board whose interface breaks on reads only; it can cut the
// next report read short and make the board fall silent right after; built with
// QBOX_BOARD_AT_NODE, it lists the first board at the path that the
// environment variable QBOX_BOARD_NODE names (a file that each test program
// makes for itself), as hidraw lists a real board at its device node, so that
// the program treats it as a device shared by every program on the machine.
#include <dlfcn.h>
#include <hidapi/hidapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_enumerations = 0;
std::atomic<bool> g_readsFail{false};
std::atomic<bool> g_shortThenSilent{false};
#ifdef QBOX_BOARD_AT_NODE
std::string g_boardPath;  // the emulator's path of the board listed at the node

// The node the board is listed at; null when QBOX_BOARD_NODE is not set.
const char* BoardNode() {
    const char* node = std::getenv("QBOX_BOARD_NODE");
    return node && *node ? node : nullptr;
}
#endif

void* Emulator() {
    static void* handle = [] {
        // The emulator the program already has (it links it, perhaps from a
        // copy elsewhere), else the build's.
        void* h = dlopen("libqboxemu.so", RTLD_NOW | RTLD_NOLOAD);
        if (!h) h = dlopen(QBOX_EMULATOR_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            std::fprintf(stderr, "forwarding HID library: %s\n", dlerror());
            std::abort();
        }
        return h;
    }();
    return handle;
}

template <typename Fn>
Fn Forward(const char* name) {
    void* symbol = dlsym(Emulator(), name);
    if (!symbol) {
        std::fprintf(stderr, "forwarding HID library: the emulator lacks %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int forwardinghid_enumerations() { return g_enumerations; }
__attribute__((visibility("default"))) void forwardinghid_reset() { g_enumerations = 0; }
__attribute__((visibility("default"))) void forwardinghid_set_reads_fail(int fail) { g_readsFail = fail != 0; }
// The next report read gives one byte only, and the board falls silent then.
__attribute__((visibility("default"))) void forwardinghid_short_report_then_silence() { g_shortThenSilent = true; }

int hid_init() { return Forward<int (*)()>("hid_init")(); }

// A copy of the emulator's list, in this library's own memory.
hid_device_info* hid_enumerate(unsigned short vendor, unsigned short product) {
    ++g_enumerations;
    hid_device_info* list =
        Forward<hid_device_info* (*)(unsigned short, unsigned short)>("hid_enumerate")(vendor, product);
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    [[maybe_unused]] bool boardListed = false;
    for (const hid_device_info* info = list; info; info = info->next) {
        auto* copy = new hid_device_info(*info);
        copy->serial_number = copy->manufacturer_string = copy->product_string = nullptr;
        copy->next = nullptr;
        const char* path = info->path ? info->path : "";
#ifdef QBOX_BOARD_AT_NODE
        if (BoardNode() && !boardListed && info->vendor_id == 0xFF00 && info->product_id == 0xFF00) {
            boardListed = true;
            g_boardPath = path;
            path = BoardNode();
        }
#endif
        copy->path = strdup(path);
        *tail = copy;
        tail = &copy->next;
    }
    if (list) Forward<void (*)(hid_device_info*)>("hid_free_enumeration")(list);
    return first;
}

void hid_free_enumeration(hid_device_info* list) {
    while (list) {
        hid_device_info* next = list->next;
        std::free(list->path);
        delete list;
        list = next;
    }
}

hid_device* hid_open_path(const char* path) {
#ifdef QBOX_BOARD_AT_NODE
    if (path && BoardNode() && std::strcmp(path, BoardNode()) == 0) path = g_boardPath.c_str();
#endif
    return Forward<hid_device* (*)(const char*)>("hid_open_path")(path);
}

void hid_close(hid_device* device) { Forward<void (*)(hid_device*)>("hid_close")(device); }

int hid_write(hid_device* device, const unsigned char* data, size_t length) {
    return Forward<int (*)(hid_device*, const unsigned char*, size_t)>("hid_write")(device, data, length);
}

int hid_read_timeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) {
    if (g_readsFail) return -1;
    const int got = Forward<int (*)(hid_device*, unsigned char*, size_t, int)>("hid_read_timeout")(
        device, data, length, milliseconds);
    if (got > 1 && g_shortThenSilent.exchange(false)) {
        Forward<void (*)(int)>("qboxemu_set_silent")(1);
        return 1;
    }
    return got;
}

const wchar_t* hid_error(hid_device* device) {
    return Forward<const wchar_t* (*)(hid_device*)>("hid_error")(device);
}

hid_device_info* hid_get_device_info(hid_device* device) {
    return Forward<hid_device_info* (*)(hid_device*)>("hid_get_device_info")(device);
}

}  // extern "C"
