// The counter kit: three event counters on board lines P0.0, P1.0 and P1.2,
// mirrored on P0.5, P0.6 and P0.7, served every 250 ms over the panel's own
// board device.
#pragma once

#include <array>
#include <memory>

#include "Kitpanel.h"

namespace Ui {
class TQBOX3CountersForm;
}

class TQBOXCounterForm;

class TQBOX3CountersForm : public kits::HidKitPanel {
    Q_OBJECT
public:
    explicit TQBOX3CountersForm(QWidget* owner);
    ~TQBOX3CountersForm() override;

    // Reset (redisplay) on counters 1, 2, 3.
    virtual void ResetAll(bool redisplay);

    void DefaultButtonClick(QObject* sender);
    void ResetAllButtonClick(QObject* sender);

    static constexpr int SampleInterval = 250;  // ms

protected:
    void Started() override;
    void Stopped() override;
    void Sample() override;

private:
    std::unique_ptr<Ui::TQBOX3CountersForm> ui;
    std::array<TQBOXCounterForm*, 3> FCounterForms{};  // owned by the panel as their owner
};
