// The kit with 6 output lines and 6 input lines of the QBOX board: each
// output switched on or off, with its level, each input shown as a switch.
#pragma once

#include <memory>

#include "Digitalio.h"

namespace Ui {
class TQBOX6ioForm;
}

class TQBOX6ioForm : public digitalio::DigitalIoPanel {
    Q_OBJECT
public:
    explicit TQBOX6ioForm(QWidget* owner);
    ~TQBOX6ioForm() override;

private:
    std::unique_ptr<Ui::TQBOX6ioForm> ui;
};
