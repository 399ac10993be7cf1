#include "Samplelog.h"

#include <QCheckBox>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "Latin1.h"
#include "SpinEdit.h"
#include "Timewrapper.h"

namespace kits {

namespace {

// The longest line a 255-byte line buffer holds, its terminating zero aside.
constexpr int MaxCountedLineLength = 254;

}  // namespace

std::int32_t CountLogLines(const char* fileName) {
    if (!fileName) return 0;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return 0;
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

bool AppendLogLine(const char* fileName, const QString& date, const QString& time,
                   const QStringList& values) {
    if (!fileName) return false;
    QString line = date + QLatin1Char(',') + time;
    for (const QString& value : values) line += QLatin1Char(',') + value;
    QByteArray bytes = platform::ToLatin1(line);
    bytes += "\r\n";

    QFile file(QString::fromLocal8Bit(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written;
}

std::int64_t LogIntervalOf(int spinValue) {
    // 0 would leave no multiple to log at; it logs every sample, as 1 does.
    const std::int64_t interval = std::llabs(static_cast<long long>(spinValue));
    return interval == 0 ? 1 : interval;
}

void SampleLog(SampleLogCounters& counters, const char* fileName, const QCheckBox* logToFile,
               const platform::CSpinEdit* logInterval, const QStringList& values) {
    if (counters.LogLineCount < 0) counters.LogLineCount = CountLogLines(fileName);
    if (counters.LogLineCount < MaxLogLines && logToFile && logToFile->isChecked() && logInterval &&
        counters.SampleCount % LogIntervalOf(logInterval->Value()) == 0) {
        TimeWrapper now = TimeWrapper::Now();
        AppendLogLine(fileName, QString::fromStdString(now.DateString()),
                      QString::fromStdString(now.TimeString()), values);
        ++counters.LogLineCount;  // a line that could not be written counts too
    }
    ++counters.SampleCount;
}

}  // namespace kits
