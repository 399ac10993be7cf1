// The dialog in which the user picks the constants of Nernst's equation: the
// reference potential, the kelvin offset of the Centigrade scale, the charge
// of the ion, the gas constant, Faraday's constant and ln 10. It writes them
// into its target only when OK is pressed.
#pragma once

#include <QDialog>
#include <memory>

#include "Nernstvalues.h"

namespace Ui {
class TNernstParametersForm;
}

class TNernstParametersForm : public QDialog {
    Q_OBJECT
public:
    // Without a target (the hidden start-up instance): the controls keep the
    // form's own values.
    explicit TNernstParametersForm(QWidget* owner);
    // The dialog on target, which it shows at once; target is not owned.
    TNernstParametersForm(QWidget* owner, NernstValues* target);
    ~TNernstParametersForm() override;

    // The defaults into the controls; the target is not touched.
    virtual void SetDefaults();
    // The values into the controls. A number that matches no item of its
    // combo box (compared as text) selects the box's first item.
    virtual void LoadValues(const NernstValues* values);
    // The controls into the values, in the order E0, N, Tk, R, F, Ln10; the
    // calibration values are not written. A combo box text that is not a
    // number (another decimal separator) raises the conversion error, and the
    // fields from that one on keep their values.
    virtual void SaveValues(NernstValues* values);

    void DefaultButtonClick(QObject* sender);
    void OKButtonClick(QObject* sender);
    // Keeps the charge away from 0: from 1 a step down goes to -1, from -1 a
    // step up to 1, and a 0 typed over any other value puts that value back.
    void NSpinEditChange(QObject* sender);

    const Ui::TNernstParametersForm& Form() const { return *ui; }

private:
    std::unique_ptr<Ui::TNernstParametersForm> ui;
    NernstValues* FTarget = nullptr;
    int FLastN = 1;
};
