// One program at a time holds a board: an exclusive advisory lock (flock) on
// the board's device node itself (its hidraw node), taken on a descriptor of
// the node opened beside the HID library's handle. The lock belongs to the
// node, so it holds for every program of every user of the machine. Within
// the program it is counted: the handles of one program share it, and it is
// released when the last of them closes, or when the program ends (the
// kernel drops it with the descriptor, also after a crash).
#pragma once

#include <string>

namespace platform::hid {

enum class LockResult {
    Taken,        // the program holds the lock (now or already)
    InUse,        // another program holds it
    NoNode,       // the node cannot be opened; the reason is in `why`
    Unavailable,  // the node opened but could not be locked; the reason is in `why`
};

// Takes the lock of the node at `path` (once more when the program holds it already).
LockResult AcquireBoardLock(const std::string& path, std::string* why = nullptr);
// Gives back one acquisition; the last one releases the lock.
void ReleaseBoardLock(const std::string& path);

}  // namespace platform::hid
