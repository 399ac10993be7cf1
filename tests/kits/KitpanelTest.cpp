// The panel frame: Run/Stop of the I2C and the HID panels, the idle timer,
// Exit, the information box, and the catalog that creates the panels.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "I2cdriver.h"
#include "Kitcatalog.h"
#include "Kitpanel.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "SpinEdit.h"
#include "Tqbox1tform.h"
#include "Tqbox4tform.h"

namespace {

// A panel with its own board device, built in code: counts its samples.
class HidTestPanel : public kits::HidKitPanel {
public:
    // The controls are created before SetUpFrame, which takes their pointers by value. Their
    // parent is the panel, which deletes them.
    HidTestPanel() : kits::HidKitPanel(nullptr) {
        Run = new QPushButton(QStringLiteral("&Run"), this);
        Exit = new QPushButton(QStringLiteral("E&xit"), this);
        Connect = new QLabel(QStringLiteral("Please connect the QBOX cable"), this);
        SetUpFrame({Run, Exit, Connect, nullptr, nullptr, {}}, 250);
    }
    // Writes and reads one line of its own device, watched.
    void Sample() override {
        ++Samples;
        // The watch must exist before the first transfer and be asked after the last one, so that
        // its answer covers both the write and the read.
        kits::HidTransaction watch(Device());
        HidWriteBit(Device(), 0, 5, 0);
        HidReadBit(Device(), 0, 0);
        // Holds the result of the latest sample only, so a test has to check it before the next
        // tick overwrites it.
        Answered = !watch.Failed();
    }
    void Stopped() override { ++StopSteps; }

    QPushButton* Run;
    QPushButton* Exit;
    QLabel* Connect;
    int Samples = 0;
    int StopSteps = 0;
    bool Answered = false;
};

// An I2C panel built in code: records the frame's hook calls, can refuse the
// start, can ask for one sample while stopped, and logs one value when its
// test gives it a log set-up.
class I2cTestPanel : public kits::I2cKitPanel {
    Q_OBJECT
public:
    // None hands the frame no log controls. ControlsOnly hands them over but leaves out SetUpLog,
    // which is the mistake ForgottenLogSetUpFailsLoudly needs. Complete does both.
    enum class Log { None, Complete, ControlsOnly };
    explicit I2cTestPanel(Log log = Log::None,
                          kits::SharedI2cBoard::Policy policy = kits::SharedI2cBoard::Policy::ClosedByPanel)
        : kits::I2cKitPanel(nullptr, policy) {
        Run = new QPushButton(QStringLiteral("&Run"), this);
        Exit = new QPushButton(QStringLiteral("E&xit"), this);
        Connect = new QLabel(QStringLiteral("Please connect the QBOX cable"), this);
        LogToFile = new QCheckBox(QStringLiteral("&Log to file: "), this);
        // The box covers x 8 to 127 of a panel 300 wide, so 172 pixels stay free on its right. The
        // test of the widened caption needs that room.
        LogToFile->setGeometry(8, 100, 120, 17);
        Interval = new platform::CSpinEdit(this);
        Interval->SetMinValue(1);
        Interval->SetMaxValue(300);
        Interval->SetValue(1);
        resize(300, 150);
        // The check box and the spin edit exist on the panel in either case; the frame learns of
        // them only when a log is asked for below.
        kits::FrameControls controls{.RunStopButton = Run, .ExitButton = Exit, .ConnectUSBLabel = Connect};
        if (log != Log::None) {
            controls.LogToFileCheckBox = LogToFile;
            controls.LogIntervalCSpinEdit = Interval;
        }
        SetUpFrame(controls, 1000);
        if (log == Log::Complete) SetUpLog(Counters, "QBOX_Frame.txt");
    }
    bool Present() { return TestForBoard(); }

    // Each hook appends one word, so comparing the whole vector also catches a hook that ran out
    // of turn, twice or when it should not have run.
    void RunStopPressed() override { Calls.push_back("pressed"); }
    // The call is recorded before the answer, so a refused start shows as "prepare" without a
    // following "started".
    bool PrepareStart() override {
        Calls.push_back("prepare");
        return AcceptStart;
    }
    void Started() override { Calls.push_back("started"); }
    void Stopped() override { Calls.push_back("stopped"); }
    // Reads and clears the request in one step: setting OneShot once yields a single sample,
    // however many stopped ticks follow.
    bool SampleWhileStopped() override { return std::exchange(OneShot, false); }
    void Sample() override { Calls.push_back("sample"); }
    QStringList LogValues() const override { return {QStringLiteral("v")}; }
    void BeforeExit() override { Calls.push_back("exit"); }

    // Static, so the counts are shared by the instances of this class and outlive them.
    // KitsTest::SetUp resets them, otherwise one test's samples would show in the next.
    static kits::SampleLogCounters Counters;
    QPushButton* Run;
    QPushButton* Exit;
    QLabel* Connect;
    QCheckBox* LogToFile;
    platform::CSpinEdit* Interval;
    std::vector<std::string> Calls;
    bool AcceptStart = true;
    bool OneShot = false;
};

// Built during static initialisation, so the owner name is in the registry even for a test that
// creates no panel.
kits::SampleLogCounters I2cTestPanel::Counters{"I2cTestPanel"};

using Calls = std::vector<std::string>;
using KitPanelTest = KitsTest;

// Goes through four cases on one panel: no board, a refused start, a full Run and Stop, and Exit
// while running. Calls is cleared between them so each comparison covers one case alone.
TEST_F(KitPanelTest, RunStopRunsTheHooksInTheirOrder) {
    I2cTestPanel panel;
    // RunStopPressed comes before the search for the board, and PrepareStart after it. Without a
    // board the list therefore ends at "pressed".
    panel.Run->click();  // no board
    EXPECT_EQ(panel.Calls, Calls({"pressed"}));
    EXPECT_FALSE(panel.Connect->isHidden());

    qboxemu_insert_board(0);
    panel.Calls.clear();
    panel.AcceptStart = false;
    panel.Run->click();  // refused: stopped, the board left open
    EXPECT_EQ(panel.Calls, Calls({"pressed", "prepare"}));
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(panel.Connect->isHidden());
    EXPECT_EQ(panel.Run->text(), "&Run");
    EXPECT_TRUE(I2CDriverInstance.IsOpen());

    panel.Calls.clear();
    panel.AcceptStart = true;
    // The first click starts and the second stops. Under the default ClosedByPanel policy the stop
    // also closes the driver, unlike the refused start above.
    panel.Run->click();
    panel.Run->click();
    EXPECT_EQ(panel.Calls, Calls({"pressed", "prepare", "started", "pressed", "stopped"}));
    EXPECT_FALSE(I2CDriverInstance.IsOpen());

    panel.Calls.clear();
    panel.Run->click();
    // Exit takes its own path: BeforeExit runs and Stopped does not, so clean-up placed only in
    // Stopped is not reached this way.
    panel.Exit->click();
    EXPECT_EQ(panel.Calls, Calls({"pressed", "prepare", "started", "exit"}));
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(I2CDriverInstance.IsOpen());  // Exit leaves the board to the next panel
}

TEST_F(KitPanelTest, KeptOpenPolicyNeitherClosesAtConstructionNorOnStop) {
    qboxemu_insert_board(0);
    // Opened before the panel is built; otherwise a constructor that closed the driver would go
    // unnoticed.
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
    I2cTestPanel panel(I2cTestPanel::Log::None, kits::SharedI2cBoard::Policy::KeptOpen);
    EXPECT_TRUE(I2CDriverInstance.IsOpen());
    panel.Run->click();
    panel.Run->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(I2CDriverInstance.IsOpen());
    // A count of one shows that Run used the handle already open instead of adding a second.
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
}

TEST_F(KitPanelTest, StoppedTickSamplesOnlyWhenThePanelAsks) {
    qboxemu_insert_board(0);
    I2cTestPanel panel(I2cTestPanel::Log::Complete);
    panel.LogToFile->setChecked(true);
    // Calls the tick handler directly, so no event loop is needed and the test decides exactly how
    // many ticks happen.
    panel.SampleTimerTimer(nullptr);
    EXPECT_TRUE(panel.Calls.empty());
    // Two ticks follow one request. The first takes the sample and clears OneShot, the second
    // finds it false and does nothing.
    panel.OneShot = true;
    panel.SampleTimerTimer(nullptr);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(panel.Calls, Calls({"sample"}));
    // A sample taken while stopped is counted and logged like one taken while running. Lines are
    // counted by their CR LF ends, so one sample gives one.
    EXPECT_EQ(I2cTestPanel::Counters.SampleCount, 1);
    EXPECT_EQ(ReadFile("QBOX_Frame.txt").count("\r\n"), 1);
}

// One registry holds the counters of every panel class: tests reset them all
// at once, and a class added later is in it without a test-support edit.
TEST_F(KitPanelTest, EveryPanelClassesLogCountersAreInTheRegistry) {
    std::vector<std::string> owners;
    // Collects the names first, so the exact count of 1 below catches a class registered twice as
    // well as one left out.
    kits::SampleLogCounters::ForEach([&](kits::SampleLogCounters& c) { owners.emplace_back(c.Owner()); });
    for (const char* owner : {"TQBOX1tForm", "TQBOX4tForm", "I2cTestPanel"})
        EXPECT_EQ(std::count(owners.begin(), owners.end(), owner), 1) << owner;

    // The values differ from the start values, -1 for LogLineCount and 0 for SampleCount, and are
    // spread over three classes. A reset that skipped a class or a field would leave one of them
    // standing.
    TQBOX1tForm::LogCounters.LogLineCount = 12;
    TQBOX4tForm::LogCounters.SampleCount = 7;
    I2cTestPanel::Counters.SampleCount = 3;
    kits::SampleLogCounters::ResetAllForTesting();
    kits::SampleLogCounters::ForEach([](kits::SampleLogCounters& c) {
        EXPECT_EQ(c.LogLineCount, -1) << c.Owner();
        EXPECT_EQ(c.SampleCount, 0) << c.Owner();
    });
}

// A panel with log controls whose log was never set up is a programming
// fault: a debug build stops at its first sampled tick; a release build says
// so once on standard error and writes nothing.
TEST_F(KitPanelTest, ForgottenLogSetUpFailsLoudly) {
    qboxemu_insert_board(0);
#ifndef QT_NO_DEBUG
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, instead of only forking. That suits a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The panel is built inside the statement, so it lives and dies in the child process. The log
    // box is not ticked here: having the controls without a set-up is enough to stop a debug
    // build.
    EXPECT_DEATH(
        {
            I2cTestPanel panel(I2cTestPanel::Log::ControlsOnly);
            panel.Run->click();
            panel.SampleTimerTimer(nullptr);
        },
        "I2cTestPanel logs without a complete log set-up");
#else
    I2cTestPanel panel(I2cTestPanel::Log::ControlsOnly);
    panel.LogToFile->setChecked(true);
    panel.Run->click();
    // The capture spans both ticks. Comparing the whole text, not a part of it, proves the message
    // is printed once and not per tick.
    testing::internal::CaptureStderr();
    panel.SampleTimerTimer(nullptr);
    panel.SampleTimerTimer(nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "QBOX Kits: I2cTestPanel logs without a complete log set-up; it writes no log\n");
    EXPECT_EQ(panel.Calls, Calls({"pressed", "prepare", "started", "sample", "sample"}));
    // The fixture starts each test in an empty directory, so any file found here would have been
    // written by the panel.
    EXPECT_TRUE(QDir().entryList(QDir::Files).isEmpty());
#endif
}

// Run fails first without a board and then succeeds on the same panel, which shows that a failed
// attempt leaves nothing behind that blocks a later one.
TEST_F(KitPanelTest, I2cRunWithoutBoardShowsConnectLabelAndStaysStopped) {
    TQBOX1tForm panel(nullptr);
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Label(panel, "ConnectUSBLabel")->text(), "Please connect the QBOX cable");
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    // After the failed Run a tick must stay off the bus; the event count would show even one
    // attempted transfer.
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);

    qboxemu_insert_board(0);
    Button(panel, "RunStopButton")->click();
    EXPECT_TRUE(panel.Running());
    EXPECT_TRUE(Label(panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");
    EXPECT_TRUE(FBoxes.empty());
}

// Counts open handles in the emulator as well as asking the driver, so a driver that only forgot
// its handle would be caught.
TEST_F(KitPanelTest, I2cStopClosesTheBoardAndEachRunSearchesAgain) {
    qboxemu_insert_board(0);
    TQBOX1tForm panel(nullptr);
    Button(panel, "RunStopButton")->click();
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Run");
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    // The board is pulled out while stopped: the next Run finds it absent.
    qboxemu_unplug();
    Button(panel, "RunStopButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(Label(panel, "ConnectUSBLabel")->isHidden());
}

TEST_F(KitPanelTest, TimerTicksIdleWhileStopped) {
    qboxemu_insert_board(0);
    TQBOX1tForm one(nullptr);
    TQBOX4tForm four(nullptr);
    // The timer runs from construction on, also while the panel is stopped. What keeps a stopped
    // panel idle is the check in the tick handler, not a stopped timer.
    EXPECT_TRUE(one.Timer()->isActive());
    EXPECT_EQ(one.Timer()->interval(), 1000);
    EXPECT_TRUE(four.Timer()->isActive());
    EXPECT_EQ(four.Timer()->interval(), 6000);
    one.SampleTimerTimer(nullptr);
    four.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);
    EXPECT_EQ(TQBOX1tForm::LogCounters.SampleCount, 0);
    // The untouched start values show that an idle tick neither samples nor advances the log.
    EXPECT_EQ(TQBOX1tForm::LogCounters.LogLineCount, -1);
}

TEST_F(KitPanelTest, ExitWhileRunningHidesAndLeavesTheBoardToTheNextPanel) {
    qboxemu_insert_board(0);
    TQBOX1tForm panel(nullptr);
    panel.show();
    Button(panel, "RunStopButton")->click();
    Button(panel, "ExitButton")->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(panel.isHidden());
    // Exit does not restore the caption, so the hidden panel still says "&Stop" although Running()
    // is false. Code must not take the running state from the button's text.
    EXPECT_EQ(Button(panel, "RunStopButton")->text(), "&Stop");
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    // Run may already have caused traffic. Clearing it here makes a count of zero speak for the
    // tick after Exit alone.
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);

    // Building the next panel closes the handle that the first one left open: the count goes from
    // 1 to 0, and the new panel starts out stopped.
    TQBOX1tForm next(nullptr);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(Button(next, "RunStopButton")->text(), "&Run");
    EXPECT_FALSE(next.Running());
}

TEST_F(KitPanelTest, InformationShowsTheMemoUnderThePanelsCaption) {
    std::vector<std::unique_ptr<kits::KitPanel>> panels;
    panels.emplace_back(new TQBOX1tForm(nullptr));
    panels.emplace_back(new TQBOX4tForm(nullptr));
    for (const std::unique_ptr<kits::KitPanel>& panel : panels) {
        // The recorder appends, so without this the second panel's box would be at index 1 and the
        // size check would fail.
        FBoxes.clear();
        auto* memo = panel->findChild<QPlainTextEdit*>(QStringLiteral("InfoButtonMemo"));
        ASSERT_NE(memo, nullptr);
        // The panel is never shown, so isVisible() would be false for any child. isVisibleTo()
        // asks whether the memo would appear if the panel were shown.
        EXPECT_FALSE(memo->isVisibleTo(panel.get()));
        panel->findChild<QPushButton*>(QStringLiteral("InformationButton"))->click();
        ASSERT_EQ(FBoxes.size(), 1u);
        EXPECT_EQ(FBoxes[0].Caption, "Thermal integrated circuits information");
        EXPECT_EQ(FBoxes[0].Text, memo->toPlainText());
        // Four parts mean three blank lines in the text, so the paragraph breaks have to survive
        // on the way from the memo to the box.
        EXPECT_EQ(FBoxes[0].Text.split(QStringLiteral("\n\n")).size(), 4);
        EXPECT_EQ(FBoxes[0].Icon, platform::BoxIcon::None);
    }
}

TEST_F(KitPanelTest, HidRunOpensItsOwnDeviceAndStopClosesIt) {
    HidTestPanel panel;
    panel.Run->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(panel.Connect->isHidden());
    EXPECT_EQ(panel.Run->text(), "&Run");

    qboxemu_insert_board(0);
    panel.Run->click();
    EXPECT_TRUE(panel.Running());
    EXPECT_TRUE(panel.Connect->isHidden());
    EXPECT_EQ(panel.Run->text(), "&Stop");
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    panel.SampleTimerTimer(nullptr);
    // The same count is expected after the Stop and a further tick below, so a stopped HID panel
    // must not sample.
    EXPECT_EQ(panel.Samples, 1);

    panel.Run->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(panel.Run->text(), "&Run");
    // One stop step, although Run was clicked three times: the first click found no board, and
    // that failed start must not call Stopped.
    EXPECT_EQ(panel.StopSteps, 1);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(panel.Samples, 1);
}

TEST_F(KitPanelTest, HidPanelDestroyedAfterExitWhileRunningClosesItsDevice) {
    qboxemu_insert_board(0);
    auto panel = std::make_unique<HidTestPanel>();
    panel->Run->click();
    panel->Exit->click();
    EXPECT_FALSE(panel->Running());
    // Exit ends the run but keeps the device open. The panel owns this device, so its destructor
    // is the last chance to close it, which reset() then checks.
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    panel.reset();
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

TEST_F(KitPanelTest, CatalogCreatesTheTemperaturePanels) {
    // The caller owns the panel that the catalog returns, as no parent is given. The numbers are
    // catalog positions: 2 has to yield the one-sensor form and 3 the four-sensor form.
    std::unique_ptr<platform::KitForm> one(kits::CreateKitPanel(2, nullptr));
    std::unique_ptr<platform::KitForm> four(kits::CreateKitPanel(3, nullptr));
    ASSERT_NE(dynamic_cast<TQBOX1tForm*>(one.get()), nullptr);
    ASSERT_NE(dynamic_cast<TQBOX4tForm*>(four.get()), nullptr);
    EXPECT_EQ(one->Caption(), "Temperature via QBOX");
    EXPECT_EQ(four->Caption(), "4 Temperatures via QBOX");
}

TEST_F(KitPanelTest, StartupFormsBuildTheHiddenFourSensorPanelWhichClosesTheDriver) {
    qboxemu_insert_board(0);
    // The driver is opened first so that its closing by the new form can be seen.
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
    std::vector<std::unique_ptr<QWidget>> forms = kits::CreateStartupForms();
    // Stops the test before forms[0] is read from an empty list. More forms may follow; only the
    // first is checked here.
    ASSERT_GE(forms.size(), 1u);
    auto* four = dynamic_cast<TQBOX4tForm*>(forms[0].get());
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->isHidden());
    EXPECT_FALSE(four->Running());
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

// A form without a notice label: the log check box's caption tells, widened
// within the panel, and goes back when a line is written.
TEST_F(KitPanelTest, WithoutANoticeLabelTheLogCheckBoxTellsWhyLinesAreLost) {
    qboxemu_insert_board(0);
    I2cTestPanel panel(I2cTestPanel::Log::Complete);
    // Kept from before the fault, because the last check wants exactly this rectangle back.
    const QRect place = panel.LogToFile->geometry();
    panel.LogToFile->setChecked(true);
    // A directory with the log file's name makes the write fail whatever rights the user has,
    // which permission bits would not do for root.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("QBOX_Frame.txt")));
    panel.Run->click();
    // Captured and thrown away, so that what the failed write may print does not clutter the test
    // output.
    testing::internal::CaptureStderr();
    panel.SampleTimerTimer(nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(panel.LogToFile->text(), "&Log to file: QBOX_Frame.txt (cannot be written: not a regular file)");
    EXPECT_GT(panel.LogToFile->width(), place.width());
    EXPECT_LE(panel.LogToFile->geometry().right(), panel.width());
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("QBOX_Frame.txt")));
    // With the directory gone the next tick can write its line, and that success restores both the
    // caption and the geometry.
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(panel.LogToFile->text(), "&Log to file: QBOX_Frame.txt");
    EXPECT_EQ(panel.LogToFile->geometry(), place);
}

// A HID panel's own device: a read without an answer is seen by its watch,
// and a device pulled out mid-run is opened again at the first tick after it
// is back.
TEST_F(KitPanelTest, HidPanelSeesUnansweredReadsAndReopensItsDevice) {
    qboxemu_insert_board(0);
    HidTestPanel panel;
    panel.Run->click();
    panel.SampleTimerTimer(nullptr);
    EXPECT_TRUE(panel.Answered);
    // The board stays plugged in but stops answering, so the handle remains open and only the
    // watch can tell that the sample is void.
    qboxemu_set_silent(1);
    panel.SampleTimerTimer(nullptr);
    EXPECT_FALSE(panel.Answered);
    qboxemu_set_silent(0);

    qboxemu_unplug();
    panel.SampleTimerTimer(nullptr);  // the first write finds it gone
    EXPECT_FALSE(panel.Answered);
    // This tick looks for the device again and finds none. The connect label is now up and the
    // lost handle is closed, yet the panel counts as running.
    panel.SampleTimerTimer(nullptr);
    EXPECT_FALSE(panel.Answered);
    EXPECT_FALSE(panel.Connect->isHidden());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    qboxemu_insert_board(0);
    // No click is needed: the tick itself reopens the device and samples at once. One open handle
    // at the end shows that the old one did not leak.
    panel.SampleTimerTimer(nullptr);
    EXPECT_TRUE(panel.Answered);
    EXPECT_TRUE(panel.Connect->isHidden());
    EXPECT_TRUE(panel.Running());
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
}

}  // namespace

#include "KitpanelTest.moc"
