// A second program on the board for the one-program-per-board tests. Run with
// the HID library that lists the board at a device node, it puts a board in
// its own emulator (so it finds the same path as the test) and opens it:
//   board_lock_helper open  searches twice; ends with 0 when the first search
//                           opened the board, 1 when it did not
//   board_lock_helper hold  opens the board, prints "open" or "absent", waits
//                           for the end of its standard input and ends without
//                           closing the board, as a crashed program would
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Hiddevice.h"
#include "QboxEmulator.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HidLoadLibrary();  // the program binds it at start-up through the shared driver
    qboxemu_reset();
    qboxemu_insert_board(0);
    HidDevice record;
    const bool opened = HidOpenDevice(&record) != HidInvalidHandle;
    if (std::strcmp(argv[1], "open") == 0) {
        HidCloseDevice(&record);
        HidDevice again;
        HidOpenDevice(&again);
        HidCloseDevice(&again);
        return opened ? 0 : 1;
    }
    if (std::strcmp(argv[1], "hold") == 0) {
        std::printf("%s\n", opened ? "open" : "absent");
        std::fflush(stdout);
        char buffer[64];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        _exit(0);
    }
    return 2;
}
