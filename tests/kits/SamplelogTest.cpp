// The sample log step on its own: counting an existing file, the interval,
// the line limit and files that cannot be written.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Clock.h"
#include "KitsTestSupport.h"
#include "Samplelog.h"
#include "SpinEdit.h"

namespace {

constexpr const char* LogName = "QBOX_Test.txt";

class SampleLogTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        FInterval.SetMinValue(1);
        FInterval.SetMaxValue(300);
        FInterval.SetValue(1);
        FLogToFile.setChecked(true);
    }

    // One sampled tick whose single value names the sample.
    void Tick(const QString& value) {
        kits::SampleLog(FCounters, LogName, &FLogToFile, &FInterval, {value});
    }

    static QList<QByteArray> Lines(const char* name) {
        QList<QByteArray> lines = ReadFile(name).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    // The values (after date and time) of every line of the log.
    static QStringList LoggedValues() {
        QStringList values;
        for (const QByteArray& line : Lines(LogName)) {
            const QList<QByteArray> fields = line.chopped(1).split(',');  // CR dropped
            values << QString::fromLatin1(fields.mid(2).join(','));
        }
        return values;
    }

    kits::SampleLogCounters FCounters;
    QCheckBox FLogToFile;
    platform::CSpinEdit FInterval;
};

struct CountCase {
    const char* Name;
    QByteArray Content;
    int Lines;
};

TEST_F(SampleLogTest, CountsExistingLinesAsA255ByteLineBufferReadsThem) {
    const QByteArray longest(254, 'x');
    const QByteArray tooLong(255, 'y');
    const CountCase cases[] = {
        {"empty file", "", 0},
        {"two lines", "a,b\r\nc,d\r\n", 2},
        {"last line without line end", "a\r\nb", 2},
        {"empty lines count", "\r\n\r\n\n", 3},
        {"254 characters count", longest + "\r\n" + "b\r\n", 2},
        {"254 characters at the end count", "a\r\n" + longest, 2},
        {"a longer line ends the count", "a\r\n\r\n" + tooLong + "\r\nb\r\nc\r\n", 2},
        {"a longer line at the start counts nothing", tooLong + "\r\n", 0},
        {"a lone CR is a character", "a\rb\r\n" + QByteArray(254, 'z') + "\r\r\n", 1},
    };
    for (const CountCase& c : cases) {
        WriteFile(LogName, c.Content);
        EXPECT_EQ(kits::CountLogLines(LogName), c.Lines) << c.Name;
    }
    EXPECT_EQ(kits::CountLogLines("missing.txt"), 0);
}

TEST_F(SampleLogTest, FirstTickCountsTheFileEvenWithLoggingOff) {
    WriteFile(LogName, "old 1\r\n\r\nold 3\r\n");
    FLogToFile.setChecked(false);
    Tick("s0");
    EXPECT_EQ(FCounters.LogLineCount, 3);
    EXPECT_EQ(FCounters.SampleCount, 1);
    EXPECT_EQ(Lines(LogName).size(), 3);

    // The file is not counted again: lines added by others stay uncounted.
    WriteFile(LogName, ReadFile(LogName) + "other\r\n");
    FLogToFile.setChecked(true);
    Tick("s1");
    EXPECT_EQ(FCounters.LogLineCount, 4);
    EXPECT_EQ(Lines(LogName).size(), 5);
    EXPECT_EQ(LoggedValues().last(), "s1");
}

struct IntervalCase {
    const char* Text;  // typed into the spin edit
    QStringList Logged;
    int MinValue = 1;  // the spin edit's range starts here
};

TEST_F(SampleLogTest, IntervalCountsSamples) {
    const IntervalCase cases[] = {
        {"1", {"s0", "s1", "s2", "s3", "s4", "s5", "s6"}},
        {"3", {"s0", "s3", "s6"}},
        {"-3", {"s0", "s3", "s6"}},
        // 0 logs every sample, like 1, and does not stop the ticks.
        {"0", {"s0", "s1", "s2", "s3", "s4", "s5", "s6"}},
        // Above the range: an interval of that size.
        {"400", {"s0"}},
        // Not a number: the spin edit's minimum, whatever the range.
        {"abc", {"s0", "s1", "s2", "s3", "s4", "s5", "s6"}},
        {"abc", {"s0", "s2", "s4", "s6"}, 2},
        // A typed value below the range is not raised to it (no focus lost).
        {"1", {"s0", "s1", "s2", "s3", "s4", "s5", "s6"}, 6},
    };
    for (const IntervalCase& c : cases) {
        QFile::remove(LogName);
        FCounters.LogLineCount = -1;
        FCounters.SampleCount = 0;
        FInterval.SetMinValue(c.MinValue);
        FInterval.SetText(QString::fromLatin1(c.Text));
        for (int i = 0; i < 7; ++i) Tick(QStringLiteral("s%1").arg(i));
        EXPECT_EQ(LoggedValues(), c.Logged) << "interval " << c.Text << ", minimum " << c.MinValue;
        EXPECT_EQ(FCounters.SampleCount, 7) << "interval " << c.Text << ", minimum " << c.MinValue;
        EXPECT_EQ(FCounters.LogLineCount, c.Logged.size()) << "interval " << c.Text << ", minimum " << c.MinValue;
    }
}

TEST_F(SampleLogTest, StopsAppendingAt10000CountedLines) {
    QByteArray existing;
    for (int i = 0; i < 9998; ++i) existing += "01/01/2004,00:00:00,1.00\xB0" "C\r\n";
    WriteFile(LogName, existing);
    Tick("s0");
    Tick("s1");
    Tick("s2");
    EXPECT_EQ(Lines(LogName).size(), 10000);
    EXPECT_EQ(LoggedValues().mid(9998), QStringList({"s0", "s1"}));
    EXPECT_EQ(FCounters.LogLineCount, 10000);
    EXPECT_EQ(FCounters.SampleCount, 3);
}

TEST_F(SampleLogTest, LineThatCannotBeWrittenIsLostQuietlyAndCounted) {
    ASSERT_TRUE(QDir().mkdir(QString::fromLatin1(LogName)));  // a directory of that name
    Tick("s0");
    Tick("s1");
    EXPECT_EQ(FCounters.LogLineCount, 2);
    EXPECT_EQ(FCounters.SampleCount, 2);
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(SampleLogTest, DeletedFileIsCreatedAgainAndTheCountGoesOn) {
    Tick("s0");
    ASSERT_TRUE(QFile::remove(LogName));
    Tick("s1");
    EXPECT_EQ(LoggedValues(), QStringList({"s1"}));
    EXPECT_EQ(FCounters.LogLineCount, 2);
}

TEST_F(SampleLogTest, LineIsDateTimeAndValuesInLatin1EndingCrLf) {
    // 02/01/2004 14:03:05 UTC (the tests run in UTC).
    platform::clock::FreezeForTesting(1075644185000LL);
    kits::SampleLog(FCounters, LogName, &FLogToFile, &FInterval,
                    {QStringLiteral(u"25.50°C"), QStringLiteral("N/A")});
    EXPECT_EQ(ReadFile(LogName), QByteArray("02/01/2004,14:03:05,25.50\xB0" "C,N/A\r\n"));
}

// Names that are not a plain file of the user: the line is lost quietly and
// counted, nothing is created or written elsewhere, and nothing blocks (a
// FIFO without a reader would block an ordinary open for good).
TEST_F(SampleLogTest, NameThatIsNoPlainFileOfTheUserIsNeitherOpenedNorWritten) {
    WriteFile("target.txt", "kept\r\n");
    const struct {
        const char* Name;
        void (*Make)();
        const char* Problem;
    } cases[] = {
        {"FIFO", [] { ASSERT_EQ(::mkfifo(LogName, 0600), 0); }, "not a regular file"},
        {"folder", [] { ASSERT_TRUE(QDir().mkdir(QString::fromLatin1(LogName))); }, "not a regular file"},
        {"dangling link", [] { ASSERT_EQ(::symlink("missing.txt", LogName), 0); }, "a link to no file"},
        {"link to a FIFO",
         [] {
             ASSERT_EQ(::mkfifo("fifo", 0600), 0);
             ASSERT_EQ(::symlink("fifo", LogName), 0);
         },
         "not a regular file"},
        {"link of another user",
         [] {
             ASSERT_EQ(::symlink("target.txt", LogName), 0);
             if (::geteuid() == 0)
                 ASSERT_EQ(::lchown(LogName, 65534, 65534), 0);  // nobody's link
             else
                 kits::SetLogUserForTesting(static_cast<long>(::geteuid()) + 1);  // the program runs as another
         },
         "a link of another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        EXPECT_EQ(kits::CountLogLines(LogName), 0);
        const kits::LogWrite write = kits::AppendLogLine(LogName, "d", "t", {"v"});
        EXPECT_FALSE(write.Written);
        EXPECT_EQ(write.Problem, QString::fromLatin1(c.Problem));
        FCounters.LogLineCount = -1;
        FCounters.SampleCount = 0;
        Tick("s0");
        Tick("s1");
        EXPECT_EQ(FCounters.LogLineCount, 2);
        EXPECT_EQ(ReadFile("target.txt"), "kept\r\n");
        EXPECT_FALSE(QFile::exists("missing.txt"));
        kits::SetLogUserForTesting(-1);
        ::unlink(LogName);
        ::rmdir(LogName);
        ::unlink("fifo");
    }
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(SampleLogTest, OwnLinkToAPlainFileIsFollowed) {
    WriteFile("target.txt", "old\r\n");
    ASSERT_EQ(::symlink("target.txt", LogName), 0);
    Tick("s0");
    EXPECT_EQ(FCounters.LogLineCount, 2);
    QFileInfo link(QString::fromLatin1(LogName));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(Lines("target.txt").size(), 2);
    EXPECT_TRUE(Lines("target.txt")[1].endsWith(",s0\r"));
}

// A write that fails part-way (here the file-size limit, as a full disk
// would) leaves the file as it was before the line; the next line that fits
// follows the old content directly. The limit's signal is ignored here, as
// the program's start-up arranges; that the real program lives through it
// with the signal's default handling inherited is the file-size smoke run's
// check (tests/shell/filesize.sh).
TEST_F(SampleLogTest, FailedWriteLeavesNoPartOfTheLine) {
    WriteFile(LogName, "01/01/2004,00:00:00,old\r\n");
    const qint64 before = QFileInfo(QString::fromLatin1(LogName)).size();

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(before + 7);  // room for 7 bytes of the line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const kits::LogWrite write = kits::AppendLogLine(LogName, "02/01/2004", "14:03:05", {"s0"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(write.Written);
    EXPECT_EQ(write.Problem, "file too large");
    EXPECT_EQ(ReadFile(LogName), "01/01/2004,00:00:00,old\r\n");
    EXPECT_TRUE(kits::AppendLogLine(LogName, "02/01/2004", "14:03:05", {"s1"}).Written);
    EXPECT_EQ(ReadFile(LogName), "01/01/2004,00:00:00,old\r\n02/01/2004,14:03:05,s1\r\n");
}

// A line with a character the code page cannot hold is not written at all
// (no stand-in "?"), the character named as the reason.
TEST_F(SampleLogTest, LineOutsideTheCodePageIsNotWrittenAndTheCharacterNamed) {
    WriteFile(LogName, "01/01/2004,00:00:00,old\r\n");
    const QByteArray before = ReadFile(LogName);
    const kits::LogWrite write = kits::AppendLogLine(LogName, "02/01/2004", "14:03:06", {QStringLiteral(u"5€ 中")});
    EXPECT_FALSE(write.Written);
    EXPECT_EQ(write.Problem, QStringLiteral(u"\"中\" (U+4E2D) is not in the Windows-1252 code page"));
    EXPECT_EQ(ReadFile(LogName), before);
}

}  // namespace
