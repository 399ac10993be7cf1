#include "BoardLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace platform::hid {

namespace {

struct Held {
    int Fd = -1;
    int Count = 0;
};

// Locks this program holds, by path. Never destroyed, so that handles closed
// during static destruction still find it.
std::map<std::string, Held>& HeldLocks() {
    static auto* held = new std::map<std::string, Held>;
    return *held;
}

void SetWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
}

}  // namespace

LockResult AcquireBoardLock(const std::string& path, std::string* why) {
    std::map<std::string, Held>& held = HeldLocks();
    const auto it = held.find(path);
    if (it != held.end()) {
        ++it->second.Count;
        return LockResult::Taken;
    }
    // Read-only is enough for a lock; close-on-exec keeps it from the
    // programs this one starts.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        SetWhy(why, std::strerror(errno));
        return LockResult::NoNode;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return LockResult::InUse;
        SetWhy(why, std::strerror(error));
        return LockResult::Unavailable;
    }
    held[path] = Held{fd, 1};
    return LockResult::Taken;
}

void ReleaseBoardLock(const std::string& path) {
    std::map<std::string, Held>& held = HeldLocks();
    const auto it = held.find(path);
    // Releasing a path that is not held does nothing.
    if (it == held.end()) return;
    if (--it->second.Count > 0) return;
    // The file itself stays in the folder. Removing it could let one program lock the old file and
    // another a new one of the same name.
    close(it->second.Fd);  // drops the lock
    held.erase(it);
}

}  // namespace platform::hid
