// The frame every kit panel shares: construction of the frame controls, the
// Run/Stop button with the running flag and the board test, the always-enabled
// sample timer, Exit, the connect label, the information box and the sample
// log step.
//
// A panel derives from I2cKitPanel (the shared I2C driver) or HidKitPanel (its
// own board device) and from its form's Ui class, then in its constructor:
//   setupUi(this);
//   SetUpFrame({RunStopButton, ExitButton, ConnectUSBLabel, InformationButton,
//               InfoButtonMemo, "information caption"}, intervalMs);
//   SetUpLog(LogCounters, "QBOX_Kit.txt", LogToFileCheckBox, LogIntervalCSpinEdit);
// and overrides Sample() (one running tick), LogValues() (the texts of a log
// line) and, where it does more on Run or Stop, BeforeStart(), Started() and
// Stopped().
#pragma once

#include <QString>
#include <QStringList>

#include "Hiddevice.h"
#include "KitForm.h"
#include "Samplelog.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace platform {
class CSpinEdit;
}

namespace kits {

// The frame controls a panel's form declares. RunStopButton is null on a panel
// without Run/Stop, InformationButton and InfoButtonMemo on a panel without an
// information button.
struct FrameControls {
    QAbstractButton* RunStopButton = nullptr;
    QAbstractButton* ExitButton = nullptr;
    QLabel* ConnectUSBLabel = nullptr;
    QAbstractButton* InformationButton = nullptr;
    QPlainTextEdit* InfoButtonMemo = nullptr;
    QString InformationCaption;  // caption of the information box
};

inline constexpr const char* RunCaption = "&Run";
inline constexpr const char* StopCaption = "&Stop";
inline constexpr const char* NotAvailable = "N/A";

class KitPanel : public platform::KitForm {
    Q_OBJECT
public:
    ~KitPanel() override;

    // Event handlers, connected by SetUpFrame.
    virtual void RunStopButtonClick(QObject* sender);
    virtual void SampleTimerTimer(QObject* sender);
    virtual void ExitButtonClick(QObject* sender);
    virtual void InformationButtonClick(QObject* sender);

    bool Running() const { return FRunning; }
    const char* LogFileName() const { return FLogFileName; }

    // The panel's window timer: enabled from construction on and never
    // stopped; its ticks do nothing while the panel is stopped.
    QTimer* SampleTimer = nullptr;

protected:
    explicit KitPanel(QWidget* owner);

    // After the form is set up: keeps the frame controls, hides the connect
    // label, connects the handlers and starts the timer with the interval.
    void SetUpFrame(const FrameControls& controls, int sampleIntervalMs);

    // Logging panels: the class's counters, the file name (appended to the
    // log check box's caption) and the two log controls.
    void SetUpLog(SampleLogCounters& counters, const char* fileName, QCheckBox* logToFile,
                  platform::CSpinEdit* logInterval);

    // One running tick's sample: read, convert, show.
    virtual void Sample() {}
    // The texts of a log line after the date and time, as the panel shows them.
    virtual QStringList LogValues() const { return {}; }
    // The logging step of a sampled tick (nothing on a panel that does not log).
    void SampleLog();

    // Panel steps of Run/Stop: BeforeStart (I2C panels) runs after the board
    // test passed and can refuse the start; Started runs once running, Stopped
    // once stopped (after the board was released).
    virtual bool BeforeStart() { return true; }
    virtual void Started() {}
    virtual void Stopped() {}

    void SetRunStopCaption(bool running);
    void ShowConnectLabel(bool show);

    bool FRunning = false;
    const char* FLogFileName = nullptr;  // not owned
    FrameControls FFrame;
    SampleLogCounters* FLogCounters = nullptr;  // the class's, not owned
    QCheckBox* FLogToFile = nullptr;
    platform::CSpinEdit* FLogInterval = nullptr;
};

// A panel that reaches the board through the shared I2C driver. Its
// constructor closes the driver, so that a board left open by an earlier
// panel is released; each Run searches for the board again and Stop
// releases it.
class I2cKitPanel : public KitPanel {
    Q_OBJECT
public:
    void RunStopButtonClick(QObject* sender) override;

protected:
    enum class DriverAtConstruction { Close, KeepOpen };
    explicit I2cKitPanel(QWidget* owner, DriverAtConstruction driver = DriverAtConstruction::Close);

    // The board test of Run: the shared driver, opened when closed, is open.
    virtual bool BoardPresent();
    // What Stop does with the board: closes the shared driver.
    virtual void ReleaseBoard();
};

// A panel with its own board device, opened on Run and closed on Stop; a
// device still open when the panel is destroyed (Exit while running) is
// closed then.
class HidKitPanel : public KitPanel {
    Q_OBJECT
public:
    ~HidKitPanel() override;
    void RunStopButtonClick(QObject* sender) override;

    HidDevice FDevice;

protected:
    explicit HidKitPanel(QWidget* owner);
};

}  // namespace kits
