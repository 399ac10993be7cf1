// The sample log of the logging kit panels: one text file per kit in the
// current directory, one line per logged sample (date, time and the texts the
// panel shows, comma-separated, Latin-1, CR LF), at most 10000 lines per panel
// class and run of the program.
#pragma once

#include <QStringList>
#include <cstdint>

class QCheckBox;

namespace platform {
class CSpinEdit;
}

namespace kits {

// The two counters of one logging panel class. Every logging panel class owns
// one static instance, shared by all its instances for the whole run.
struct SampleLogCounters {
    // -1 until the class has counted its file at its first running sample;
    // then the lines found plus the lines appended since.
    std::int32_t LogLineCount = -1;
    // Running samples taken by panels of the class.
    std::int32_t SampleCount = 0;

    // Back to the start of a run of the program.
    void ResetForTesting() {
        LogLineCount = -1;
        SampleCount = 0;
    }
};

inline constexpr std::int32_t MaxLogLines = 10000;

// Lines of an existing log file, counted as a 255-byte line buffer reads them:
// a line of up to 254 characters (its line end not included) counts, empty
// lines count, and a longer line ends the count without being counted. A file
// that does not exist or cannot be read counts 0.
std::int32_t CountLogLines(const char* fileName);

// Appends one line (date, time, the values, CR LF) to the file, creating it
// when needed; the file is opened, written, flushed and closed. Returns false
// when the file could not be opened or written.
bool AppendLogLine(const char* fileName, const QString& date, const QString& time,
                   const QStringList& values);

// The interval the log check box's spin edit asks for, as a divisor: negative
// values count as their absolute value, and 0 (which the spin edit accepts
// while it has the focus) logs every sample, like 1.
std::int64_t LogIntervalOf(int spinValue);

// The logging step of one sampled tick: counts the file at the class's first
// running sample, appends a line when fewer than MaxLogLines lines are counted,
// logging is switched on and the sample count is a multiple of the interval
// (the spin edit is read only when the first two hold), then counts the sample.
// A line that cannot be written is lost without a message and still counted.
void SampleLog(SampleLogCounters& counters, const char* fileName, const QCheckBox* logToFile,
               const platform::CSpinEdit* logInterval, const QStringList& values);

}  // namespace kits
