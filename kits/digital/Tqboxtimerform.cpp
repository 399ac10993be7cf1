/*
 * Turns a countdown into writes on two opposed board lines. Countdown holds the state and touches
 * no device: its Tick returns what is due, and the form's Tick carries that out through SetOutput,
 * with the writes listed by PositionWrites. The buttons change state only, so their effect reaches
 * the board at a later tick. A position whose writes failed is kept and sent again.
 */
#include "Tqboxtimerform.h"

#include <algorithm>
#include <climits>

#include "Boardaccess.h"
#include "Errors.h"
#include "Events.h"
#include "Numbers.h"
#include "Pictures.h"
#include "SpinEdit.h"
#include "Tqboxcounterform.h"
#include "ui_Tqboxtimerform.h"

namespace timers {

// For timer 1 (A = P0.0, B = P0.5) position on gives P0.0 the bit value 0, P0.5 the bit value 1,
// then P0.5 the level 15.
std::array<LineWrite, 3> PositionWrites(const TimerLines& lines, bool on) {
    using K = LineWrite::Kind;
    return {{
        {K::Bit, lines.PortA, lines.BitA, static_cast<std::uint8_t>(on ? 0 : 1)},
        {K::Bit, lines.PortB, lines.BitB, static_cast<std::uint8_t>(on ? 1 : 0)},
        {K::Level, lines.PortB, lines.BitB, LevelOnB},
    }};
}

// 1 h 2 min 5 s gives 3600 + 120 + 5 = 3725; 1000000 h would be 3600000000 and is held at INT_MAX.
int SettingSeconds(int hours, int minutes, int seconds) {
    const long long total = static_cast<long long>(seconds) + 60LL * minutes + 3600LL * hours;
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

void Countdown::Reset(bool applyNormal) {
    FCountingDown = false;
    FOutputDirty = applyNormal;
    FRemainingSeconds = 0;
}

void Countdown::Start() {
    if (FCountingDown) return;
    FOutputDirty = true;
    // Zeroed together with the stopwatch; a value left from an earlier run would hold back the
    // first seconds of this one.
    FLastElapsed = 0;
    FStopwatch.StartWithOffset(0);
    FCountingDown = true;
}

Countdown::Outcome Countdown::Tick() {
    Outcome outcome;
    if (FOutputDirty) {
        outcome.WriteNormal = true;
        FOutputDirty = false;
    }
    if (!FCountingDown) return outcome;
    const int elapsed = FStopwatch.ElapsedSeconds();
    if (elapsed > FLastElapsed) {
        // The guard keeps a loaded INT_MIN from overflowing.
        if (FRemainingSeconds > INT_MIN) --FRemainingSeconds;
        outcome.Redisplay = true;
    }
    FLastElapsed = elapsed;
    if (FRemainingSeconds > 0) return outcome;
    // Passing false matters: a normal position left due would undo the switched one at the next
    // tick.
    Reset(false);
    outcome.Expired = true;
    return outcome;
}

}  // namespace timers

// ---- TQBOXTimerForm -----------------------------------------------------------------

TQBOXTimerForm::TQBOXTimerForm(QWidget* owner)
    : platform::KitForm(owner), ui(std::make_unique<Ui::TQBOXTimerForm>()) {
    ui->setupUi(this);
    const qreal ratio = devicePixelRatioF();
    FLedOffBitmap = pictures::Picture(pictures::LedOff, 32, 32, ratio);
    FLedOnBitmap = pictures::Picture(pictures::LedOn, 32, 32, ratio);
    ui->LEDImage->setPixmap(FLedOffBitmap);
    ui->NOpenRadioButton->setChecked(true);
    ui->StartCancelButton->setEnabled(false);
    platform::OnClick(ui->StartCancelButton, this, &TQBOXTimerForm::StartCancelButtonClick);
    platform::OnRadioClick(ui->NOpenRadioButton, this, &TQBOXTimerForm::NOpenRadioButtonClick);
    platform::OnRadioClick(ui->NCloseRadioButton, this, &TQBOXTimerForm::NCloseRadioButtonClick);
    // No device is at hand here, so the normal position is only marked due and goes out with the
    // first tick.
    Reset(true);
}

TQBOXTimerForm::~TQBOXTimerForm() = default;

void TQBOXTimerForm::SetChannel(int number, int portA, int bitA, int portB, int bitB) {
    FLines = {static_cast<std::uint8_t>(portA), static_cast<std::uint8_t>(bitA), static_cast<std::uint8_t>(portB),
              static_cast<std::uint8_t>(bitB)};
    ui->TimerIndexLabel->setText(QStringLiteral("Timer ") + platform::IntToStr(number));
}

bool TQBOXTimerForm::NormallyOpen() const { return ui->NOpenRadioButton->isChecked(); }

void TQBOXTimerForm::Reset(bool applyNormal) {
    FCountdown.Reset(applyNormal);
    ShowRemaining();
    ui->StartCancelButton->setText(QStringLiteral("&Start"));
    ui->NormalStatusPanel->setEnabled(true);
}

void TQBOXTimerForm::Start() {
    if (FCountdown.CountingDown()) return;
    // Start leaves the remaining seconds as they were, 0 after a Reset, so the load must follow
    // before any tick; a tick in between would expire at once.
    FCountdown.Start();
    LoadRemaining();
    ui->StartCancelButton->setText(QStringLiteral("&Cancel"));
    ui->NormalStatusPanel->setEnabled(false);
}

int TQBOXTimerForm::SettingValue(platform::CSpinEdit* edit) {
    const int value = edit->Value();
    try {
        // Called only for its exception; the number used is the one the edit reported before its
        // text is replaced.
        platform::StrToInt(edit->Text());
    } catch (const platform::EConvertError&) {
        edit->SetText(platform::IntToStr(value));
    }
    return value;
}

void TQBOXTimerForm::LoadRemaining() {
    const int seconds = SettingValue(ui->SecondsCSpinEdit);
    const int minutes = SettingValue(ui->MinutesCSpinEdit);
    const int hours = SettingValue(ui->HoursCSpinEdit);
    FCountdown.Load(timers::SettingSeconds(hours, minutes, seconds));
    ShowRemaining();
}

// The same hours, minutes and seconds as the counters' elapsed time.
void TQBOXTimerForm::ShowRemaining() {
    ui->TimerDisplayLabel->setText(counters::ClockText(FCountdown.RemainingSeconds()));
}

void TQBOXTimerForm::SetOutput(HidDevice* device, bool on) {
    kits::HidTransaction write(device);
    for (const timers::LineWrite& w : timers::PositionWrites(FLines, on)) {
        if (w.What == timers::LineWrite::Kind::Bit)
            HidWriteBit(device, w.Port, w.Bit, w.Value);
        else
            HidWriteLevel(device, w.Port, w.Bit, w.Value);
    }
    ui->LEDImage->setPixmap(on ? FLedOnBitmap : FLedOffBitmap);
    // Judged after all three writes, so one failure makes the whole position due again; a success
    // also drops an older unwritten position.
    if (write.Failed())
        FUnwrittenPosition = on;
    else
        FUnwrittenPosition.reset();
}

void TQBOXTimerForm::Tick(HidDevice* device) {
    const bool normallyOpen = NormallyOpen();
    const timers::Countdown::Outcome outcome = FCountdown.Tick();
    // Skipped when a newer position is due in this tick, since that one replaces the stale one.
    if (FUnwrittenPosition && !outcome.WriteNormal && !outcome.Expired) SetOutput(device, *FUnwrittenPosition);
    // The normal position goes first: a setting of 00:00:00 expires on its first tick with both
    // writes due, and the switched position must be the one that stays.
    if (outcome.WriteNormal) SetOutput(device, timers::NormalPosition(normallyOpen));
    if (outcome.Redisplay) ShowRemaining();
    if (outcome.Expired) {
        // The countdown has already reset itself; this brings the label, the button text and the
        // N.O./N.C. panel back to idle.
        Reset(false);
        SetOutput(device, timers::SwitchedPosition(normallyOpen));
    }
}

void TQBOXTimerForm::SetStartEnabled(bool enabled) { ui->StartCancelButton->setEnabled(enabled); }

void TQBOXTimerForm::RestoreDefaults() { ui->NOpenRadioButton->setChecked(true); }

void TQBOXTimerForm::StartCancelButtonClick(QObject*) {
    if (FCountdown.CountingDown())
        Reset(true);  // a cancel: idle, the normal position written at the next tick
    else
        Start();
}

// Tick reads the radio buttons when it writes, so marking the position due is enough.
void TQBOXTimerForm::NOpenRadioButtonClick(QObject*) { FCountdown.NormalPositionChanged(); }

void TQBOXTimerForm::NCloseRadioButtonClick(QObject*) { FCountdown.NormalPositionChanged(); }
