// One program per board. Run with the HID library that lists the emulated
// board at a device node (/dev/null), as hidraw lists a real one; a helper
// program (board_lock_helper) is the second program on that board. Every
// test program gets a lock folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BoardLock.h"
#include "Hiddevice.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"

extern char** environ;

namespace {

constexpr const char* BoardNode = "/dev/null";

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

// The second program, started with pipes on its standard streams.
class Helper {
public:
    explicit Helper(const char* mode) {
        int in[2], out[2], err[2];
        // Close-on-exec: the helper keeps only the ends it gets as 0, 1 and 2.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        char* argv[] = {const_cast<char*>(QBOX_LOCK_HELPER), const_cast<char*>(mode), nullptr};
        if (posix_spawn(&Pid, QBOX_LOCK_HELPER, &actions, nullptr, argv, environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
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
int SecondProgramOpens(std::string* said = nullptr) {
    Helper helper("open");
    const int code = helper.Finish();
    if (said) *said = helper.ErrorText;
    return code;
}

class BoardLockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/qbox-lock-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder); }
    void SetUp() override {
        I2CDriver::CloseDriver();
        qboxemu_reset();
        qboxemu_insert_board(0);
    }
    void TearDown() override {
        HidCloseDevice(&Record);
        I2CDriver::CloseDriver();
    }

    static inline std::string Folder;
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

TEST(BoardLockFileName, IsOneFileNameDerivedFromThePath) {
    struct Case {
        std::string path, name;
    };
    const Case cases[] = {
        {"/dev/hidraw3", "qbox-kits-%2Fdev%2Fhidraw3.lock"},
        {"../../x", "qbox-kits-%2E%2E%2F%2E%2E%2Fx.lock"},
        {"a b\n", "qbox-kits-a%20b%0A.lock"},
        {"qboxemu:12", "qbox-kits-qboxemu%3A12.lock"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::hid::BoardLockFileName(c.path), c.name);
    const std::string longName = platform::hid::BoardLockFileName("/dev/" + std::string(300, 'x'));
    EXPECT_LE(longName.size(), 255u);
    EXPECT_EQ(longName.find('/'), std::string::npos);
    EXPECT_NE(longName, platform::hid::BoardLockFileName("/dev/" + std::string(301, 'x')));
}

TEST_F(BoardLockTest, UnsafeLockPlacesAreNotUsed) {
    using platform::hid::BoardLockFolder;
    using platform::hid::LockResult;
    // A runtime folder that others may enter is passed over for the user's own.
    const std::string open = Folder + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    const std::string fallback = BoardLockFolder();
    EXPECT_EQ(fallback, "/tmp/qbox-kits-" + std::to_string(geteuid()));
    struct stat st {};
    ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
    EXPECT_EQ(BoardLockFolder(), Folder);

    // A symbolic link where the lock file belongs is not followed; the board
    // is used without a lock, and that is said once.
    const std::string target = Folder + "/target";
    const std::string link = Folder + "/" + platform::hid::BoardLockFileName(BoardNode);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(platform::hid::AcquireBoardLock(BoardNode), LockResult::Unavailable);
    testing::internal::CaptureStderr();
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    HidCloseDevice(&Record);
    ASSERT_NE(HidOpenDevice(&Record), HidInvalidHandle);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(said, "without a lock"), 1u) << said;
    EXPECT_NE(lstat(target.c_str(), &st), 0);  // the link's target was not created
    unlink(link.c_str());
}

}  // namespace
