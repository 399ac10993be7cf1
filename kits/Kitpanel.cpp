/*
 * Drives one kit panel from its buttons and its timer. SetUpFrame takes over the form's controls,
 * connects the handlers and starts the timer, which then runs on whether or not the panel is
 * running. Run/Stop switches FRunning, and each tick checks it to decide whether to look after the
 * board, take a sample and pass the values to the log step. The log step compares each write
 * result with FLogProblem and so reports changes rather than repeating the same notice. SetUpFrame
 * must come before SetUpLog and UseLogFile, which extend the check box caption it saved.
 */
#include "Kitpanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>

#include "Dialogs.h"
#include "Events.h"
#include "SpinEdit.h"

namespace kits {

// ---- KitPanel ---------------------------------------------------------------

KitPanel::KitPanel(QWidget* owner, std::unique_ptr<BoardAccess> board)
    : platform::KitForm(owner), FBoard(std::move(board)) {
    FTimer = new QTimer(this);
}

KitPanel::~KitPanel() = default;

void KitPanel::SetUpFrame(const FrameControls& controls, int sampleIntervalMs, const char* timerName) {
    FFrame = controls;
    FRunning = false;
    ShowConnectLabel(false);
    if (FFrame.RunStopButton) platform::OnClick(FFrame.RunStopButton, this, &KitPanel::RunStopButtonClick);
    if (FFrame.ExitButton) platform::OnClick(FFrame.ExitButton, this, &KitPanel::ExitButtonClick);
    if (FFrame.InformationButton)
        platform::OnClick(FFrame.InformationButton, this, &KitPanel::InformationButtonClick);
    FTimer->setObjectName(QString::fromLatin1(timerName));
    platform::OnTimer(FTimer, this, &KitPanel::SampleTimerTimer);
    FTimer->setInterval(sampleIntervalMs);
    // Ticks are delivered by the event loop, so the panel's constructor can still finish its log
    // set-up after this call.
    FTimer->start();
    if (FFrame.LogToFileCheckBox) {
        FLogCaption = FFrame.LogToFileCheckBox->text();
        FLogGeometry = FFrame.LogToFileCheckBox->geometry();
    }
    if (FFrame.LogNoticeLabel) FFrame.LogNoticeLabel->hide();
}

void KitPanel::SetUpLog(SampleLogCounters& counters, const char* fileName) {
    FLogCounters = &counters;
    if (fileName) UseLogFile(fileName);
}

void KitPanel::UseLogFile(const char* fileName) {
    FLogFileName = fileName;
    if (FFrame.LogToFileCheckBox) {
        // The name is appended to the saved caption, so a second call would show both names.
        FLogCaption += QString::fromLatin1(fileName);
        FLogProblem.clear();
        ShowLogProblem({});
    }
}

// ---- Run/Stop -----------------------------------------------------------------

bool KitPanel::TestForBoard() {
    if (FBoard->Lost()) FBoard->Close();
    const bool present = FBoard->Open();
    ShowConnectLabel(!present);
    return present;
}

void KitPanel::RunStopButtonClick(QObject*) {
    // Runs before the board test, so the hook also sees presses that end with the panel still
    // stopped.
    RunStopPressed();
    if (!FRunning) {
        if (!TestForBoard()) return;
        if (!PrepareStart()) return;
        // Set before Started(), so that hook already finds Running() true.
        FRunning = true;
        SetRunStopCaption(true);
        Started();
    } else {
        FRunning = false;
        SetRunStopCaption(false);
        // The board is released before Stopped() runs, so that hook cannot count on an open board.
        if (FBoard->ClosedOnStop()) FBoard->Close();
        Stopped();
    }
}

// ---- ticks --------------------------------------------------------------------

void KitPanel::KeepBoardOpen() {
    // A board pulled out and plugged in again is found again; while it is
    // absent the connect label says so and the samples read "N/A".
    if (FBoard->Lost()) FBoard->Close();
    // Open() is tried only while the board is closed; with an open board the connect label is left
    // alone.
    if (!FBoard->IsOpen()) ShowConnectLabel(!FBoard->Open());
}

void KitPanel::SampleTimerTimer(QObject*) {
    if (FRunning) {
        KeepBoardOpen();
    } else if (!SampleWhileStopped()) {
        return;
    }
    // Sampling comes first so that LogValues(), called in the log step, can return what this tick
    // produced.
    Sample();
    RunLogStep();
}

// ---- sample log ---------------------------------------------------------------

bool KitPanel::LogSetUpComplete() {
    // Either half alone marks the panel as a logging one: a check box without counters is an
    // incomplete set-up, not a panel without a log.
    const bool hasControls = FFrame.LogToFileCheckBox || FFrame.LogIntervalCSpinEdit;
    const bool hasLog = FLogCounters || FLogFileName;
    if (!hasControls && !hasLog) return false;  // a panel that does not log
    if (FFrame.LogToFileCheckBox && FFrame.LogIntervalCSpinEdit && FLogCounters && FLogFileName) return true;
    // A programming fault: a logging panel whose set-up is incomplete.
    const QByteArray panel = metaObject()->className();
#ifdef QT_NO_DEBUG
    // This point is reached again on each sampled tick, so the flag limits the message to one per
    // panel.
    if (!FLogSetUpReported) {
        std::fprintf(stderr, "QBOX Kits: %s logs without a complete log set-up; it writes no log\n",
                     panel.constData());
        FLogSetUpReported = true;
    }
#else
    qFatal("%s logs without a complete log set-up (SetUpFrame's log controls, SetUpLog, UseLogFile)",
           panel.constData());
#endif
    return false;
}

void KitPanel::RunLogStep() {
    if (!LogSetUpComplete()) return;
    const LogStep step =
        SampleLog(*FLogCounters, FLogFileName, FFrame.LogToFileCheckBox, FFrame.LogIntervalCSpinEdit, LogValues());
    // With no line due, an earlier notice stays: at interval 5, a failure at sample 10 shows at
    // least until sample 15.
    if (!step.Attempted) return;
    if (step.Write.Written) {
        if (!FLogProblem.isEmpty()) ShowLogProblem({});
        FLogProblem.clear();
        return;
    }
    // Printed only when a series of failures begins. If "disk full" turns into "no permission",
    // the notice changes but nothing more is printed until a write has succeeded and another
    // fails.
    if (FLogProblem.isEmpty())
        std::fprintf(stderr, "QBOX Kits: the log %s cannot be written (%s); its lines are lost until it can\n",
                     FLogFileName, step.Write.Problem.toLocal8Bit().constData());
    // Compared before FLogProblem is overwritten, otherwise a new reason would never be shown.
    if (step.Write.Problem != FLogProblem) ShowLogProblem(step.Write.Problem);
    FLogProblem = step.Write.Problem;
}

void KitPanel::ShowLogProblem(const QString& problem) {
    QCheckBox* box = FFrame.LogToFileCheckBox;
    QLabel* notice = FFrame.LogNoticeLabel;
    if (notice) {
        notice->setText(problem.isEmpty() ? QString() : QStringLiteral("Log cannot be written: %1").arg(problem));
        notice->setVisible(!problem.isEmpty());
    }
    if (!box) return;
    // With a notice label the check box keeps its plain caption and its place even while there is
    // a problem.
    if (problem.isEmpty() || notice) {
        box->setText(FLogCaption);
        box->setToolTip({});
        box->setGeometry(FLogGeometry);
        return;
    }
    box->setText(FLogCaption + QStringLiteral(" (cannot be written: %1)").arg(problem));
    box->setToolTip(QStringLiteral("The log file cannot be written: %1. Sampling goes on; its lines are lost "
                                   "until the file can be written again.")
                        .arg(problem));
    // Wide enough for the notice where the panel has room to the right.
    QRect place = FLogGeometry;
    const int room = box->parentWidget() ? box->parentWidget()->width() - place.x() : place.width();
    // The size hint depends on the caption set above. With a saved width of 100 at x 20 in a
    // parent 300 wide, room is 280: a hint of 200 gives 200, one of 350 gives 280. In a parent 90
    // wide, room is 70, and qMax keeps the upper bound at 100, so the box never gets narrower than
    // its form made it.
    place.setWidth(qBound(place.width(), box->sizeHint().width(), qMax(place.width(), room)));
    box->setGeometry(place);
}

// ---- Exit, information, frame controls ------------------------------------------

void KitPanel::ExitButtonClick(QObject*) {
    // The hook still sees Running() as it was before Exit. Stopped() is not called on this path,
    // and the board is not closed here.
    BeforeExit();
    FRunning = false;
    Close();
}

void KitPanel::InformationButtonClick(QObject*) {
    const QString text = FFrame.InfoButtonMemo ? FFrame.InfoButtonMemo->toPlainText() : QString();
    platform::ShowInformation(this, FFrame.InformationCaption, text);
}

void KitPanel::SetRunStopCaption(bool running) {
    if (FFrame.RunStopButton)
        FFrame.RunStopButton->setText(QString::fromLatin1(running ? StopCaption : RunCaption));
}

void KitPanel::ShowConnectLabel(bool show) {
    if (FFrame.ConnectUSBLabel) FFrame.ConnectUSBLabel->setVisible(show);
}

// ---- the two kinds of panel -------------------------------------------------------

I2cKitPanel::I2cKitPanel(QWidget* owner, SharedI2cBoard::Policy policy)
    : KitPanel(owner, std::make_unique<SharedI2cBoard>(policy)) {}

HidKitPanel::HidKitPanel(QWidget* owner) : KitPanel(owner, std::make_unique<OwnHidBoard>()) {}

bool HidKitPanel::DeviceOpen() const { return Board().IsOpen(); }

// The cast holds because the constructor passes an OwnHidBoard and FBoard is not replaced
// afterwards.
HidDevice* HidKitPanel::Device() { return static_cast<OwnHidBoard&>(Board()).Device(); }

}  // namespace kits
