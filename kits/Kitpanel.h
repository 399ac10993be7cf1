// The frame every kit panel shares: the frame controls, one Run/Stop flow over
// the panel's board access, the always-enabled sample timer, Exit, the connect
// label, the information box and the sample log step with its notice.
//
// Writing a panel (the temperature panels are the model):
//
//   // Tqboxxxform.h: no generated form header here.
//   namespace Ui { class TQBOXxxForm; }
//   class TQBOXxxForm : public kits::I2cKitPanel {   // or kits::HidKitPanel
//       Q_OBJECT
//   public:
//       explicit TQBOXxxForm(QWidget* owner);
//       ~TQBOXxxForm() override;                      // defined in the .cpp
//       static kits::SampleLogCounters LogCounters;   // logging panels only
//   protected:
//       void Sample() override;                       // the hooks it needs
//       QStringList LogValues() const override;
//   private:
//       std::unique_ptr<Ui::TQBOXxxForm> ui;
//   };
//
//   // Tqboxxxform.cpp
//   #include "ui_Tqboxxxform.h"
//   kits::SampleLogCounters TQBOXxxForm::LogCounters{"TQBOXxxForm"};
//   TQBOXxxForm::TQBOXxxForm(QWidget* owner)
//       : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOXxxForm>()) {
//       ui->setupUi(this);
//       SetUpFrame({.RunStopButton = ui->RunStopButton, .ExitButton = ui->ExitButton,
//                   .ConnectUSBLabel = ui->ConnectUSBLabel, ...,
//                   .LogToFileCheckBox = ui->LogToFileCheckBox,
//                   .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
//                   .LogNoticeLabel = ui->LogNoticeLabel}, 2000);
//       SetUpLog(LogCounters, "QBOX_Xx.txt");        // or UseLogFile later
//       ... the panel's own construction steps ...
//   }
//   TQBOXxxForm::~TQBOXxxForm() = default;
//
// Run/Stop (RunStopButtonClick), in this order, each hook only where the
// panel does something:
//   RunStopPressed()                         on every press
//   stopped: the board test (connect label shown or hidden; absent: return),
//            PrepareStart() (false: stay stopped, the board as it is),
//            running, "&Stop", Started()
//   running: stopped, "&Run", the board released unless kept open, Stopped()
// A tick (the timer's handler, SampleTimerTimer): while running, a board that
// was lost is closed and searched for again (the connect label shows while it
// is absent), then Sample() and the log step with LogValues(); while stopped,
// only when SampleWhileStopped() says so (it may call TestForBoard()).
// Exit: BeforeExit(), stopped, then hidden.
//
// A value whose I2C exchange failed reads "N/A": run the exchange in a
// kits::I2cTransaction (Boardaccess.h) and look at Failed(). A HID panel
// passes Device() to the HID line functions and may watch them with a
// kits::HidTransaction.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

#include "Boardaccess.h"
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
// information button, the log controls on a panel that does not log.
struct FrameControls {
    QAbstractButton* RunStopButton = nullptr;
    QAbstractButton* ExitButton = nullptr;
    QLabel* ConnectUSBLabel = nullptr;
    QAbstractButton* InformationButton = nullptr;
    QPlainTextEdit* InfoButtonMemo = nullptr;
    QString InformationCaption{};  // caption of the information box
    QCheckBox* LogToFileCheckBox = nullptr;
    platform::CSpinEdit* LogIntervalCSpinEdit = nullptr;
    // Where the form has room for it, a label beside the log controls that
    // says why the log cannot be written (hidden otherwise); without one the
    // log check box's caption says it.
    QLabel* LogNoticeLabel = nullptr;
};

inline constexpr const char* RunCaption = "&Run";
inline constexpr const char* StopCaption = "&Stop";
inline constexpr const char* NotAvailable = "N/A";

class KitPanel : public platform::KitForm {
    Q_OBJECT
public:
    ~KitPanel() override;

    // Event handlers, connected by SetUpFrame.
    void RunStopButtonClick(QObject* sender);
    void SampleTimerTimer(QObject* sender);
    void ExitButtonClick(QObject* sender);
    void InformationButtonClick(QObject* sender);

    bool Running() const { return FRunning; }
    const char* LogFileName() const { return FLogFileName; }
    // The panel's window timer (SampleTimer; MainTimer, ReadWriteTimer on the
    // panels that name it so): enabled from construction on and never
    // stopped; its ticks do nothing while the panel is stopped.
    QTimer* Timer() const { return FTimer; }
    // Why the log cannot be written; empty while its lines are written.
    const QString& LogProblem() const { return FLogProblem; }

protected:
    KitPanel(QWidget* owner, std::unique_ptr<BoardAccess> board);

    // After the form is set up: keeps the frame controls, hides the connect
    // label, connects the handlers and starts the timer with the interval.
    void SetUpFrame(const FrameControls& controls, int sampleIntervalMs, const char* timerName = "SampleTimer");
    // Logging panels: the class's counters and, where known at construction,
    // the log file name.
    void SetUpLog(SampleLogCounters& counters, const char* fileName = nullptr);
    // The log file name (not owned; a literal), appended to the caption of the
    // log check box.
    void UseLogFile(const char* fileName);

    // ---- hooks --------------------------------------------------------------
    virtual void RunStopPressed() {}
    virtual bool PrepareStart() { return true; }
    virtual void Started() {}
    virtual void Stopped() {}
    virtual bool SampleWhileStopped() { return false; }
    virtual void Sample() {}
    virtual QStringList LogValues() const { return {}; }
    virtual void BeforeExit() {}

    // The board test of Run: a lost board is closed first, then the board is
    // opened when closed; the connect label shows exactly when it is absent.
    bool TestForBoard();
    BoardAccess& Board() const { return *FBoard; }
    const FrameControls& Controls() const { return FFrame; }

private:
    void SetRunStopCaption(bool running);
    void ShowConnectLabel(bool show);
    void KeepBoardOpen();
    void RunLogStep();
    bool LogSetUpComplete();
    void ShowLogProblem(const QString& problem);

    std::unique_ptr<BoardAccess> FBoard;
    QTimer* FTimer = nullptr;
    bool FRunning = false;
    FrameControls FFrame;
    SampleLogCounters* FLogCounters = nullptr;  // the class's, not owned
    const char* FLogFileName = nullptr;         // not owned
    QString FLogCaption;                        // the log check box's caption without a notice
    QRect FLogGeometry;                         // and its place
    QString FLogProblem;
    bool FLogSetUpReported = false;
};

// A panel that reaches the board through the shared I2C driver. By default its
// construction closes the driver, so that a board left open by an earlier
// panel is released, each Run searches for the board again and Stop releases
// it; KeptOpen leaves the driver open once found.
class I2cKitPanel : public KitPanel {
    Q_OBJECT
protected:
    explicit I2cKitPanel(QWidget* owner, SharedI2cBoard::Policy policy = SharedI2cBoard::Policy::ClosedByPanel);
};

// A panel with its own board device, opened on Run and closed on Stop; a
// device still open when the panel is destroyed (Exit while running) is
// closed then, once.
class HidKitPanel : public KitPanel {
    Q_OBJECT
public:
    bool DeviceOpen() const;

protected:
    explicit HidKitPanel(QWidget* owner);
    // The panel's own device record, for the HID line functions.
    HidDevice* Device();
};

}  // namespace kits
