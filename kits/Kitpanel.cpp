#include "Kitpanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "Dialogs.h"
#include "Events.h"
#include "I2cdriver.h"
#include "SpinEdit.h"

namespace kits {

// ---- KitPanel ---------------------------------------------------------------

KitPanel::KitPanel(QWidget* owner) : platform::KitForm(owner) {
    SampleTimer = new QTimer(this);
    SampleTimer->setObjectName(QStringLiteral("SampleTimer"));
}

KitPanel::~KitPanel() = default;

void KitPanel::SetUpFrame(const FrameControls& controls, int sampleIntervalMs) {
    FFrame = controls;
    FRunning = false;
    ShowConnectLabel(false);
    if (FFrame.RunStopButton) platform::OnClick(FFrame.RunStopButton, this, &KitPanel::RunStopButtonClick);
    if (FFrame.ExitButton) platform::OnClick(FFrame.ExitButton, this, &KitPanel::ExitButtonClick);
    if (FFrame.InformationButton)
        platform::OnClick(FFrame.InformationButton, this, &KitPanel::InformationButtonClick);
    platform::OnTimer(SampleTimer, this, &KitPanel::SampleTimerTimer);
    SampleTimer->setInterval(sampleIntervalMs);
    SampleTimer->start();
}

void KitPanel::SetUpLog(SampleLogCounters& counters, const char* fileName, QCheckBox* logToFile,
                        platform::CSpinEdit* logInterval) {
    FLogCounters = &counters;
    FLogFileName = fileName;
    FLogToFile = logToFile;
    FLogInterval = logInterval;
    if (FLogToFile) FLogToFile->setText(FLogToFile->text() + QString::fromLatin1(fileName));
}

void KitPanel::RunStopButtonClick(QObject*) {}

void KitPanel::SampleTimerTimer(QObject*) {
    if (!FRunning) return;
    Sample();
    SampleLog();
}

void KitPanel::SampleLog() {
    if (!FLogCounters) return;
    kits::SampleLog(*FLogCounters, FLogFileName, FLogToFile, FLogInterval, LogValues());
}

void KitPanel::ExitButtonClick(QObject*) {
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

// ---- I2cKitPanel ------------------------------------------------------------

I2cKitPanel::I2cKitPanel(QWidget* owner, DriverAtConstruction driver) : KitPanel(owner) {
    if (driver == DriverAtConstruction::Close) I2CDriver::CloseDriver();
}

bool I2cKitPanel::BoardPresent() { return I2CDriver::GetDriver()->IsOpen(); }

void I2cKitPanel::ReleaseBoard() { I2CDriver::CloseDriver(); }

void I2cKitPanel::RunStopButtonClick(QObject*) {
    if (!FRunning) {
        const bool present = BoardPresent();
        ShowConnectLabel(!present);
        if (!present) return;
        if (!BeforeStart()) return;
    }
    FRunning = !FRunning;
    SetRunStopCaption(FRunning);
    if (FRunning) {
        Started();
    } else {
        ReleaseBoard();
        Stopped();
    }
}

// ---- HidKitPanel ------------------------------------------------------------

HidKitPanel::HidKitPanel(QWidget* owner) : KitPanel(owner) {}

HidKitPanel::~HidKitPanel() {
    FRunning = false;
    HidCloseDevice(&FDevice);  // does nothing when the device is not open
}

void HidKitPanel::RunStopButtonClick(QObject*) {
    if (!FRunning) {
        if (HidOpenDevice(&FDevice) == HidInvalidHandle) {
            ShowConnectLabel(true);
            return;
        }
        ShowConnectLabel(false);
        FRunning = true;
        SetRunStopCaption(true);
        Started();
    } else {
        HidCloseDevice(&FDevice);
        FRunning = false;
        SetRunStopCaption(false);
        Stopped();
    }
}

}  // namespace kits
