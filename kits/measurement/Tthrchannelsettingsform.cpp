/*
 * Moves one input's settings between a ThrValues object and five text edits. The constructor with
 * a target loads the edits from it; from then on the user changes text only, and the target is
 * written in one place, when OKButtonClick has passed Validate and calls SaveValues. Cancel, or
 * closing the window, therefore leaves the target as it was.
 */
#include "Tthrchannelsettingsform.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Noxutils.h"
#include "Numbers.h"
#include "Pictures.h"
#include "Widgets.h"
#include "ui_Tthrchannelsettingsform.h"

TThrChannelSettingsForm::TThrChannelSettingsForm(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TThrChannelSettingsForm>()) {
    ui->setupUi(this);
    // A single fixed border with the system menu and the minimize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(378, 410);
    ui->Image1->setPixmap(pictures::Picture(pictures::ThermistorDivider, 96, 96, devicePixelRatioF()));
    platform::SetModalResult(ui->CancelButton, this, platform::mrCancel);
    platform::SetCancelButton(this, ui->CancelButton);
    platform::OnClick(ui->OKButton, this, &TThrChannelSettingsForm::OKButtonClick);
    platform::OnClick(ui->DefaultButton, this, &TThrChannelSettingsForm::DefaultButtonClick);
    platform::OnLabelClick(ui->BetathermUrlLabel, this, &TThrChannelSettingsForm::BetathermUrlLabelClick);
}

// The other constructor builds the widgets first, so the edits exist when LoadValues fills them.
// The target must outlive the dialog, which keeps only the pointer.
TThrChannelSettingsForm::TThrChannelSettingsForm(QWidget* owner, ThrValues* target)
    : TThrChannelSettingsForm(owner) {
    FTarget = target;
    LoadValues(FTarget);
}

// Defined here, where the Ui class is complete, because the unique_ptr must be able to delete it.
TThrChannelSettingsForm::~TThrChannelSettingsForm() = default;

void TThrChannelSettingsForm::LoadValues(const ThrValues* values) {
    if (!values) return;
    ui->VrefEdit->setText(platform::FloatToStr(values->Vref));
    ui->RrefEdit->setText(platform::FloatToStr(values->Rref));
    ui->AEdit->setText(platform::FloatToStr(values->A));
    ui->BEdit->setText(platform::FloatToStr(values->B));
    ui->CEdit->setText(platform::FloatToStr(values->C));
}

void TThrChannelSettingsForm::SaveValues(ThrValues* values) {
    if (!values) return;
    // All five are converted before any is stored, so that a text that is not
    // a number leaves the settings whole.
    ThrValues entered(*values);
    // The copy starts from the present settings, so whatever else a ThrValues holds is carried
    // over unchanged.
    entered.Vref = platform::StrToFloat(ui->VrefEdit->text());
    entered.Rref = platform::StrToFloat(ui->RrefEdit->text());
    entered.A = platform::StrToFloat(ui->AEdit->text());
    entered.B = platform::StrToFloat(ui->BEdit->text());
    entered.C = platform::StrToFloat(ui->CEdit->text());
    *values = entered;
}

bool TThrChannelSettingsForm::Validate() {
    // B is converted only when A is 0, C only when B is 0 too.
    if (platform::StrToFloat(ui->AEdit->text()) == 0 && platform::StrToFloat(ui->BEdit->text()) == 0 &&
        platform::StrToFloat(ui->CEdit->text()) == 0) {
        platform::ShowException(QStringLiteral("A, B and C coefficients may not all equal zero"));
        ui->AEdit->setFocus();
        return false;
    }
    // Read as a whole number of millivolts. Both limits are allowed: 500 and 5100 pass, 499 and
    // 5101 are refused.
    const int vref = platform::StrToInt(ui->VrefEdit->text());
    if (vref < MinVref || vref > MaxVref) {
        platform::ShowException(QStringLiteral("Vref allowed range is [%1 .. %2] mV").arg(MinVref).arg(MaxVref));
        ui->VrefEdit->setFocus();
        return false;
    }
    const int rref = platform::StrToInt(ui->RrefEdit->text());
    if (rref < MinRref || rref > MaxRref) {
        platform::ShowException(QStringLiteral("Rref allowed range is [%1 .. %2] Ohms").arg(MinRref).arg(MaxRref));
        ui->RrefEdit->setFocus();
        return false;
    }
    return true;
}

// The order matters: nothing is stored before every check has passed, and the dialog closes only
// after the store. A conversion error in either step leaves the dialog open, because done is not
// reached.
void TThrChannelSettingsForm::OKButtonClick(QObject*) {
    if (!Validate()) return;
    SaveValues(FTarget);
    done(platform::mrOk);
}

void TThrChannelSettingsForm::DefaultButtonClick(QObject*) {
    // The built-in values come from a freshly made ThrValues and go into the edits only; the
    // target changes when OK is pressed, and Cancel still drops them.
    const ThrValues defaults;
    LoadValues(&defaults);
}

void TThrChannelSettingsForm::BetathermUrlLabelClick(QObject*) {
    // The label shows the address without its scheme, so that is put in front. The named array
    // keeps the bytes alive for the call that takes a plain pointer.
    const QByteArray url = "http://" + ui->BetathermUrlLabel->text().toUtf8();
    OpenUrl(url.constData(), true);
}
