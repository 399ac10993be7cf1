// One program per board. Run with the HID library that lists the emulated
// board at a node (a file the suite makes, as hidraw lists a real board at
// its device node); a helper program (board_lock_helper) is the second
// program on that board, run as another user of the machine where the test
// may do so.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Hiddevice.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"

extern char** environ;

namespace {

// The user a second program runs as to be another user of the machine.
constexpr uid_t OtherUser = 65534;  // nobody

std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

namespace fs = std::filesystem;

// The file the code at `symbol` was loaded from.
fs::path FileOf(const void* symbol) {
    Dl_info info{};
    return dladdr(symbol, &info) != 0 && info.dli_fname ? fs::path(info.dli_fname) : fs::path();
}

// Another user may not reach the build folder (a checkout closed to others),
// so that user's helper runs from copies of the helper and of the two
// libraries it loads (the emulator and the HID library), in a folder of /tmp
// that every user can read, with an environment that names the copies.
class OtherUserCopy {
public:
    OtherUserCopy() {
        char folder[] = "/tmp/qbox-lock-helper-XXXXXX";
        if (!mkdtemp(folder) || chmod(folder, 0755) != 0) return;
        Folder = folder;
        const char* hidLibrary = std::getenv("QBOX_HID_LIBRARY");
        Program = Put(QBOX_LOCK_HELPER, "board_lock_helper");
        // The helper asks for the emulator by its name, libqboxemu.so.
        Put(FileOf(reinterpret_cast<const void*>(&qboxemu_reset)), "libqboxemu.so");
        const std::string hidCopy = Put(hidLibrary ? hidLibrary : "", "hid.so");
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.rfind("QBOX_HID_LIBRARY=", 0) != 0 && text.rfind("LD_LIBRARY_PATH=", 0) != 0)
                Environment.push_back(text);
        }
        Environment.push_back("QBOX_HID_LIBRARY=" + hidCopy);
        Environment.push_back("LD_LIBRARY_PATH=" + Folder.string());
    }
    OtherUserCopy(const OtherUserCopy&) = delete;
    OtherUserCopy& operator=(const OtherUserCopy&) = delete;
    ~OtherUserCopy() {
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }

    fs::path Folder;
    std::string Program;
    std::vector<std::string> Environment;  // environ's entries, the two variables replaced

private:
    // A copy that every user may read and run.
    std::string Put(const fs::path& from, const std::string& name) const {
        const fs::path to = Folder / name;
        std::error_code failed;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, failed);
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec, failed);
        return to.string();
    }
};

// Made once, when a helper first runs as another user; removed at exit.
const OtherUserCopy& OtherUserFiles() {
    static const OtherUserCopy copy;
    return copy;
}

// The exit code of a helper that could not be started.
constexpr int NotStarted = 127;

// The second program, started with pipes on its standard streams, as this
// user or as `user`.
class Helper {
public:
    explicit Helper(const char* mode, uid_t user = geteuid()) {
        int in[2], out[2], err[2];
        // Close-on-exec: the helper keeps only the ends it gets as 0, 1 and 2.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        const bool otherUser = user != geteuid();
        const char* program = QBOX_LOCK_HELPER;
        std::vector<char*> environment;
        if (otherUser) {
            const OtherUserCopy& copy = OtherUserFiles();
            program = copy.Program.c_str();
            for (const std::string& entry : copy.Environment) environment.push_back(const_cast<char*>(entry.c_str()));
            environment.push_back(nullptr);
        }
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(mode), nullptr};
        Pid = fork();
        if (Pid == 0) {
            if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
            if (otherUser && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(126);
            execve(program, argv, otherUser ? environment.data() : environ);
            _exit(NotStarted);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        In = in[1];
        Out = out[0];
        Err = err[0];
    }
    ~Helper() { Finish(); }

    // The helper's first line of output.
    std::string Line() {
        std::string line;
        char c;
        while (read(Out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Ends its input, waits for it, and gives its exit code (-1: it did not run or end normally).
    int Finish() {
        if (Pid <= 0) return -1;
        close(In);
        ReadAll(Out);
        ErrorText = ReadAll(Err);
        close(Out);
        close(Err);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = 0;
        Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return Code;
    }

    std::string ErrorText;
    int Code = -1;

private:
    pid_t Pid = -1;
    int In = -1, Out = -1, Err = -1;
};

// The second program searches for the board: 0 when it opened it, 1 when not.
int SecondProgramOpens(std::string* said = nullptr, uid_t user = geteuid()) {
    Helper helper("open", user);
    const int code = helper.Finish();
    if (said) *said = helper.ErrorText;
    return code;
}

class BoardLockTest : public ::testing::Test {
protected:
    // The board's node for this test program, readable by every user, as a
    // hidraw node is by those a udev rule lets in.
    static void SetUpTestSuite() {
        char node[] = "/tmp/qbox-board-node-XXXXXX";
        const int fd = mkstemp(node);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fchmod(fd, 0644), 0);
        close(fd);
        BoardNode = node;
        setenv("QBOX_BOARD_NODE", node, 1);
    }
    static void TearDownTestSuite() { unlink(BoardNode.c_str()); }
    void SetUp() override {
        I2CDriver::CloseDriver();
        qboxemu_reset();
        qboxemu_insert_board(0);
    }
    void TearDown() override {
        HidCloseDevice(&Record);
        I2CDriver::CloseDriver();
    }

    static inline std::string BoardNode;
    HidDevice Record;
};

TEST_F(BoardLockTest, SecondProgramSeesNoBoardAndSaysWhyOnce) {
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    ASSERT_EQ(Record.DetailData->DevicePath, BoardNode);

    std::string said;
    EXPECT_EQ(SecondProgramOpens(&said), 1);
    EXPECT_EQ(Occurrences(said, "in use by another program"), 1u) << said;  // two searches, one line
    EXPECT_NE(said.find(BoardNode), std::string::npos) << said;
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);  // the first program's board still answers
    EXPECT_EQ(Record.UnansweredReads, 0u);

    HidCloseDevice(&Record);
    EXPECT_EQ(SecondProgramOpens(&said), 0);
    EXPECT_EQ(said, "");
}

TEST_F(BoardLockTest, HandlesOfOneProgramShareTheLockUntilTheLastCloses) {
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());  // the shared driver beside a panel's own record
    HidCloseDevice(&Record);
    EXPECT_EQ(SecondProgramOpens(), 1);
    I2CDriver::CloseDriver();
    EXPECT_EQ(SecondProgramOpens(), 0);
}

TEST_F(BoardLockTest, LockEndsWithTheProgramThatHeldItAndTheBoardIsFoundThen) {
    Helper holder("hold");
    ASSERT_EQ(holder.Line(), "open");

    testing::internal::CaptureStderr();
    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_FALSE(I2CDriver::GetDriver()->IsOpen());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(said, "in use by another program"), 1u) << said;
    EXPECT_EQ(said.find("udev"), std::string::npos) << said;  // not an access problem

    EXPECT_EQ(holder.Finish(), 0);  // ended without closing the board
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_EQ(HidReadBit(&Record, 1, 0), 1);
}

// The lock is the node's own: any descriptor of the node, whoever opened it,
// meets it, and a lock that another program holds on the node keeps the board
// from this one.
TEST_F(BoardLockTest, LockIsTakenOnTheBoardsNodeItself) {
    const int other = open(BoardNode.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    HidCloseDevice(&Record);

    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("in use by another program"), std::string::npos) << said;
    close(other);  // drops that lock
    EXPECT_NE(HidOpenDevice(&Record), HidInvalidHandle);
}

// Two users of the machine: the board that one user's program holds is in
// use for the other's, both ways.
TEST_F(BoardLockTest, ProgramOfAnotherUserSeesTheBoardInUse) {
    if (geteuid() != 0) GTEST_SKIP() << "a second user's program needs the test to run as root (it runs it as nobody)";
    {
        Helper holder("hold", OtherUser);
        const std::string line = holder.Line();
        // A /tmp mounted without execution: the second user cannot run anything there.
        if (line.empty() && holder.Finish() == NotStarted)
            GTEST_SKIP() << "user " << OtherUser << " cannot run the helper from " << OtherUserFiles().Folder;
        ASSERT_EQ(line, "open") << "the helper could not run as user " << OtherUser << ": " << holder.ErrorText;
        testing::internal::CaptureStderr();
        EXPECT_EQ(HidOpenDevice(&Record), HidInvalidHandle);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("in use by another program"), std::string::npos) << said;
        EXPECT_EQ(holder.Finish(), 0);
    }
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    std::string said;
    EXPECT_EQ(SecondProgramOpens(&said, OtherUser), 1);
    EXPECT_NE(said.find("in use by another program"), std::string::npos) << said;
    HidCloseDevice(&Record);
    EXPECT_EQ(SecondProgramOpens(&said, OtherUser), 0);
}

}  // namespace
