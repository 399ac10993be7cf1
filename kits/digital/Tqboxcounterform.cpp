/*
 * Counts events on one input line, mirrors the line on an output and shows the count and the time
 * since the first event. The owning panel calls SetChannel once, then Tick at its interval; Tick
 * reads the input, passes the level to EventCount::Sample and acts on the outcome. EventCount
 * touches neither board nor widgets: it only says whether a new count is to be shown and whether
 * the output is to be written. After a failed read or write, Tick asks for the output to be
 * written again.
 */
#include "Tqboxcounterform.h"

#include "Boardaccess.h"
#include "Events.h"
#include "Numbers.h"
#include "Pictures.h"
#include "ui_Tqboxcounterform.h"

namespace counters {

QString CountText(int count) { return platform::FormatFloat(QStringLiteral("0000000"), count); }

QString ClockText(int seconds) {
    const QString two = QStringLiteral("00");
    // 3725 seconds give 1, 62 % 60 = 2 and 5, so 01:02:05; hours are not wrapped at 24.
    return platform::FormatFloat(two, seconds / 3600) + QLatin1Char(':') +
           platform::FormatFloat(two, (seconds / 60) % 60) + QLatin1Char(':') +
           platform::FormatFloat(two, seconds % 60);
}

void EventCount::Reset(bool normalHigh) {
    FCount = 0;
    FLastLevel = normalHigh;
    FOutputDirty = true;
}

EventCount::Outcome EventCount::Sample(bool level, bool normalHigh) {
    Outcome outcome;
    if (level != FLastLevel) {
        // An event is counted on the return to the normal level, not on leaving it. With normal
        // high after a reset, the samples high, low, low, high count 1 at the fourth and ask for a
        // write at the first, second and fourth.
        if (level == normalHigh) {
            ++FCount;
            if (FCount == 1) FStopwatch.StartWithOffset(0);
            outcome.Counted = true;
        }
        FOutputDirty = true;
    }
    if (FOutputDirty) {
        FOutputDirty = false;
        outcome.WriteOutput = true;
    }
    FLastLevel = level;
    return outcome;
}

// A reset leaves the stopwatch alone; the zero count hides its old time until the first event
// restarts it.
int EventCount::ElapsedSeconds() { return FCount > 0 ? FStopwatch.ElapsedSeconds() : 0; }

}  // namespace counters

// ---- TQBOXCounterForm -------------------------------------------------------------

TQBOXCounterForm::TQBOXCounterForm(QWidget* owner)
    : platform::KitForm(owner), ui(std::make_unique<Ui::TQBOXCounterForm>()) {
    ui->setupUi(this);
    const qreal ratio = devicePixelRatioF();
    FLedOffBitmap = pictures::Picture(pictures::LedOff, 32, 32, ratio);
    FLedOnBitmap = pictures::Picture(pictures::LedOn, 32, 32, ratio);
    ui->LEDImage->setPixmap(FLedOffBitmap);
    ui->PinCheckBox->setChecked(true);
    ui->NHighRadioButton->setChecked(true);
    platform::OnClick(ui->ResetButton, this, &TQBOXCounterForm::ResetButtonClick);
    // Comes after the radio button is checked, because Reset takes the normal level from it.
    Reset(true);
}

TQBOXCounterForm::~TQBOXCounterForm() = default;

void TQBOXCounterForm::SetChannel(int number, int inPort, int inBit, int outPort, int outBit) {
    FInPort = static_cast<std::uint8_t>(inPort);
    FInBit = static_cast<std::uint8_t>(inBit);
    FOutPort = static_cast<std::uint8_t>(outPort);
    FOutBit = static_cast<std::uint8_t>(outBit);
    ui->PinCheckBox->setText(QStringLiteral("Counter ") + platform::IntToStr(number));
}

bool TQBOXCounterForm::NormalHigh() const { return ui->NHighRadioButton->isChecked(); }

void TQBOXCounterForm::Reset(bool redisplay) {
    FCounter.Reset(NormalHigh());
    if (redisplay) {
        ShowCount();
        ShowElapsedTime();
    }
}

void TQBOXCounterForm::ShowCount() { ui->CounterLabel->setText(counters::CountText(FCounter.Count())); }

void TQBOXCounterForm::ShowElapsedTime() {
    ui->ElapsedTimeLabel->setText(counters::ClockText(FCounter.ElapsedSeconds()));
}

void TQBOXCounterForm::Tick(HidDevice* device) {
    // The last level is kept while frozen, so a change across the pause can still count on the
    // next tick.
    if (!ui->PinCheckBox->isChecked()) return;  // frozen: no read, no write, no display
    kits::HidTransaction read(device);
    const bool level = HidReadBit(device, FInPort, FInBit) != 0;
    if (read.Failed()) {
        // No answer is no level: nothing is counted or mirrored, and the LED
        // shows no state until the input is read again.
        ui->LEDImage->clear();
        FCounter.WriteMirrorAgain();
        ShowElapsedTime();
        return;
    }
    const counters::EventCount::Outcome outcome = FCounter.Sample(level, NormalHigh());
    if (outcome.Counted) ShowCount();
    if (outcome.WriteOutput) {
        // A high input drives the output low (on), a low one releases it.
        kits::HidTransaction write(device);
        HidWriteBit(device, FOutPort, FOutBit, level ? 1 : 0);
        HidWriteLevel(device, FOutPort, FOutBit, counters::MirrorLevel);
        // Sample has already cleared the request, so a failed write must raise it again.
        if (write.Failed()) FCounter.WriteMirrorAgain();
    }
    ui->LEDImage->setPixmap(level ? FLedOnBitmap : FLedOffBitmap);
    ShowElapsedTime();
}

void TQBOXCounterForm::RestoreDefaults() {
    // Only the two controls change here; the count stays until a Reset.
    ui->NHighRadioButton->setChecked(true);
    ui->PinCheckBox->setChecked(true);
}

void TQBOXCounterForm::ResetButtonClick(QObject*) { Reset(true); }
