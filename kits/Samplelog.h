// The sample log of the logging kit panels: one text file per kit in the
// current directory, one line per logged sample (date, time and the texts the
// panel shows, comma-separated, Windows-1252, CR LF), at most 10000 lines per panel
// class and run of the program.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QCheckBox;

namespace platform {
class CSpinEdit;
}

namespace kits {

// The two counters of one logging panel class. Every logging panel class owns
// one static instance, shared by all its instances for the whole run; each
// instance is listed in one registry, so tests can put all of them back to
// the start of a run at once.
class SampleLogCounters {
public:
    // `owner` names the panel class, for test messages.
    explicit SampleLogCounters(const char* owner = "");
    ~SampleLogCounters();
    SampleLogCounters(const SampleLogCounters&) = delete;
    SampleLogCounters& operator=(const SampleLogCounters&) = delete;

    // -1 until the class has counted its file at its first running sample;
    // then the lines found plus the lines appended since.
    std::int32_t LogLineCount = -1;
    // Running samples taken by panels of the class.
    std::int32_t SampleCount = 0;

    const char* Owner() const { return FOwner; }

    // Every counter pair of the program back to the start of a run.
    static void ResetAllForTesting();
    // Calls `visit` for every counter pair of the program.
    static void ForEach(const std::function<void(SampleLogCounters&)>& visit);

private:
    const char* FOwner;
};

inline constexpr std::int32_t MaxLogLines = 10000;

// Log files are opened without ever blocking, and only as regular files: a
// FIFO, device or folder of that name counts as a file that cannot be opened.
// A symbolic link is followed only when it belongs to the user the program
// runs as (the rule the kernel applies in sticky folders), and never to create
// its target.
//
// Tests: pretend the program runs as user `uid` for that rule; -1 goes back
// to the real effective user.
void SetLogUserForTesting(long uid);

// Lines of an existing log file, counted as a 255-byte line buffer reads them:
// a line of up to 254 characters (its line end not included) counts, empty
// lines count, and a longer line ends the count without being counted. A file
// that does not exist or cannot be opened counts 0.
std::int32_t CountLogLines(const char* fileName);

// The result of appending one line: empty Problem when the line was written
// whole, else a short reason ("disk full", "not a regular file", ...).
struct LogWrite {
    bool Written = false;
    QString Problem;
};

// Appends one line (date, time, the values, CR LF) to the file, creating it
// when needed; the file is opened, written and closed. The line is written
// whole or not at all.
LogWrite AppendLogLine(const char* fileName, const QString& date, const QString& time,
                       const QStringList& values);

// The interval the log check box's spin edit asks for, as a divisor: negative
// values count as their absolute value, and 0 (which the spin edit accepts
// while it has the focus) logs every sample, like 1.
std::int64_t LogIntervalOf(int spinValue);

// What one logging step did.
struct LogStep {
    bool Attempted = false;  // a line was due and was appended or lost
    LogWrite Write;          // its result, when attempted
};

// The logging step of one sampled tick: counts the file at the class's first
// running sample, appends a line when fewer than MaxLogLines lines are counted,
// logging is switched on and the sample count is a multiple of the interval
// (the spin edit is read only when the first two hold), then counts the sample.
// A line that cannot be written is lost and still counted.
LogStep SampleLog(SampleLogCounters& counters, const char* fileName, const QCheckBox* logToFile,
                  const platform::CSpinEdit* logInterval, const QStringList& values);

}  // namespace kits
