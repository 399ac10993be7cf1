// One program at a time holds a board: an advisory lock (flock) on a lock
// file named after the board's device path (its hidraw node; HidSystem's
// exclusive open takes it), in the user's runtime folder
// ($XDG_RUNTIME_DIR), else in a folder of the user's own under /tmp. Within
// the program the lock is counted: the handles of one program share it, and
// it is released when the last of them closes, or when the program ends
// (the kernel drops it with the file, also after a crash).
#pragma once

#include <string>

namespace platform::hid {

enum class LockResult {
    Taken,        // the program holds the lock (now or already)
    InUse,        // another program holds it
    Unavailable,  // no lock file could be made safely; the reason is in `why`
};

// Takes the lock for `path` (once more when the program holds it already).
LockResult AcquireBoardLock(const std::string& path, std::string* why = nullptr);
// Gives back one acquisition; the last one releases the lock.
void ReleaseBoardLock(const std::string& path);

// The lock file's name for `path`: no folder separator, at most 255 bytes.
std::string BoardLockFileName(const std::string& path);
// The folder for lock files, created when missing; "" when there is no safe one.
std::string BoardLockFolder(std::string* why = nullptr);

}  // namespace platform::hid
