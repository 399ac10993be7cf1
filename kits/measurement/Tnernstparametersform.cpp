#include "Tnernstparametersform.h"

#include <QLocale>
#include <cmath>

#include "Dialogs.h"
#include "Numbers.h"
#include "SpinEdit.h"
#include "ui_Tnernstparametersform.h"


namespace {

// Selects the item whose text is the value in the general format, else item 0.
void SelectByText(QComboBox* box, double value) {
    const int index = box->findText(platform::FloatToStr(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// The form lists the constants with a point; the items show them with the
// user's decimal separator, which the selection by text and the conversion
// on OK both read.
void UseDecimalSeparator(QComboBox* box) {
    const QString point = QLocale().decimalPoint();
    for (int i = 0; i < box->count(); ++i) box->setItemText(i, box->itemText(i).replace(QLatin1Char('.'), point));
}

// The spin edit's value for a stored number: the integer part, kept within
// the int range (the spin edit limits it further to its own range).
int TruncatedToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(std::trunc(value));
}

}  // namespace

TNernstParametersForm::TNernstParametersForm(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TNernstParametersForm>()) {
    ui->setupUi(this);
    for (QComboBox* box : {ui->TkComboBox, ui->RComboBox, ui->FComboBox, ui->Ln10ComboBox}) UseDecimalSeparator(box);
    // A single fixed border with the system menu and the minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    FLastN = ui->NSpinEdit->Value();
    // OK first stores, then its own result closes the dialog, also after a
    // conversion error has been shown.
    platform::OnClick(ui->OKButton, this, &TNernstParametersForm::OKButtonClick);
    platform::SetModalResult(ui->OKButton, this, platform::mrOk);
    platform::SetModalResult(ui->CancelButton, this, platform::mrCancel);
    platform::SetCancelButton(this, ui->CancelButton);
    platform::OnClick(ui->DefaultButton, this, &TNernstParametersForm::DefaultButtonClick);
    platform::OnSpinChange(ui->NSpinEdit, this, &TNernstParametersForm::NSpinEditChange);
}

TNernstParametersForm::TNernstParametersForm(QWidget* owner, NernstValues* target) : TNernstParametersForm(owner) {
    FTarget = target;
    LoadValues(FTarget);
}

TNernstParametersForm::~TNernstParametersForm() = default;

void TNernstParametersForm::SetDefaults() {
    const NernstValues defaults;
    LoadValues(&defaults);
}

void TNernstParametersForm::LoadValues(const NernstValues* values) {
    if (!values) return;
    ui->E0SpinEdit->SetValue(TruncatedToInt(values->E0));
    // Rounded half up: 0.99999003870112 shows as 1.
    FLastN = TruncatedToInt(std::floor(values->N + 0.5));
    ui->NSpinEdit->SetValue(FLastN);
    SelectByText(ui->TkComboBox, values->Tk);
    SelectByText(ui->RComboBox, values->R);
    SelectByText(ui->FComboBox, values->F);
    SelectByText(ui->Ln10ComboBox, values->Ln10);
}

void TNernstParametersForm::SaveValues(NernstValues* values) {
    if (!values) return;
    values->E0 = ui->E0SpinEdit->Value();
    const int n = ui->NSpinEdit->Value();
    values->N = n == 1 ? NernstValues::ChargeOne : n;
    values->Tk = platform::StrToFloat(ui->TkComboBox->currentText());
    values->R = platform::StrToFloat(ui->RComboBox->currentText());
    values->F = platform::StrToFloat(ui->FComboBox->currentText());
    values->Ln10 = platform::StrToFloat(ui->Ln10ComboBox->currentText());
}

void TNernstParametersForm::DefaultButtonClick(QObject*) { SetDefaults(); }

void TNernstParametersForm::OKButtonClick(QObject*) { SaveValues(FTarget); }

void TNernstParametersForm::NSpinEditChange(QObject*) {
    platform::CSpinEdit* spin = ui->NSpinEdit;
    if (spin->Value() == 0) {
        // Each SetValue runs this handler again, which records the new value.
        if (FLastN == 1)
            spin->SetValue(-1);
        else if (FLastN == -1)
            spin->SetValue(1);
        else if (FLastN != 0)
            spin->SetValue(FLastN);
        else
            spin->SetValue(1);
    }
    FLastN = spin->Value();
}
