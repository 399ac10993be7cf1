/*
 * Gives a program exclusive use of a device path through a non-blocking flock, counted per path
 * inside the process. Acquiring first looks in the table of held locks; a path not found there
 * leads to choosing a private folder, opening the lock file and locking it. The open descriptor is
 * the lock, so it stays in the table until the count falls to zero.
 */
#include "BoardLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// A folder that only this user can write to: a directory (not a link),
// owned by the user, with no access for group or others.
bool IsPrivateFolder(const std::string& folder, std::string* why) {
    // lstat looks at a link itself instead of its target, so a link to a suitable directory is
    // refused as well.
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) {
        SetWhy(why, folder + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        SetWhy(why, folder + " is not a folder of the user's own, closed to others");
        return false;
    }
    return true;
}

}  // namespace

// Bytes other than ASCII letters, digits, '-' and '_' become '%' and two hex digits, so
// "/dev/hidraw0" gives "qbox-kits-%2Fdev%2Fhidraw0.lock". Since '%' is itself escaped, two
// different paths cannot share an escaped name.
std::string BoardLockFileName(const std::string& path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string name = "qbox-kits-";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (plain) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += Hex[c >> 4];
            name += Hex[c & 15];
        }
    }
    name += ".lock";
    if (name.size() <= 255) return name;
    // Too long for a file name: a hash of the path instead (64-bit FNV-1a).
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("qbox-kits-hash-") + text + ".lock";
}

std::string BoardLockFolder(std::string* why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string runtimeWhy;
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, &runtimeWhy)) return runtime;
    // No usable runtime folder: one of the user's own under /tmp.
    const std::string folder = "/tmp/qbox-kits-" + std::to_string(geteuid());
    // An existing entry of that name is accepted here, because the check below decides whether it
    // is a private folder.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetWhy(why, folder + ": " + std::strerror(errno));
        return "";
    }
    if (!IsPrivateFolder(folder, why)) return "";
    return folder;
}

LockResult AcquireBoardLock(const std::string& path, std::string* why) {
    std::map<std::string, Held>& held = HeldLocks();
    const auto it = held.find(path);
    // flock belongs to the open file, so opening the file a second time in this process would
    // conflict with its own lock. Later acquisitions therefore just raise the count.
    if (it != held.end()) {
        ++it->second.Count;
        return LockResult::Taken;
    }
    const std::string folder = BoardLockFolder(why);
    if (folder.empty()) return LockResult::Unavailable;
    const std::string file = folder + "/" + BoardLockFileName(path);
    // O_NOFOLLOW refuses a link as the last part of the path, O_NONBLOCK keeps the open from
    // hanging on a FIFO, and O_CLOEXEC stops an executed child program from keeping the lock alive
    // through an inherited descriptor.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        SetWhy(why, file + ": " + std::strerror(errno));
        return LockResult::Unavailable;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetWhy(why, file + " is not a regular file");
        close(fd);
        return LockResult::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so the reason is saved first.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return LockResult::InUse;
        SetWhy(why, file + ": " + std::strerror(error));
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
