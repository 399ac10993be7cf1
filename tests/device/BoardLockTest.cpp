// One program per board. Run with the HID library that lists the emulated
// board at a node (a file the suite makes, as hidraw lists a real board at
// its device node); a helper program (board_lock_helper) is the second
// program on that board, run as another user of the machine where the test
// may do so.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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

// The second program, started with pipes on its standard streams, as this
// user or as `user`.
class Helper {
public:
    explicit Helper(const char* mode, uid_t user = geteuid()) {
        int in[2], out[2], err[2];
        // Close-on-exec: the helper keeps only the ends it gets as 0, 1 and 2.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        char* argv[] = {const_cast<char*>(QBOX_LOCK_HELPER), const_cast<char*>(mode), nullptr};
        Pid = fork();
        if (Pid == 0) {
            if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
            if (user != geteuid() && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
                _exit(126);
            execve(QBOX_LOCK_HELPER, argv, environ);
            _exit(127);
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
        ASSERT_EQ(holder.Line(), "open") << "the helper could not run as user " << OtherUser;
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
