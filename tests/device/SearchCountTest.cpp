// Run with QBOX_HID_LIBRARY naming the counting HID library: a search builds
// the device list once, however many interfaces it walks.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Hiddevice.h"
#include "QboxEmulator.h"

namespace {

int Enumerations() {
    void* library = dlopen(std::getenv("QBOX_HID_LIBRARY"), RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(library, "forwardinghid_enumerations"));
    const int n = count ? count() : -1;
    dlclose(library);
    return n;
}

TEST(SearchCount, OneSearchBuildsTheListOnce) {
    HidLoadLibrary();  // the program binds it at start-up through the shared driver
    struct Case {
        const char* name;
        int others;
        int boardIndex;  // -1: no board
        std::uint32_t start;
        bool found;
        int enumerations;
    };
    const Case cases[] = {
        {"no board among five devices", 5, -1, 0, false, 1},
        {"board at index 200", 200, 200, 0, true, 1},
        {"board beyond the searched indexes", 300, 300, 0, false, 1},
        {"a start of 256 gives up at once", 300, 256, 256, false, 0},
        {"a start past the list", 5, 2, 9, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qboxemu_reset();
        qboxemu_fill_devices(c.others);
        if (c.boardIndex >= 0) qboxemu_insert_board(c.boardIndex);
        HidDevice record;
        const int before = Enumerations();
        ASSERT_GE(before, 0);
        EXPECT_EQ(HidFindDevice(c.start, &record) != HidInvalidHandle, c.found);
        EXPECT_EQ(HidIsOpen(&record), c.found);
        EXPECT_EQ(Enumerations() - before, c.enumerations);
        HidCloseDevice(&record);
    }
}

}  // namespace
