// The panel frame: Run/Stop of the I2C and the HID panels, the idle timer,
// Exit, the information box, and the catalog that creates the panels.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "I2cdriver.h"
#include "Kitcatalog.h"
#include "Kitpanel.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "Tqbox1tform.h"
#include "Tqbox4tform.h"

namespace {

// A panel with its own board device, built in code: counts its samples.
class HidTestPanel : public kits::HidKitPanel {
public:
    HidTestPanel() : kits::HidKitPanel(nullptr) {
        Run = new QPushButton(QStringLiteral("&Run"), this);
        Exit = new QPushButton(QStringLiteral("E&xit"), this);
        Connect = new QLabel(QStringLiteral("Please connect the QBOX cable"), this);
        SetUpFrame({Run, Exit, Connect, nullptr, nullptr, {}}, 250);
    }
    void Sample() override { ++Samples; }
    void Stopped() override { ++StopSteps; }

    QPushButton* Run;
    QPushButton* Exit;
    QLabel* Connect;
    int Samples = 0;
    int StopSteps = 0;
};

using KitPanelTest = KitsTest;

TEST_F(KitPanelTest, I2cRunWithoutBoardShowsConnectLabelAndStaysStopped) {
    TQBOX1tForm panel(nullptr);
    EXPECT_TRUE(panel.ConnectUSBLabel->isHidden());
    panel.RunStopButton->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(panel.ConnectUSBLabel->isHidden());
    EXPECT_EQ(panel.ConnectUSBLabel->text(), "Please connect the QBOX cable");
    EXPECT_EQ(panel.RunStopButton->text(), "&Run");
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);

    qboxemu_insert_board(0);
    panel.RunStopButton->click();
    EXPECT_TRUE(panel.Running());
    EXPECT_TRUE(panel.ConnectUSBLabel->isHidden());
    EXPECT_EQ(panel.RunStopButton->text(), "&Stop");
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(KitPanelTest, I2cStopClosesTheBoardAndEachRunSearchesAgain) {
    qboxemu_insert_board(0);
    TQBOX1tForm panel(nullptr);
    panel.RunStopButton->click();
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    panel.RunStopButton->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(panel.RunStopButton->text(), "&Run");
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);

    // The board is pulled out while stopped: the next Run finds it absent.
    qboxemu_unplug();
    panel.RunStopButton->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_FALSE(panel.ConnectUSBLabel->isHidden());
}

TEST_F(KitPanelTest, TimerTicksIdleWhileStopped) {
    qboxemu_insert_board(0);
    TQBOX1tForm one(nullptr);
    TQBOX4tForm four(nullptr);
    EXPECT_TRUE(one.SampleTimer->isActive());
    EXPECT_EQ(one.SampleTimer->interval(), 1000);
    EXPECT_TRUE(four.SampleTimer->isActive());
    EXPECT_EQ(four.SampleTimer->interval(), 6000);
    one.SampleTimerTimer(nullptr);
    four.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);
    EXPECT_EQ(TQBOX1tForm::LogCounters.SampleCount, 0);
    EXPECT_EQ(TQBOX1tForm::LogCounters.LogLineCount, -1);
}

TEST_F(KitPanelTest, ExitWhileRunningHidesAndLeavesTheBoardToTheNextPanel) {
    qboxemu_insert_board(0);
    TQBOX1tForm panel(nullptr);
    panel.show();
    panel.RunStopButton->click();
    panel.ExitButton->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.RunStopButton->text(), "&Stop");
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    qboxemu_clear_logs();
    panel.SampleTimerTimer(nullptr);
    EXPECT_EQ(qboxemu_i2c_event_count(), 0u);

    TQBOX1tForm next(nullptr);
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
    EXPECT_EQ(next.RunStopButton->text(), "&Run");
    EXPECT_FALSE(next.Running());
}

TEST_F(KitPanelTest, InformationShowsTheMemoUnderThePanelsCaption) {
    std::vector<std::unique_ptr<kits::KitPanel>> panels;
    panels.emplace_back(new TQBOX1tForm(nullptr));
    panels.emplace_back(new TQBOX4tForm(nullptr));
    for (const std::unique_ptr<kits::KitPanel>& panel : panels) {
        FBoxes.clear();
        auto* memo = panel->findChild<QPlainTextEdit*>(QStringLiteral("InfoButtonMemo"));
        ASSERT_NE(memo, nullptr);
        EXPECT_FALSE(memo->isVisibleTo(panel.get()));
        panel->findChild<QPushButton*>(QStringLiteral("InformationButton"))->click();
        ASSERT_EQ(FBoxes.size(), 1u);
        EXPECT_EQ(FBoxes[0].Caption, "Thermal integrated circuits information");
        EXPECT_EQ(FBoxes[0].Text, memo->toPlainText());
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
    EXPECT_EQ(panel.Samples, 1);

    panel.Run->click();
    EXPECT_FALSE(panel.Running());
    EXPECT_EQ(panel.Run->text(), "&Run");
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
    EXPECT_EQ(qboxemu_open_handle_count(), 1);
    panel.reset();
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

TEST_F(KitPanelTest, CatalogCreatesTheTemperaturePanels) {
    std::unique_ptr<platform::KitForm> one(kits::CreateKitPanel(2, nullptr));
    std::unique_ptr<platform::KitForm> four(kits::CreateKitPanel(3, nullptr));
    ASSERT_NE(dynamic_cast<TQBOX1tForm*>(one.get()), nullptr);
    ASSERT_NE(dynamic_cast<TQBOX4tForm*>(four.get()), nullptr);
    EXPECT_EQ(one->Caption(), "Temperature via QBOX");
    EXPECT_EQ(four->Caption(), "4 Temperatures via QBOX");
}

TEST_F(KitPanelTest, StartupFormsBuildTheHiddenFourSensorPanelWhichClosesTheDriver) {
    qboxemu_insert_board(0);
    ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
    std::vector<std::unique_ptr<QWidget>> forms = kits::CreateStartupForms();
    ASSERT_GE(forms.size(), 1u);
    auto* four = dynamic_cast<TQBOX4tForm*>(forms[0].get());
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->isHidden());
    EXPECT_FALSE(four->Running());
    EXPECT_FALSE(I2CDriverInstance.IsOpen());
    EXPECT_EQ(qboxemu_open_handle_count(), 0);
}

}  // namespace
