// The 3 and 6 digital I/O panels on the emulated board: the forms against the
// line tables, the reports of one tick in their order, the levels of the
// track bars, the inputs as switch pictures, the panel's own board handle,
// and a board that goes away mid-run.
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <memory>
#include <span>
#include <string>
#include <cstdio>
#include <vector>

#include "Clock.h"
#include "Digitalio.h"
#include "EmulatorLog.h"
#include "Hiddevice.h"
#include "I2cdriver.h"
#include "Thermometer.h"
#include "KitsTestSupport.h"
#include "QboxEmulator.h"
#include "Tqbox3ioform.h"
#include "Tqbox6ioform.h"

namespace {

using digitalio::BoardLine;
using digitalio::DigitalIoPanel;
using digitalio::OutputRow;

QString LineName(const BoardLine& line) { return QStringLiteral("P%1.%2").arg(line.Port).arg(line.Bit); }

QStringList Labels(const QWidget* panel) {
    QStringList texts;
    for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// One kind of panel: how to build it, its line tables and input panels.
struct Kind {
    const char* Name;
    std::function<std::unique_ptr<DigitalIoPanel>()> Make;
    std::span<const OutputRow> Outputs;
    std::span<const BoardLine> Inputs;
    QStringList InputPanels;
    const char* Caption;
    QSize Size;
    // The reports of one tick with row n (from 0) checked when n is even and
    // its track bar at position 3n.
    std::vector<std::string> TickReports;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.Name; }

const Kind Kinds[] = {
    {"3 I/O", [] { return std::make_unique<TQBOX3ioForm>(nullptr); }, digitalio::ThreeIoOutputs,
     digitalio::ThreeIoInputs, {"Panel4", "Panel5", "Panel6"}, "Control 3 I/O via QBOX", {350, 369},
     {"02 DF", "05 F5",  // P0.5 low, level 15
      "01 40", "05 C6",  // P0.6 released, level 12
      "02 7F", "05 97",  // P0.7 low, level 9
      "read P0.0", "read P1.0", "read P1.2"}},
    {"6 I/O", [] { return std::make_unique<TQBOX6ioForm>(nullptr); }, digitalio::SixIoOutputs,
     digitalio::SixIoInputs, {"PanelS1", "PanelS2", "PanelS3", "PanelS4", "PanelS5", "PanelS6"},
     "Control 6 I/O via QBOX", {519, 369},
     {"02 DF", "05 F5",  // P0.5 low, level 15
      "01 10", "05 C4",  // P0.4 released, level 12
      "02 7F", "05 97",  // P0.7 low, level 9
      "01 40", "05 66",  // P0.6 released, level 6
      "12 FD", "15 F1",  // P1.1 low, level 15 always
      "11 08", "15 F3",  // P1.3 released, level 15 always
      "read P0.0", "read P0.1", "read P0.2", "read P0.3", "read P1.0", "read P1.2"}},
};

std::string N(const char* prefix, size_t i) { return prefix + std::to_string(i + 1); }

// An output report as text: "02 DF"; a read request as "read P1.0" (its
// code, 6 or 7, depends on the report read before it).
std::string ReportText(const Report& r) {
    const int code = r[1] & 0x0F;
    if (code == 6 || code == 7) return LineOperation(r);
    char text[8];
    std::snprintf(text, sizeof text, "%02X %02X", r[1], r[2]);
    return text;
}

// The output reports since the last clear as texts.
std::vector<std::string> ReportTexts() {
    std::vector<std::string> reports;
    for (const Report& r : OutputReports()) reports.push_back(ReportText(r));
    return reports;
}

class DigitalIoTest : public KitsTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
        Panel = GetParam().Make();
    }

    void Run() {
        Button(*Panel, "RunStopButton")->click();
        ASSERT_TRUE(Panel->Running());
        qboxemu_clear_logs();
    }
    void Tick() { Panel->SampleTimerTimer(nullptr); }

    QCheckBox* CheckBox(size_t row) const { return Check(*Panel, N("CheckBox", row).c_str()); }
    QSlider* TrackBar(size_t row) const { return Child<QSlider>(*Panel, N("TrackBar", row).c_str()); }
    qint64 Led(size_t row) const { return Label(*Panel, N("LEDImage", row).c_str())->pixmap().cacheKey(); }
    QLabel* Switch(size_t input) const { return Label(*Panel, N("SwitchImage", input).c_str()); }

    std::unique_ptr<DigitalIoPanel> Panel;
};

INSTANTIATE_TEST_SUITE_P(Panels, DigitalIoTest, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return info.param.Name[0] == '3' ? "ThreeIo" : "SixIo"; });

// Each output row's panel holds its LED image, its check box, its track bar
// where the table has one, and its line's name; rows and inputs stand left to
// right in table order.
TEST_P(DigitalIoTest, FormMatchesItsLineTables) {
    const Kind& kind = GetParam();
    EXPECT_EQ(Panel->Caption(), kind.Caption);
    EXPECT_EQ(Panel->size(), kind.Size);
    EXPECT_EQ(Panel->Timer()->interval(), 250);
    int lastX = -1;
    for (size_t i = 0; i < kind.Outputs.size(); ++i) {
        SCOPED_TRACE(N("row ", i));
        const QWidget* row = Child<QWidget>(*Panel, N("Panel", i).c_str());
        EXPECT_GT(row->x(), lastX);
        lastX = row->x();
        EXPECT_EQ(Labels(row), QStringList{LineName(kind.Outputs[i].Line)});
        EXPECT_EQ(Label(*Panel, N("LEDImage", i).c_str())->parentWidget(), row);
        EXPECT_EQ(CheckBox(i)->parentWidget(), row);
        EXPECT_FALSE(CheckBox(i)->isChecked());
        EXPECT_TRUE(CheckBox(i)->text().isEmpty());
        auto* track = row->findChild<QSlider*>();
        ASSERT_EQ(track != nullptr, kind.Outputs[i].HasTrackBar);
        if (track) {
            EXPECT_EQ(track->objectName().toStdString(), N("TrackBar", i));
            EXPECT_EQ(track->orientation(), Qt::Vertical);
            EXPECT_EQ(track->minimum(), 0);
            EXPECT_EQ(track->maximum(), 15);
            EXPECT_EQ(track->value(), 0);
            EXPECT_EQ(track->pageStep(), 1);
            EXPECT_EQ(track->tickInterval(), 1);
            EXPECT_EQ(track->tickPosition(), QSlider::TicksRight);
        }
        EXPECT_EQ(Led(i), Panel->FLedOffBitmap.cacheKey());
    }
    lastX = -1;
    ASSERT_EQ(static_cast<size_t>(kind.InputPanels.size()), kind.Inputs.size());
    for (size_t i = 0; i < kind.Inputs.size(); ++i) {
        SCOPED_TRACE(kind.InputPanels[i].toStdString());
        const QWidget* input = Child<QWidget>(*Panel, kind.InputPanels[i].toLatin1().constData());
        EXPECT_GT(input->x(), lastX);
        lastX = input->x();
        EXPECT_EQ(Labels(input), QStringList{LineName(kind.Inputs[i])});
        EXPECT_EQ(Switch(i)->parentWidget(), input);
        EXPECT_EQ(Switch(i)->pixmap().cacheKey(), Panel->FSwitchOffBitmap.cacheKey());
    }
    EXPECT_FALSE(Panel->FLedOffBitmap.isNull());
    EXPECT_NE(Panel->FLedOffBitmap.cacheKey(), Panel->FLedOnBitmap.cacheKey());
    EXPECT_NE(Panel->FSwitchOffBitmap.cacheKey(), Panel->FSwitchOnBitmap.cacheKey());
}

// Checked rows drive their line low, unchecked ones release it; each row's
// level follows its track bar (15 - position, 15 without one); then the
// inputs are read, each with its own request, all in table order.
TEST_P(DigitalIoTest, OneTickWritesEveryOutputThenReadsEveryInputInTableOrder) {
    const Kind& kind = GetParam();
    Run();
    for (size_t i = 0; i < kind.Outputs.size(); ++i) {
        CheckBox(i)->setChecked(i % 2 == 0);
        if (kind.Outputs[i].HasTrackBar) TrackBar(i)->setValue(static_cast<int>(3 * i));
    }
    const std::vector<std::string>& expected = kind.TickReports;
    // The second input is held low by a switch; the others read high.
    qboxemu_press_switch(kind.Inputs[1].Port, kind.Inputs[1].Bit, 1);

    EXPECT_EQ(ReportTexts(), std::vector<std::string>{}) << "nothing is sent before the tick";
    Tick();
    EXPECT_EQ(ReportTexts(), expected);

    for (size_t i = 0; i < kind.Outputs.size(); ++i) {
        SCOPED_TRACE(N("row ", i));
        const BoardLine line = kind.Outputs[i].Line;
        const bool on = i % 2 == 0;
        EXPECT_EQ(qboxemu_line_driven_low(line.Port, line.Bit), on ? 1 : 0);
        EXPECT_EQ(Led(i), (on ? Panel->FLedOnBitmap : Panel->FLedOffBitmap).cacheKey());
    }
    for (size_t i = 0; i < kind.Inputs.size(); ++i)
        EXPECT_EQ(Switch(i)->pixmap().cacheKey(),
                  (i == 1 ? Panel->FSwitchOffBitmap : Panel->FSwitchOnBitmap).cacheKey())
            << LineName(kind.Inputs[i]).toStdString();

    // Every tick sends everything again, changed or not; a release shows.
    qboxemu_press_switch(kind.Inputs[1].Port, kind.Inputs[1].Bit, 0);
    qboxemu_clear_logs();
    Tick();
    EXPECT_EQ(ReportTexts(), expected);
    EXPECT_EQ(Switch(1)->pixmap().cacheKey(), Panel->FSwitchOnBitmap.cacheKey());
}

// The thumb at the top sends 15, at the bottom 0: the user moves it up (key
// or click above the thumb) to raise the level.
TEST_P(DigitalIoTest, TrackBarsSendFifteenAtTheTopAndZeroAtTheBottom) {
    Run();
    QSlider* track = TrackBar(0);
    const BoardLine line = GetParam().Outputs[0].Line;
    struct Case {
        int Position, Level;
    };
    for (const Case c : {Case{0, 15}, Case{15, 0}, Case{4, 11}}) {
        track->setValue(c.Position);
        Tick();
        EXPECT_EQ(qboxemu_line_output_level(line.Port, line.Bit), c.Level) << c.Position;
    }

    track->resize(track->sizeHint().width(), 124);
    track->setValue(15);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(track, &up);
    EXPECT_EQ(digitalio::OutputLevel(track), 1) << "Up raises the level";

    // The button that puts the thumb where it is clicked: near the top of
    // the track is a high level, near the bottom a low one.
    const auto button = static_cast<Qt::MouseButton>(
        track->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, track) & ~Qt::LeftButton);
    ASSERT_NE(button, Qt::NoButton);
    const auto clickAt = [&](int y) {
        track->setValue(8);
        const QPointF at(track->width() / 2.0, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, track->mapToGlobal(at), button, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, track->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(track, &press);
        QCoreApplication::sendEvent(track, &release);
        return digitalio::OutputLevel(track);
    };
    EXPECT_EQ(clickAt(1), 15) << "the top of the track";
    EXPECT_EQ(clickAt(track->height() - 2), 0) << "the bottom of the track";
}

// The pixels of a track bar's picture in the highlight's colour, in its upper
// and its lower half.
struct Fill {
    int Upper = 0, Lower = 0;
};
Fill FillOf(QSlider* track) {
    const QImage image = track->grab().toImage();
    const int highlightHue = track->palette().color(QPalette::Highlight).hue();
    Fill fill;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.saturation() < 60 || std::abs(c.hue() - highlightHue) > 20) continue;
            ++(2 * y < image.height() ? fill.Upper : fill.Lower);
        }
    return fill;
}

// The groove fills from the bottom up to the thumb, with the level the track
// bar sends: none with the thumb at the bottom (level 0), all of it with the
// thumb at the top (level 15).
TEST_P(DigitalIoTest, TrackBarsFillFromTheBottomUpToTheThumb) {
    for (size_t i = 0; i < GetParam().Outputs.size(); ++i) {
        if (!GetParam().Outputs[i].HasTrackBar) continue;
        SCOPED_TRACE(N("row ", i));
        QSlider* track = TrackBar(i);
        track->setValue(15);
        const Fill none = FillOf(track);
        EXPECT_EQ(none.Upper + none.Lower, 0);
        track->setValue(12);
        const Fill low = FillOf(track);
        EXPECT_EQ(low.Upper, 0);
        EXPECT_GT(low.Lower, 0);
        track->setValue(0);
        const Fill full = FillOf(track);
        EXPECT_GT(full.Upper, 0);
        EXPECT_GT(full.Lower, low.Lower);
    }
}

TEST_P(DigitalIoTest, ControlsChangedWhileStoppedAreSentAtTheFirstTickAfterRun) {
    CheckBox(0)->setChecked(true);
    Tick();
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    Run();
    Tick();
    const BoardLine line = GetParam().Outputs[0].Line;
    EXPECT_EQ(qboxemu_line_driven_low(line.Port, line.Bit), 1);

    // Stop leaves the outputs and pictures as they were.
    Button(*Panel, "RunStopButton")->click();
    CheckBox(0)->setChecked(false);
    Tick();
    EXPECT_EQ(qboxemu_line_driven_low(line.Port, line.Bit), 1);
    EXPECT_EQ(Led(0), Panel->FLedOnBitmap.cacheKey());
}

TEST_P(DigitalIoTest, RunWithoutTheBoardShowsTheConnectLabelAndSendsNothing) {
    qboxemu_unplug();
    Button(*Panel, "RunStopButton")->click();
    EXPECT_FALSE(Panel->Running());
    EXPECT_FALSE(Label(*Panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(*Panel, "RunStopButton")->text(), "&Run");
    Tick();
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
    EXPECT_TRUE(FBoxes.empty());

    qboxemu_insert_board(0);
    Button(*Panel, "RunStopButton")->click();
    EXPECT_TRUE(Panel->Running());
    EXPECT_TRUE(Label(*Panel, "ConnectUSBLabel")->isHidden());
    EXPECT_EQ(Button(*Panel, "RunStopButton")->text(), "&Stop");
}

// The panel's own handle: open from Run; Stop closes it; Exit leaves it open
// and the panel's destruction closes it, once.
TEST_P(DigitalIoTest, ItsOwnHandleIsClosedExactlyOnce) {
    struct Case {
        const char* Name;
        std::vector<const char*> Buttons;
        int OpenBeforeDestruction;
        int ClosedBeforeDestruction;
    };
    const Case cases[] = {
        {"never run", {}, 0, 0},
        {"Exit while running", {"RunStopButton", "ExitButton"}, 1, 0},
        {"Stop", {"RunStopButton", "RunStopButton"}, 0, 1},
        {"Stop, then Exit", {"RunStopButton", "RunStopButton", "ExitButton"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        qboxemu_reset();
        qboxemu_insert_board(0);
        Panel = GetParam().Make();
        for (const char* name : c.Buttons) Button(*Panel, name)->click();
        EXPECT_EQ(qboxemu_open_handle_count(), c.OpenBeforeDestruction);
        EXPECT_EQ(qboxemu_closed_handle_count(), c.ClosedBeforeDestruction);
        Panel.reset();
        EXPECT_EQ(qboxemu_open_handle_count(), 0);
        EXPECT_EQ(qboxemu_closed_handle_count(), c.OpenBeforeDestruction + c.ClosedBeforeDestruction);
    }
}

TEST_P(DigitalIoTest, ExitWhileRunningHidesThePanelAndStopsItsTicks) {
    Run();
    Button(*Panel, "ExitButton")->click();
    EXPECT_TRUE(Panel->isHidden());
    EXPECT_FALSE(Panel->Running());
    Tick();
    EXPECT_EQ(qboxemu_output_report_count(), 0u);
}

// Pulled out mid-run: the inputs read "N/A" in place of a picture, the
// connect label shows, no read waits; plugged in again, the next tick opens
// the board and everything shows again. A silent board costs a tick no more
// than a couple of bounded waits.
TEST_P(DigitalIoTest, ABoardGoneMidRunShowsNotAvailableWithoutStalling) {
    const Kind& kind = GetParam();
    qboxemu_set_virtual_time(1);  // nothing waits in real time; waits are counted
    Run();
    Tick();
    qboxemu_unplug();
    qboxemu_clear_read_stats();
    Tick();
    Tick();
    EXPECT_TRUE(Panel->Running());
    EXPECT_EQ(qboxemu_waited_us(), 0);
    EXPECT_FALSE(Label(*Panel, "ConnectUSBLabel")->isHidden());
    for (size_t i = 0; i < kind.Inputs.size(); ++i) {
        EXPECT_EQ(Switch(i)->text(), "N/A");
        EXPECT_TRUE(Switch(i)->pixmap().isNull());
    }

    qboxemu_insert_board(0);
    Tick();
    EXPECT_TRUE(Label(*Panel, "ConnectUSBLabel")->isHidden());
    for (size_t i = 0; i < kind.Inputs.size(); ++i)
        EXPECT_EQ(Switch(i)->pixmap().cacheKey(), Panel->FSwitchOnBitmap.cacheKey());

    qboxemu_set_silent(1);
    qboxemu_clear_read_stats();
    Tick();
    EXPECT_LE(qboxemu_waited_us(), 2 * HidAnswerWaitMs * 1000LL);
    for (size_t i = 0; i < kind.Inputs.size(); ++i) EXPECT_EQ(Switch(i)->text(), "N/A");
    qboxemu_set_silent(0);
    Tick();
    EXPECT_EQ(Switch(0)->pixmap().cacheKey(), Panel->FSwitchOnBitmap.cacheKey());
}

// ---- the emulator's switches and its demo ------------------------------------

class DigitalIoEmulatorTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        Panel = std::make_unique<TQBOX3ioForm>(nullptr);
    }
    // The picture of input i (from 0): true for the "reads 1" picture.
    bool High(int input) const {
        const QLabel* image = Label(*Panel, N("SwitchImage", input).c_str());
        EXPECT_FALSE(image->pixmap().isNull()) << image->text().toStdString();
        return image->pixmap().cacheKey() == Panel->FSwitchOnBitmap.cacheKey();
    }
    void Tick() { Panel->SampleTimerTimer(nullptr); }

    std::unique_ptr<TQBOX3ioForm> Panel;
};

// A button to ground pulls its line low while pressed (a normally-high
// input); one to the supply, with its pull-down, lets the line go high only
// while pressed (a normally-low input).
TEST_F(DigitalIoEmulatorTest, SwitchesPullTheirLinesAsTheyAreWired) {
    qboxemu_insert_board(0);
    qboxemu_wire_switch(1, 0, QBOXEMU_SWITCH_TO_SUPPLY);
    Button(*Panel, "RunStopButton")->click();
    struct Step {
        int Input;  // 0: P0.0 to ground, 1: P1.0 to the supply
        bool Pressed;
        bool P00High, P10High;
    };
    const Step steps[] = {
        {0, false, true, false},
        {0, true, false, false},
        {1, true, false, true},
        {0, false, true, true},
        {1, false, true, false},
    };
    for (const Step& step : steps) {
        const BoardLine line = digitalio::ThreeIoInputs[static_cast<size_t>(step.Input)];
        qboxemu_press_switch(line.Port, line.Bit, step.Pressed ? 1 : 0);
        Tick();
        EXPECT_EQ(High(0), step.P00High);
        EXPECT_EQ(High(1), step.P10High);
        EXPECT_TRUE(High(2));
    }
}

// The demo toggles the inputs on the I2C lines so that the panels show them
// change, but only while the bus is idle, and never so that a chip could see
// a START: the thermometer read on the shared driver meanwhile always works.
// Everything runs on the emulator's virtual clock; no control call is made
// while the demo runs (it would end the demo), only the clock is read.
TEST_F(DigitalIoEmulatorTest, DemoTogglesTheI2cInputsOnlyWhileTheBusIsIdle) {
    constexpr long long Second = 1000000, QuietUs = 2 * Second;
    qboxemu_set_virtual_time(1);  // nothing waits in real time; waits are counted
    qboxemu_set_demo(1);
    Button(*Panel, "RunStopButton")->click();
    ASSERT_TRUE(Panel->Running());

    std::set<std::pair<bool, bool>> seen;  // (P1.0 high, P1.2 high)
    int transactions = 0, failed = 0, pulledWhileBusy = 0;
    long long busUsedUs = -QuietUs;
    // Reads in pairs a second apart, 8 s between the pairs: the demo's quiet
    // spells then span each of its phases.
    long long nextReadUs = 3 * Second;
    while (qboxemu_now_us() < 24 * Second) {
        Tick();
        const long long now = qboxemu_now_us();
        const bool data = High(1), clock = High(2);
        seen.insert({data, clock});
        if ((!data || !clock) && now - busUsedUs < QuietUs - 100000) ++pulledWhileBusy;
        if (now >= nextReadUs) {
            ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
            // As when an I2C kit follows this panel: the panel's handle is closed.
            Button(*Panel, "RunStopButton")->click();
            ASSERT_TRUE(I2CDriver::GetDriver()->IsOpen());
            if (std::isnan(kits::ReadThermometer(7))) ++failed;
            I2CDriver::CloseDriver();
            Button(*Panel, "RunStopButton")->click();
            ++transactions;
            busUsedUs = qboxemu_now_us();
            nextReadUs = busUsedUs + (transactions % 2 ? Second : 8 * Second);
        }
    }
    EXPECT_GE(transactions, 4);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(pulledWhileBusy, 0);
    EXPECT_TRUE(seen.count({true, true}));
    EXPECT_TRUE(seen.count({true, false}));  // the clock line pulled
    EXPECT_TRUE(seen.count({false, false}));  // and the data line with it
    EXPECT_FALSE(seen.count({false, true}));  // data never moves while the clock is high

    // The bus saw the host's transactions and nothing else (this call ends the demo).
    const std::string log = TakeI2cLog();
    size_t starts = 0, stops = 0;
    for (size_t at = log.find("S "); at != std::string::npos; at = log.find("S ", at + 1))
        if (at == 0 || log[at - 1] == ' ') ++starts;
    for (size_t at = log.find('P'); at != std::string::npos; at = log.find('P', at + 1)) ++stops;
    EXPECT_EQ(starts, 2u * transactions);
    EXPECT_EQ(stops, 2u * transactions);
}

}  // namespace
