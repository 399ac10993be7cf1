/*
 * Operates the converter for whichever variant SetVariant has chosen, which fixes the channel
 * count, the captions and the layout. On a start the base panel's hooks validate the entries and
 * send the converter its set-up; each Sample then reads the channels, applies factor and offset
 * and writes the labels, from which LogValues takes its text. FSetupPending links the exchanges: a
 * failed one makes the next Sample send the set-up bytes again before it reads.
 */
#include "Tqboxadcform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

#include "Adcvariants.h"
#include "Boardaccess.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Events.h"
#include "I2cdriver.h"
#include "Max1236driver.h"
#include "Max1236fields.h"
#include "Numbers.h"
#include "Pictures.h"
#include "SpinEdit.h"
#include "Tadcchannelform.h"
#include "ui_Tqboxadcform.h"

kits::SampleLogCounters TQBOXadcForm::LogCounters{"TQBOXadcForm"};
// Shared by the instances, so a panel opened later goes on from the frame where the last one left
// off.
int TQBOXadcForm::SpinningBarIndex = 0;

TQBOXadcForm::TQBOXadcForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOXadcForm>()) {
    ui->setupUi(this);
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .LogToFileCheckBox = ui->LogToFileCheckBox,
                .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
                .LogNoticeLabel = ui->LogNoticeLabel},
               SampleInterval);
    SetUpLog(LogCounters);
    // The information button chooses its text by the variant.
    platform::OnClick(ui->InformationButton, this, &TQBOXadcForm::InformationButtonClick);
    platform::OnClick(ui->DefaultButton, this, &TQBOXadcForm::DefaultButtonClick);
    FSpinningBarTimer = new QTimer(this);
    FSpinningBarTimer->setObjectName("SpinningBarTimer");
    FSpinningBarTimer->setInterval(SpinningBarInterval);
    platform::OnTimer(FSpinningBarTimer, this, &TQBOXadcForm::SpinningBarTimerTimer);
    ui->DisplayVoltsRadioButton->setChecked(true);
    QWidget* const sites[4] = {ui->AdcChannel1Panel, ui->AdcChannel2Panel, ui->AdcChannel3Panel,
                               ui->AdcChannel4Panel};
    // Four forms are created whatever the variant; SetVariant later hides the sites that are not
    // needed. Code that loops over FChannelForms therefore reaches hidden channels too, unlike
    // loops up to FChannels.
    for (std::size_t i = 0; i < 4; ++i) {
        auto* channel = new TAdcChannelForm(this);
        channel->setObjectName(QStringLiteral("AdcChannelForm%1").arg(i + 1));
        channel->DockInto(sites[i]);
        FChannelForms[i] = channel;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        FChannelForms[i]->ChannelCheckBox()->setText(QStringLiteral("Channel %1").arg(i + 1));
        FChannelForms[i]->show();
    }
}

TQBOXadcForm::~TQBOXadcForm() = default;

// Call it once: the widening, the move and the resize below are relative to the current geometry,
// and a second call would apply them again.
void TQBOXadcForm::SetVariant(int channels, bool differential, bool highImpedance, int circuitImage) {
    namespace adc = kits::adc;
    // Keeps later loops within the four forms: 0 becomes 1 and 9 becomes 4.
    FChannels = std::clamp(channels, 1, 4);
    FDifferential = differential;
    FHighImpedance = highImpedance;
    ui->AdcChannel4Panel->setVisible(FChannels >= 4);
    ui->AdcChannel3Panel->setVisible(FChannels >= 3);
    ui->AdcChannel2Panel->setVisible(FChannels >= 2);
    // A widening of 0 leaves the plain "Channel n" captions of the constructor. Otherwise the
    // first two boxes get new ones and the room for them.
    if (const int widening = adc::ChannelCaptionWidening(differential, highImpedance)) {
        for (std::size_t i = 0; i < 2; ++i) {
            QCheckBox* box = FChannelForms[i]->ChannelCheckBox();
            box->setText(adc::ChannelCaption(static_cast<int>(i) + 1, differential, highImpedance));
            box->resize(box->width() + widening, box->height());
        }
    }
    if (const char* info = adc::InformationButtonCaption(differential, highImpedance))
        ui->InformationButton->setText(QString::fromLatin1(info));
    else
        ui->InformationButton->hide();
    SetCaption(adc::VariantCaption(FChannels, differential, highImpedance));
    if (adc::BottomRowRemoved(FChannels)) {
        // The controls move up by the height of the removed row and the window shrinks by the same
        // amount: with a height of 120, controls at 300 go to 180 and a window of 480 becomes 360.
        const int h = ui->AdcChannel3Panel->height();
        ui->ControlsPanel->move(ui->ControlsPanel->x(), ui->ControlsPanel->y() - h);
        resize(width(), height() - h);
    }
    SetLogFileName(adc::LogFileName(highImpedance));
    // Without a picture for this number the image keeps what the form gave it.
    if (const char* picture = adc::CircuitPicture(circuitImage))
        ui->CircuitImage->setPixmap(pictures::Picture(picture, 96, 96, devicePixelRatioF()));
}

void TQBOXadcForm::SetLogFileName(const char* name) { UseLogFile(name); }

// ---- the converter ----------------------------------------------------------------

void TQBOXadcForm::SendSetupAndConfig() {
    I2CDriver::GetDriver();
    const std::uint8_t setup = kits::adc::SetupByte(FDifferential);
    const std::uint8_t config = kits::adc::ConfigByte(FChannels, FDifferential);
    // A converter that may have missed the bytes (or lost them with the
    // board's power) gets them again before the next reading.
    FSetupPending = !kits::WatchedExchange([=] { return Max1236WriteSetupConfig(setup, config); });
}

// On failure values is left as it was, and on success the entries from FChannels on are not
// written, so callers should initialise the array.
bool TQBOXadcForm::ReadValues(double values[4]) {
    int raw[4] = {};
    const bool measured = kits::ReadMax1236Values(FChannels, raw, FDifferential);
    // A converter that may have missed its bytes gets them again first.
    FSetupPending = !measured;
    if (!measured) return false;
    for (int i = 0; i < FChannels; ++i) {
        const TAdcChannelForm* channel = FChannelForms[static_cast<std::size_t>(i)];
        // The factor is parsed from the edit at each reading; Started locks the entries so that
        // they stay as Validate accepted them.
        const double factor = platform::StrToFloat(channel->FactorEdit()->text());
        values[i] = kits::adc::ChannelMillivolts(raw[i], factor, channel->OffsetSpinEdit()->Value());
    }
    return true;
}

// The check box affects the label, and through it the log; the converter is read for the variant's
// channels either way.
void TQBOXadcForm::ReadAndShowValues() {
    double values[4] = {};
    const bool measured = ReadValues(values);
    for (int i = 0; i < FChannels; ++i) {
        const TAdcChannelForm* channel = FChannelForms[static_cast<std::size_t>(i)];
        const bool shown = measured && channel->ChannelCheckBox()->isChecked();
        channel->ValueLabel()->setText(shown ? FormatValue(values[i]) : QString::fromLatin1(kits::NotAvailable));
    }
}

// The unit is looked up when a value is formatted, so switching it changes the labels at the next
// sample.
QString TQBOXadcForm::FormatValue(double millivolts) {
    return kits::max1236::VoltageText(millivolts, ui->DisplayVoltsRadioButton->isChecked());
}

void TQBOXadcForm::ClearValues() {
    for (TAdcChannelForm* channel : FChannelForms) channel->ValueLabel()->setText(QString::fromLatin1(kits::NotAvailable));
}

// Checks the hidden channels as well and stops at the first bad entry, so one message is shown per
// attempt.
bool TQBOXadcForm::Validate() {
    for (TAdcChannelForm* channel : FChannelForms) {
        const double factor = platform::StrToFloat(channel->FactorEdit()->text());
        if (!kits::adc::FactorAllowed(factor)) {
            platform::ShowException(QString::fromLatin1(kits::adc::FactorMessage));
            channel->FactorEdit()->setFocus();
            return false;
        }
        if (!kits::adc::OffsetAllowed(channel->OffsetSpinEdit()->Value())) {
            platform::ShowException(QString::fromLatin1(kits::adc::OffsetMessage));
            channel->OffsetSpinEdit()->setFocus();
            return false;
        }
    }
    return true;
}

// ---- Run/Stop, ticks, buttons --------------------------------------------------------

void TQBOXadcForm::RunStopPressed() { ClearValues(); }

// Validation comes first, so a refused start sends nothing. A failed transfer does not prevent the
// start: it leaves FSetupPending set, and Sample tries again.
bool TQBOXadcForm::PrepareStart() {
    if (!Validate()) return false;
    SendSetupAndConfig();
    return true;
}

void TQBOXadcForm::EnableAdjustments(bool enabled) {
    for (TAdcChannelForm* channel : FChannelForms) channel->AdjPanel()->setEnabled(enabled);
}

void TQBOXadcForm::Started() {
    EnableAdjustments(false);
    // The bar turns for the high-impedance variants only; stopping the idle timer in the others
    // has no effect.
    if (FHighImpedance) FSpinningBarTimer->start();
}

// Leaves the value labels alone; clearing them is up to RunStopPressed.
void TQBOXadcForm::Stopped() {
    EnableAdjustments(true);
    FSpinningBarTimer->stop();
}

void TQBOXadcForm::Sample() {
    // Must precede the reading, which depends on the channel configuration these bytes select.
    if (FSetupPending) SendSetupAndConfig();
    ReadAndShowValues();
}

// One text per channel of the variant, so the number of values in an entry follows FChannels; an
// unchecked channel gives N/A.
QStringList TQBOXadcForm::LogValues() const {
    QStringList values;
    for (int i = 0; i < FChannels; ++i) values << FChannelForms[static_cast<std::size_t>(i)]->ValueLabel()->text();
    return values;
}

// Resets the variant's channels and leaves hidden forms unchanged. Setting the text also works on
// a disabled edit, and the next ReadValues uses it.
void TQBOXadcForm::DefaultButtonClick(QObject*) {
    for (int i = 0; i < FChannels; ++i) {
        TAdcChannelForm* channel = FChannelForms[static_cast<std::size_t>(i)];
        channel->FactorEdit()->setText(kits::adc::FactorText(kits::adc::DefaultFactor));
        channel->OffsetSpinEdit()->SetValue(kits::adc::DefaultOffset);
    }
}

void TQBOXadcForm::SpinningBarTimerTimer(QObject*) {
    // A hidden panel neither draws nor advances the shared frame index.
    if (!isVisible()) return;
    ui->SpinningBarImage->setPixmap(pictures::SpinFrame(SpinningBarIndex, devicePixelRatioF()));
    // Wraps to 0 after the last frame, which keeps the index below SpinFrameCount.
    SpinningBarIndex = (SpinningBarIndex + 1) % pictures::SpinFrameCount;
}

void TQBOXadcForm::InformationButtonClick(QObject*) {
    // Both texts are kept in memos of the form; the box caption is chosen by the same flag, so the
    // two match.
    const QString text = FDifferential ? ui->DifferentialButtonMemo->toPlainText()
                                       : ui->SingleEndedButtonMemo->toPlainText();
    platform::ShowInformation(this, QString::fromLatin1(kits::adc::InformationBoxCaption(FDifferential)), text);
}
