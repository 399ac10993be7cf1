#include "Samplelog.h"

#include <QCheckBox>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CodePage.h"
#include "SpinEdit.h"
#include "Timewrapper.h"

namespace kits {

// ---- counter registry -------------------------------------------------------

namespace {

// Every counter pair alive, in construction order. Built on first use, so the
// static counters of the panel classes can register during static
// initialisation; it outlives them.
std::vector<SampleLogCounters*>& Registry() {
    static std::vector<SampleLogCounters*> registry;
    return registry;
}

}  // namespace

SampleLogCounters::SampleLogCounters(const char* owner) : FOwner(owner ? owner : "") {
    Registry().push_back(this);
}

SampleLogCounters::~SampleLogCounters() {
    std::vector<SampleLogCounters*>& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void SampleLogCounters::ResetAllForTesting() {
    for (SampleLogCounters* counters : Registry()) {
        counters->LogLineCount = -1;
        counters->SampleCount = 0;
    }
}

void SampleLogCounters::ForEach(const std::function<void(SampleLogCounters&)>& visit) {
    for (SampleLogCounters* counters : Registry()) visit(*counters);
}

// ---- opening a log file -------------------------------------------------------

namespace {

// The longest line a 255-byte line buffer holds, its terminating zero aside.
constexpr int MaxCountedLineLength = 254;

long g_testUser = -1;

uid_t ProgramUser() { return g_testUser >= 0 ? static_cast<uid_t>(g_testUser) : ::geteuid(); }

QString Reason(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("disk full");
    case EDQUOT:
        return QStringLiteral("disk quota exceeded");
    case EFBIG:
        return QStringLiteral("file too large");
    case EACCES:
    case EPERM:
        return QStringLiteral("no permission");
    case EROFS:
        return QStringLiteral("read-only file system");
    case EISDIR:
    case ENXIO:
        return QStringLiteral("not a regular file");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("no such folder");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

enum class Use { Read, Append };

// Opens the log file for one use without blocking, as described in the
// header; -1 when it cannot be opened, with the reason in *problem (empty for
// a file that does not exist, when reading).
int OpenLogFile(const char* fileName, Use use, QString* problem) {
    const int access = use == Use::Append ? O_WRONLY | O_APPEND : O_RDONLY;
    const int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A name that changes between the look and the open is looked at again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat entry = {};
        if (::lstat(fileName, &entry) != 0) {
            if (errno != ENOENT || use == Use::Read) {
                if (errno != ENOENT) *problem = Reason(errno);
                return -1;
            }
            // Missing: created here, and only here, refusing whatever appeared
            // under the name meanwhile.
            const int fd = ::open(fileName, access | always | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            if (fd >= 0) return fd;
            if (errno == EEXIST) continue;
            *problem = Reason(errno);
            return -1;
        }
        int flags = access | always;
        if (S_ISLNK(entry.st_mode)) {
            if (entry.st_uid != ProgramUser()) {
                *problem = QStringLiteral("a link of another user");
                return -1;
            }
        } else if (S_ISREG(entry.st_mode)) {
            flags |= O_NOFOLLOW;
        } else {
            *problem = QStringLiteral("not a regular file");
            return -1;
        }
        const int fd = ::open(fileName, flags);
        if (fd < 0) {
            const int error = errno;
            if (S_ISLNK(entry.st_mode) && error == ENOENT) {
                *problem = QStringLiteral("a link to no file");
                return -1;
            }
            if (error == ELOOP || error == ENOENT) continue;  // replaced meanwhile
            *problem = Reason(error);
            return -1;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            *problem = QStringLiteral("not a regular file");
            return -1;
        }
        return fd;
    }
    *problem = QStringLiteral("the name keeps changing");
    return -1;
}

}  // namespace

void SetLogUserForTesting(long uid) { g_testUser = uid; }

// ---- counting ---------------------------------------------------------------

std::int32_t CountLogLines(const char* fileName) {
    if (!fileName) return 0;
    QString problem;
    const int fd = OpenLogFile(fileName, Use::Read, &problem);
    if (fd < 0) return 0;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return 0;
    }
    // The file is read as text: CR LF ends a line like LF, and a CR that is
    // not followed by LF is an ordinary character.
    std::int32_t lines = 0;
    int length = 0;
    bool pendingCr = false;
    bool tooLong = false;
    const auto addCharacter = [&length, &tooLong] {
        if (length == MaxCountedLineLength) {
            tooLong = true;
            return false;
        }
        ++length;
        return true;
    };
    int c;
    while (!tooLong && (c = std::fgetc(file)) != EOF) {
        if (pendingCr) {
            pendingCr = false;
            if (c == '\n') {
                ++lines;
                length = 0;
                continue;
            }
            if (!addCharacter()) break;
        }
        if (c == '\r') {
            pendingCr = true;
        } else if (c == '\n') {
            ++lines;
            length = 0;
        } else if (!addCharacter()) {
            break;
        }
    }
    if (!tooLong) {
        // A last line without a line end counts when it holds a character.
        if (pendingCr) addCharacter();
        if (!tooLong && length > 0) ++lines;
    }
    std::fclose(file);
    return lines;
}

// ---- appending --------------------------------------------------------------

LogWrite AppendLogLine(const char* fileName, const QString& date, const QString& time,
                       const QStringList& values) {
    LogWrite result;
    if (!fileName) {
        result.Problem = QStringLiteral("no file name");
        return result;
    }
    QString line = date + QLatin1Char(',') + time;
    for (const QString& value : values) line += QLatin1Char(',') + value;
    const std::optional<QByteArray> encoded = platform::ToWindows1252(line);
    if (!encoded) {
        result.Problem = platform::NameOfCharacter(*platform::FirstOutsideWindows1252(line)) +
                         QStringLiteral(" is not in the Windows-1252 code page");
        return result;
    }
    const QByteArray bytes = *encoded + "\r\n";

    const int fd = OpenLogFile(fileName, Use::Append, &result.Problem);
    if (fd < 0) return result;
    struct stat before = {};
    if (::fstat(fd, &before) != 0) {
        result.Problem = Reason(errno);
        ::close(fd);
        return result;
    }
    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += n;
    }
    if (written < bytes.size()) {
        // Part of the line may stand in the file: cut it back to its length
        // before the line, so the next line does not glue onto a fragment.
        if (written > 0 && ::ftruncate(fd, before.st_size) != 0) {
            // Nothing more can be done; the reason below still tells.
        }
        ::close(fd);
        result.Problem = Reason(error);
        return result;
    }
    if (::close(fd) != 0) {
        result.Problem = Reason(errno);
        return result;
    }
    result.Written = true;
    return result;
}

std::int64_t LogIntervalOf(int spinValue) {
    // 0 would leave no multiple to log at; it logs every sample, as 1 does.
    const std::int64_t interval = std::llabs(static_cast<long long>(spinValue));
    return interval == 0 ? 1 : interval;
}

LogStep SampleLog(SampleLogCounters& counters, const char* fileName, const QCheckBox* logToFile,
                  const platform::CSpinEdit* logInterval, const QStringList& values) {
    LogStep step;
    if (counters.LogLineCount < 0) counters.LogLineCount = CountLogLines(fileName);
    if (counters.LogLineCount < MaxLogLines && logToFile && logToFile->isChecked() && logInterval &&
        counters.SampleCount % LogIntervalOf(logInterval->Value()) == 0) {
        TimeWrapper now = TimeWrapper::Now();
        step.Attempted = true;
        step.Write = AppendLogLine(fileName, QString::fromStdString(now.DateString()),
                                   QString::fromStdString(now.TimeString()), values);
        ++counters.LogLineCount;  // a line that could not be written counts too
    }
    ++counters.SampleCount;
    return step;
}

}  // namespace kits
