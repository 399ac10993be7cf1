/*
 * Measures up to four thermistors through a MAX1236 converter and shows each as a temperature. The
 * control bytes are fixed: PrepareStart writes them before a run, and Sample repeats the write
 * while FSetupPending says that the last exchange failed. ReadValues turns counts into millivolts
 * and then into kelvin with the settings of each input, and FormatValue turns the error value into
 * N/A. Channels are numbered in the opposite direction to the inputs, and both the display and the
 * Configure buttons rely on that same reversal.
 */
#include "Tqboxthrform.h"

#include <QLabel>

#include "Boardaccess.h"
#include "Dialogs.h"
#include "I2cdriver.h"
#include "CodePage.h"
#include "Max1236driver.h"
#include "Numbers.h"
#include "Events.h"
#include "Pictures.h"
#include "Qboxboard.h"
#include "Tthrchannelsettingsform.h"
#include "ui_Tqboxthrform.h"

kits::SampleLogCounters TQBOXthrForm::LogCounters{"TQBOXthrForm"};

namespace {

// Converter counts to millivolts: full scale 4095 is the 4.096 V reference.
constexpr double MillivoltsPerCount = 4.096 * (1000.0 / 4095);

}  // namespace

TQBOXthrForm::TQBOXthrForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOXthrForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::KitThermistor, 96, 96, devicePixelRatioF()));
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .InformationButton = ui->InformationButton,
                .InfoButtonMemo = ui->InfoButtonMemo,
                .InformationCaption = QString::fromLatin1(InformationCaption),
                .LogToFileCheckBox = ui->LogToFileCheckBox,
                .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
                .LogNoticeLabel = ui->LogNoticeLabel},
               SampleInterval);
    platform::OnClick(ui->Configure1Button, this, &TQBOXthrForm::Configure1ButtonClick);
    platform::OnClick(ui->Configure2Button, this, &TQBOXthrForm::Configure2ButtonClick);
    platform::OnClick(ui->Configure3Button, this, &TQBOXthrForm::Configure3ButtonClick);
    platform::OnClick(ui->Configure4Button, this, &TQBOXthrForm::Configure4ButtonClick);
    // The panel starts with all four channels; SetVariant narrows it.
    FChannels = 4;
    ui->FahrenheitRadioButton->setChecked(true);
    SetUpLog(LogCounters, LogFile);
    for (QCheckBox* box : {ui->Channel1CheckBox, ui->Channel2CheckBox, ui->Channel3CheckBox, ui->Channel4CheckBox})
        box->setChecked(true);
    SetDefaults();
}

TQBOXthrForm::~TQBOXthrForm() = default;

QString TQBOXthrForm::FormatValue(double kelvin) {
    // The exact comparison works because the error value is stored as it is and never calculated
    // with.
    if (kelvin == ThrErrorValue) return QString::fromLatin1(kits::NotAvailable);
    // The offset is fixed here, whereas the pH panel takes its own from its Nernst values. As an
    // example, 300 K is 26.85 degrees Centigrade and 80.33 degrees Fahrenheit.
    const double celsius = kelvin - 273.15;
    const double fahrenheit = celsius * 9 * 0.2 + 32;
    // Kelvin is the fallback when neither of the other two units is checked.
    double shown = kelvin;
    char unit = 'K';
    if (ui->FahrenheitRadioButton->isChecked()) {
        shown = fahrenheit;
        unit = 'F';
    } else if (ui->CentigradeRadioButton->isChecked()) {
        shown = celsius;
        unit = 'C';
    }
    // Kelvin carries the degree sign as well.
    return platform::FormatFloat(QStringLiteral("0.00"), shown) + QChar(platform::DegreeSign) + QLatin1Char(unit);
}

void TQBOXthrForm::ClearValues() {
    for (QLabel* label : {ui->Channel1ValueLabel, ui->Channel2ValueLabel, ui->Channel3ValueLabel,
                          ui->Channel4ValueLabel})
        label->setText(QString::fromLatin1(kits::NotAvailable));
}

void TQBOXthrForm::ReadAndShowValues() {
    double values[4];
    ReadValues(values);
    const struct {
        QCheckBox* Enabled;
        QLabel* Value;
    } channels[] = {{ui->Channel1CheckBox, ui->Channel1ValueLabel},
                    {ui->Channel2CheckBox, ui->Channel2ValueLabel},
                    {ui->Channel3CheckBox, ui->Channel3ValueLabel},
                    {ui->Channel4CheckBox, ui->Channel4ValueLabel}};
    // Channel N shows input AIN(4 - N); hidden channels are set too.
    for (int n = 1; n <= 4; ++n) {
        // Channel 1 is row 0 of the table and takes values[3]; channel 4 is row 3 and takes
        // values[0].
        const auto& channel = channels[n - 1];
        // An unticked channel is still read and converted; only its display is suppressed, so
        // ticking it again takes effect with the next sample.
        channel.Value->setText(channel.Enabled->isChecked() ? FormatValue(values[4 - n])
                                                            : QString::fromLatin1(kits::NotAvailable));
    }
}

void TQBOXthrForm::ReadValues(double values[4]) {
    // One unsigned result per input in the converter's scan order.
    int raw[4] = {};
    const bool measured = kits::ReadMax1236Values(4, raw, false);
    // One flag covers all four inputs, since they come from a single read.
    FSetupPending = !measured;
    for (int i = 0; i < 4; ++i) {
        // The error value is set first, so each way out of the loop body below leaves the input
        // marked as unusable.
        values[i] = ThrErrorValue;
        if (!measured) continue;
        // A count is slightly more than a millivolt: 2000 counts are about 2000.49 mV.
        const double millivolts = raw[i] * MillivoltsPerCount;
        // The lower limit is tested in counts and the upper one in millivolts. A count equal to
        // MinRaw is still accepted, while a voltage equal to Vref is already refused.
        if (raw[i] < MinRaw || millivolts >= FThermistors[i].Vref) continue;
        // GetKelvin may return no result for a voltage within the limits, and the error value then
        // stays.
        if (const auto kelvin = FThermistors[i].GetKelvin(millivolts)) values[i] = *kelvin;
    }
}

void TQBOXthrForm::SendSetupAndConfig() {
    FSetupPending = !kits::WatchedExchange([] { return Max1236WriteSetupConfig(SetupByte, ConfigByte); });
}

void TQBOXthrForm::SetDefaults() {
    // Only the thermistor settings are reset; the chosen unit and the channel tick boxes keep
    // their state.
    for (ThrValues& thermistor : FThermistors) thermistor.SetDefaults();
}

void TQBOXthrForm::ConfigureChannel(int index) {
    if (index < 0 || index > 3) return;
    // The index is that of the input, not of the channel on the panel. The dialog receives the
    // address of the stored settings, so the next reading uses what it leaves there.
    auto dialog = std::make_unique<TThrChannelSettingsForm>(this, &FThermistors[index]);
    platform::ShowModal(dialog.get());
}

// Channel 1 is input 3, the same 4 - n mapping as in ReadAndShowValues; if one changes, the other
// must follow, or a button would configure another channel's thermistor.
void TQBOXthrForm::Configure1ButtonClick(QObject*) { ConfigureChannel(3); }
void TQBOXthrForm::Configure2ButtonClick(QObject*) { ConfigureChannel(2); }
void TQBOXthrForm::Configure3ButtonClick(QObject*) { ConfigureChannel(1); }
void TQBOXthrForm::Configure4ButtonClick(QObject*) { ConfigureChannel(0); }

void TQBOXthrForm::SetVariant(int channels) {
    FChannels = channels;
    ui->ThrChannel4Panel->setVisible(channels >= 4);
    ui->ThrChannel3Panel->setVisible(channels >= 3);
    ui->ThrChannel2Panel->setVisible(channels >= 2);
    if (channels == 1)
        SetCaption(QStringLiteral("Thermistor temperature via QBOX"));
    else if (channels == 2)
        SetCaption(QStringLiteral("2 thermistors temperature via QBOX"));
    else if (channels == 4)
        SetCaption(QStringLiteral("4 thermistors temperature via QBOX"));
    if (channels <= 2) {
        // One panel height is taken off for one channel as well as for two. The move and the
        // resize start from the current geometry, so each call with one or two channels takes off
        // a further height.
        const int h = ui->ThrChannel3Panel->height();
        ui->ControlsPanel->move(ui->ControlsPanel->x(), ui->ControlsPanel->y() - h);
        resize(width(), height() - h);
    }
}

void TQBOXthrForm::RunStopPressed() { ClearValues(); }

bool TQBOXthrForm::PrepareStart() {
    SendSetupAndConfig();
    // The run starts even if the write failed: FSetupPending is then set, and the first sample
    // tries again.
    return true;
}

// The settings cannot be opened during a run, so all samples of one run are converted with the
// same thermistor values.
void TQBOXthrForm::Started() { EnableConfigureButtons(false); }

void TQBOXthrForm::Stopped() { EnableConfigureButtons(true); }

void TQBOXthrForm::Sample() {
    // Writing comes first, so that the read which follows finds the converter set up for all four
    // inputs.
    if (FSetupPending) SendSetupAndConfig();
    ReadAndShowValues();
}

QStringList TQBOXthrForm::LogValues() const {
    // The number of texts follows the variant, from one to four. A channel that is present but
    // unticked still takes its place, with N/A.
    QStringList values{ui->Channel1ValueLabel->text()};
    if (FChannels >= 2) values << ui->Channel2ValueLabel->text();
    if (FChannels >= 3) values << ui->Channel3ValueLabel->text();
    if (FChannels >= 4) values << ui->Channel4ValueLabel->text();
    return values;
}

void TQBOXthrForm::EnableConfigureButtons(bool enabled) {
    for (QAbstractButton* button : {ui->Configure1Button, ui->Configure2Button, ui->Configure3Button,
                                    ui->Configure4Button})
        button->setEnabled(enabled);
}
