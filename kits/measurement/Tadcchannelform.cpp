/*
 * Builds one channel's controls and hands them out as plain pointers; the widgets belong to this
 * form, so the pointers must not outlive it.
 */
#include "Tadcchannelform.h"

#include "Adcvariants.h"
#include "ui_Tadcchannelform.h"

TAdcChannelForm::TAdcChannelForm(QWidget* owner)
    : platform::KitForm(owner), ui(std::make_unique<Ui::TAdcChannelForm>()) {
    ui->setupUi(this);
    ui->ChannelCheckBox->setChecked(true);
    // The designed "1.00" in the user's number format; hidden channels are
    // checked at Run too.
    ui->FactorEdit->setText(kits::adc::FactorText(kits::adc::DefaultFactor));
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares it.
TAdcChannelForm::~TAdcChannelForm() = default;

QCheckBox* TAdcChannelForm::ChannelCheckBox() const { return ui->ChannelCheckBox; }
QLabel* TAdcChannelForm::ValueLabel() const { return ui->ValueLabel; }
QWidget* TAdcChannelForm::AdjPanel() const { return ui->AdjPanel; }
platform::CSpinEdit* TAdcChannelForm::OffsetSpinEdit() const { return ui->OffsetSpinEdit; }
QLineEdit* TAdcChannelForm::FactorEdit() const { return ui->FactorEdit; }
