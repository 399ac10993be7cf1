// The kit with 3 output lines and 3 input lines of the QBOX board: each
// output switched on or off, with its level, each input shown as a switch.
#pragma once

#include <memory>

#include "Digitalio.h"

namespace Ui {
class TQBOX3ioForm;
}

class TQBOX3ioForm : public digitalio::DigitalIoPanel {
    Q_OBJECT
public:
    explicit TQBOX3ioForm(QWidget* owner);
    ~TQBOX3ioForm() override;

private:
    std::unique_ptr<Ui::TQBOX3ioForm> ui;
};
