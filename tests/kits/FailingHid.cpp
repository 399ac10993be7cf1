// A HID library for the kit tests that forwards every entry point to the
// board emulator and can make every read fail (-1) while writes still go
// through: a board whose interface breaks on reads only.
#include <dlfcn.h>
#include <hidapi/hidapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Atomic, because one thread may set the flag while another is inside a read. It starts false, so
// reads are forwarded until it is switched on.
std::atomic<bool> g_readsFail{false};

// The static local runs the loader once, even with concurrent first calls. The handle is never
// closed, so function pointers taken from it stay valid.
void* Emulator() {
    static void* handle = [] {
        // RTLD_LOCAL keeps the emulator's symbols out of the global scope. Both libraries define
        // the same hid_ names, so a direct call here could land in this library again and recurse.
        void* h = dlopen(QBOX_EMULATOR_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            std::fprintf(stderr, "failing HID library: %s\n", dlerror());
            std::abort();
        }
        return h;
    }();
    return handle;
}

// The cast is unchecked: Fn must match the emulator's signature exactly. The symbol is looked up
// again on each call.
template <typename Fn>
Fn Forward(const char* name) {
    void* symbol = dlsym(Emulator(), name);
    if (!symbol) {
        std::fprintf(stderr, "failing HID library: the emulator lacks %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void failinghid_set_reads_fail(int fail) { g_readsFail = fail != 0; }

int hid_init() { return Forward<int (*)()>("hid_init")(); }

hid_device_info* hid_enumerate(unsigned short vendor, unsigned short product) {
    return Forward<hid_device_info* (*)(unsigned short, unsigned short)>("hid_enumerate")(vendor, product);
}

void hid_free_enumeration(hid_device_info* list) {
    Forward<void (*)(hid_device_info*)>("hid_free_enumeration")(list);
}

hid_device* hid_open_path(const char* path) { return Forward<hid_device* (*)(const char*)>("hid_open_path")(path); }

void hid_close(hid_device* device) { Forward<void (*)(hid_device*)>("hid_close")(device); }

int hid_write(hid_device* device, const unsigned char* data, size_t length) {
    return Forward<int (*)(hid_device*, const unsigned char*, size_t)>("hid_write")(device, data, length);
}

int hid_read_timeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) {
    // Tested before forwarding, so a failed read never reaches the emulator and leaves the
    // caller's buffer untouched.
    if (g_readsFail) return -1;
    return Forward<int (*)(hid_device*, unsigned char*, size_t, int)>("hid_read_timeout")(device, data, length,
                                                                                          milliseconds);
}

const wchar_t* hid_error(hid_device* device) {
    return Forward<const wchar_t* (*)(hid_device*)>("hid_error")(device);
}

hid_device_info* hid_get_device_info(hid_device* device) {
    return Forward<hid_device_info* (*)(hid_device*)>("hid_get_device_info")(device);
}

}  // extern "C"
