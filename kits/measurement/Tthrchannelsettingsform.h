// The dialog that edits one thermistor input's settings: the divider's
// reference voltage and resistor and the three Steinhart-Hart coefficients.
// It writes them into its target only when OK is pressed with valid entries.
#pragma once

#include <QDialog>
#include <memory>

#include "Thrvalues.h"

namespace Ui {
class TThrChannelSettingsForm;
}

class TThrChannelSettingsForm : public QDialog {
    Q_OBJECT
public:
    // Without a target (the hidden start-up instance): the edits stay empty.
    explicit TThrChannelSettingsForm(QWidget* owner);
    // The dialog on target, which it shows at once; target is not owned.
    TThrChannelSettingsForm(QWidget* owner, ThrValues* target);
    ~TThrChannelSettingsForm() override;

    // The five fields into the five edits, in the general float format.
    void LoadValues(const ThrValues* values);
    // The five edits into the fields. A text that is not a number raises the
    // conversion error, and then values is left as it was.
    void SaveValues(ThrValues* values);
    // Checks the coefficients, then Vref, then Rref; on the first failure shows
    // its message, puts the focus on the edit and returns false.
    bool Validate();

    void OKButtonClick(QObject* sender);
    void DefaultButtonClick(QObject* sender);
    void BetathermUrlLabelClick(QObject* sender);

    const Ui::TThrChannelSettingsForm& Form() const { return *ui; }

    static constexpr int MinVref = 500;     // mV
    static constexpr int MaxVref = 5100;    // mV
    static constexpr int MinRref = 100;     // ohm
    static constexpr int MaxRref = 100000;  // ohm

private:
    std::unique_ptr<Ui::TThrChannelSettingsForm> ui;
    ThrValues* FTarget = nullptr;
};
