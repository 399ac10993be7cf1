/*
 * Composes the two control bytes of a MAX1236 converter from six combo boxes and shows its scan
 * results as voltages. A combo change runs through anyComboBoxChanged, which adjusts the dependent
 * choices, lays out the result panels and ends in SendSetupAndConfig. A sample runs from Sample
 * through ReadAndShowValues and ReadValues into the value labels, and LogValues takes its texts
 * from those labels. FSetupPending links the two paths: a failed write or read sets it, and the
 * next sample then writes the bytes before it reads.
 */
#include "Tqboxmax1236form.h"

#include <QByteArray>

#include "Boardaccess.h"
#include "Errors.h"
#include "Events.h"
#include "I2cdriver.h"
#include "Max1236driver.h"
#include "Noxutils.h"
#include "Numbers.h"
#include "Pictures.h"
#include "Widgets.h"
#include "ui_Tqboxmax1236form.h"

namespace mx = kits::max1236;

kits::SampleLogCounters TQBOXmax1236Form::LogCounters{"TQBOXmax1236Form"};

TQBOXmax1236Form::TQBOXmax1236Form(QWidget* owner)
    : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TQBOXmax1236Form>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::KitMax1236, 96, 96, devicePixelRatioF()));
    SetUpFrame({.RunStopButton = ui->RunStopButton,
                .ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .LogToFileCheckBox = ui->LogToFileCheckBox,
                .LogIntervalCSpinEdit = ui->LogIntervalCSpinEdit,
                .LogNoticeLabel = ui->LogNoticeLabel},
               SampleInterval);
    ui->DisplayVoltsRadioButton->setChecked(true);
    SetUpLog(LogCounters, LogFile);
    for (QComboBox* box : {ui->SetupSelComboBox, ui->SetupUniBipComboBox, ui->SetupResetComboBox,
                           ui->ConfigScanComboBox, ui->ConfigCSComboBox, ui->ConfigSEDiffComboBox})
        platform::OnComboChange(box, this, &TQBOXmax1236Form::anyComboBoxChanged);
    platform::OnClick(ui->OneShotButton, this, &TQBOXmax1236Form::OneShotButtonClick);
    platform::OnClick(ui->DefaultButton, this, &TQBOXmax1236Form::DefaultButtonClick);
    platform::OnLabelClick(ui->MaximUrlLabel, this, &TQBOXmax1236Form::MaximUrlLabelClick);
    // The full channel list must be copied before anyComboBoxChanged first runs, because that
    // handler empties the combo box and refills it from this copy.
    for (int i = 0; i < ui->ConfigCSComboBox->count(); ++i) FAllChannelItems << ui->ConfigCSComboBox->itemText(i);
    // The bytes are composed from the combo boxes, so the defaults have to be in place before the
    // first write. Called from a constructor, both virtual methods run in this class's version
    // even if a subclass overrides them.
    SetDefaults();
    SendSetupAndConfig();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TQBOXmax1236Form::~TQBOXmax1236Form() = default;

// The values are matched by position, so their order must follow the members of Selection. The
// channel count goes along with the channel index because the list can be two entries shorter, and
// the same index then means another entry.
mx::Selection TQBOXmax1236Form::CurrentSelection() const {
    return {ui->SetupSelComboBox->currentIndex(),    ui->SetupUniBipComboBox->currentIndex(),
            ui->SetupResetComboBox->currentIndex(),  ui->ConfigScanComboBox->currentIndex(),
            ui->ConfigCSComboBox->currentIndex(),    ui->ConfigCSComboBox->count(),
            ui->ConfigSEDiffComboBox->currentIndex()};
}

// ---- the byte editor ------------------------------------------------------------

void TQBOXmax1236Form::SendSetupAndConfig() {
    const mx::Selection s = CurrentSelection();
    const std::uint8_t setup = mx::SetupByte(s), config = mx::ConfigByte(s);
    // The labels are set before the write, so they show the composed bytes even when the chip does
    // not take them.
    ui->SetupByteHexLabel->setText(mx::HexByte(setup));
    ui->ConfigByteHexLabel->setText(mx::HexByte(config));
    // Opens the board when it is closed; nothing is reported when it is absent.
    I2CDriver::GetDriver();
    // Bytes the chip may not hold (no board, no chip, or a board that went
    // away and lost power) are written again before the next reading.
    FSetupPending = !kits::WatchedExchange([=] { return Max1236WriteSetupConfig(setup, config); });
}

// The channel list is rebuilt on each call, whichever combo box changed, and the earlier choice is
// then looked up again. The corrections to the controls come first, the panels next and the write
// last, so that panels and bytes describe the same final selection.
void TQBOXmax1236Form::anyComboBoxChanged(QObject*) {
    QComboBox* channels = ui->ConfigCSComboBox;
    // Index and text are saved first because clear() loses both.
    int index = channels->currentIndex();
    const QString text = channels->currentText();
    channels->clear();
    channels->addItems(FAllChannelItems);
    // Qt selects the first entry when an empty combo box is filled; -1 drops that selection again.
    channels->setCurrentIndex(-1);
    const bool differential = ui->ConfigSEDiffComboBox->currentIndex() == mx::DifferentialIndex;
    const bool scanUpTo = ui->ConfigScanComboBox->currentIndex() == mx::ScanUpToIndex;
    if (differential && scanUpTo) {
        // Removing entry 0 twice takes out the first two entries, since the second one moves up
        // after the first removal.
        channels->removeItem(0);
        channels->removeItem(0);
        // The index follows its entry, so 5 becomes 3. If the text of a removed entry 0 or 1 is no
        // longer found, the index stays and lands on the former entry 2 or 3.
        if (index >= 2) index -= 2;
    }
    // The text takes precedence over the index because positions differ between the two lists:
    // entry 2 of the full list is entry 0 of the shortened one.
    const int byText = channels->findText(text);
    channels->setCurrentIndex(byText >= 0 ? byText : index);
    // Single-ended inputs are not combined with bipolar results; the choice falls back to unipolar
    // here, before CurrentSelection is read for the panels and the bytes.
    if (ui->ConfigSEDiffComboBox->currentIndex() == mx::SingleEndedIndex &&
        ui->SetupUniBipComboBox->currentIndex() == mx::BipolarIndex)
        ui->SetupUniBipComboBox->setCurrentIndex(mx::UnipolarIndex);

    const mx::ChannelPanels panels = mx::ChannelPanelsFor(CurrentSelection());
    QWidget* const channelPanels[4] = {ui->Channel1Panel, ui->Channel2Panel, ui->Channel3Panel, ui->Channel4Panel};
    QLabel* const captions[4] = {ui->Panel1Label, ui->Panel2Label, ui->Panel3Label, ui->Panel4Label};
    for (std::size_t i = 0; i < 4; ++i) {
        channelPanels[i]->setVisible(panels.Visible[i]);
        captions[i]->setText(panels.Captions[i]);
    }
    SendSetupAndConfig();
}

void TQBOXmax1236Form::SetDefaults() {
    // Index 3 is neither 0 (VCC) nor 1 (external Vref), so with the defaults the conversion reads
    // neither voltage edit.
    ui->SetupSelComboBox->setCurrentIndex(3);
    ui->SetupUniBipComboBox->setCurrentIndex(mx::UnipolarIndex);
    ui->SetupResetComboBox->setCurrentIndex(1);
    ui->ConfigScanComboBox->setCurrentIndex(mx::ScanUpToIndex);
    ui->ConfigCSComboBox->setCurrentIndex(0);
    ui->ConfigSEDiffComboBox->setCurrentIndex(mx::SingleEndedIndex);
    ui->VrefEdit->setText(mx::VrefText(mx::DefaultVrefVolts));
    ui->VCCEdit->setText(mx::VccText(mx::DefaultVccVolts));
}

void TQBOXmax1236Form::DefaultButtonClick(QObject* sender) {
    // SetDefaults holds no write to the chip; the handler called after it updates the panels and
    // the byte labels and sends the bytes.
    SetDefaults();
    anyComboBoxChanged(sender);
}

// ---- reading and showing ----------------------------------------------------------

double TQBOXmax1236Form::RawToMillivolts(double raw) {
    // Only the edit that the selected reference needs is parsed, so the text in the other one
    // cannot disturb a conversion. The unused voltage is passed as 0.
    const int sel = ui->SetupSelComboBox->currentIndex();
    const double vcc = sel == 0 ? platform::StrToFloat(ui->VCCEdit->text()) : 0.0;
    const double vref = sel == 1 ? platform::StrToFloat(ui->VrefEdit->text()) : 0.0;
    return mx::RawToMillivolts(raw, mx::ReferenceVolts(sel, vcc, vref));
}

bool TQBOXmax1236Form::ReadValues(double values[4], int& count) {
    const mx::Selection s = CurrentSelection();
    // The count is set before the read, so the caller knows how many labels to mark even when the
    // read fails. In that case values is left untouched.
    count = mx::ResultCount(s);
    int raw[4] = {};
    const bool measured = kits::ReadMax1236Values(count, raw, mx::SignedResults(s));
    // A converter that may have missed its bytes gets them again first.
    FSetupPending = !measured;
    if (!measured) return false;
    for (int i = 0; i < count; ++i) values[i] = RawToMillivolts(raw[i]);
    return true;
}

void TQBOXmax1236Form::ReadAndShowValues() {
    double values[4] = {};
    int count = 0;
    const bool measured = ReadValues(values, count);
    const mx::Selection s = CurrentSelection();
    for (int i = 0; i < count; ++i) {
        // A result's place in the scan is not necessarily its label's number, so the selection
        // maps one to the other. Labels that the scan does not reach keep their text.
        const int label = mx::ValueLabelOfResult(s, i);
        if (measured)
            ShowValue(label, values[i]);
        else
            ValueLabel(label)->setText(QString::fromLatin1(kits::NotAvailable));
    }
}

QLabel* TQBOXmax1236Form::ValueLabel(int index) const {
    QLabel* const labels[4] = {ui->Value1Label, ui->Value2Label, ui->Value3Label, ui->Value4Label};
    // The mask keeps the index within the array, so 5 would pick label 1. ShowValue drops an index
    // out of range instead of wrapping it.
    return labels[index & 3];
}

void TQBOXmax1236Form::ShowValue(int index, double millivolts) {
    if (index < 0 || index > 3) return;
    ValueLabel(index)->setText(FormatValue(millivolts));
}

QString TQBOXmax1236Form::FormatValue(double millivolts) {
    // The unit is read at each call, so a switch between volts and millivolts applies from the
    // next value formatted.
    return mx::VoltageText(millivolts, ui->DisplayVoltsRadioButton->isChecked());
}

void TQBOXmax1236Form::ClearValues() {
    for (QLabel* label : {ui->Value1Label, ui->Value2Label, ui->Value3Label, ui->Value4Label})
        label->setText(QString::fromLatin1(kits::NotAvailable));
}

// Both edits are checked whichever reference is selected, and the first one out of range ends the
// check. Vref has only a lower limit, VCC has two.
bool TQBOXmax1236Form::Validate() {
    const double vref = platform::StrToFloat(ui->VrefEdit->text());
    // Written as a negated comparison so that a NaN, which fails every comparison, is rejected
    // too.
    if (!(vref >= mx::MinVrefVolts)) {
        platform::ShowException(QString::fromLatin1(mx::VrefMessage));
        ui->VrefEdit->setFocus();
        return false;
    }
    const double vcc = platform::StrToFloat(ui->VCCEdit->text());
    if (!(vcc >= mx::MinVccVolts && vcc <= mx::MaxVccVolts)) {
        platform::ShowException(QString::fromLatin1(mx::VccMessage));
        ui->VCCEdit->setFocus();
        return false;
    }
    return true;
}

// ---- Run/Stop, One shot, ticks, Exit ------------------------------------------------

void TQBOXmax1236Form::RunStopPressed() { ClearValues(); }

bool TQBOXmax1236Form::PrepareStart() { return Validate(); }

void TQBOXmax1236Form::EnableSettings(bool enabled) {
    ui->ParamsPanel->setEnabled(enabled);
    ui->ButtonsPanel->setEnabled(enabled);
}

void TQBOXmax1236Form::Started() { EnableSettings(false); }

void TQBOXmax1236Form::Stopped() { EnableSettings(true); }

void TQBOXmax1236Form::OneShotButtonClick(QObject*) {
    ClearValues();
    // The press only leaves a request; the reading follows when SampleWhileStopped picks it up.
    // The old values are cleared even if the voltages are refused.
    if (Validate()) FOneShot = true;
}

bool TQBOXmax1236Form::SampleWhileStopped() {
    if (!FOneShot) return false;
    // The request is used up before the board is tested, so one press gives at most one reading
    // and does not wait for a board to appear.
    FOneShot = false;
    return TestForBoard();
}

void TQBOXmax1236Form::Sample() {
    FOneShot = false;
    // The bytes go out before the read, so that the results match the selection used to convert
    // and label them.
    if (FSetupPending) SendSetupAndConfig();
    ReadAndShowValues();
}

QStringList TQBOXmax1236Form::LogValues() const {
    // Four texts are returned for any scan; a label that the scan does not fill contributes the
    // text it holds.
    return {ui->Value1Label->text(), ui->Value2Label->text(), ui->Value3Label->text(), ui->Value4Label->text()};
}

void TQBOXmax1236Form::BeforeExit() { FOneShot = false; }

void TQBOXmax1236Form::MaximUrlLabelClick(QObject*) {
    // The named array keeps the bytes alive while OpenUrl uses the pointer.
    const QByteArray url = "http://" + ui->MaximUrlLabel->text().toUtf8();
    OpenUrl(url.constData(), true);
}
