// One channel of the voltage-channel kit, docked into its panel: the on/off
// check box, the shown value and the channel's factor and offset adjustment.
#pragma once

#include <memory>

#include "KitForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class CSpinEdit;
}

namespace Ui {
class TAdcChannelForm;
}

class TAdcChannelForm : public platform::KitForm {
    Q_OBJECT
public:
    explicit TAdcChannelForm(QWidget* owner);
    ~TAdcChannelForm() override;

    QCheckBox* ChannelCheckBox() const;
    QLabel* ValueLabel() const;
    QWidget* AdjPanel() const;
    platform::CSpinEdit* OffsetSpinEdit() const;
    QLineEdit* FactorEdit() const;

private:
    std::unique_ptr<Ui::TAdcChannelForm> ui;
};
