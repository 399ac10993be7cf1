// The timer kit: three countdown switch timers, each driving a pair of board
// lines (P0.0/P0.5, P1.0/P0.6, P1.2/P0.7) in opposition, served every 250 ms
// over the panel's own board device.
#pragma once

#include <array>
#include <memory>

#include "Kitpanel.h"

namespace Ui {
class TQBOX3timersForm;
}

class TQBOXTimerForm;

class TQBOX3timersForm : public kits::HidKitPanel {
    Q_OBJECT
public:
    explicit TQBOX3timersForm(QWidget* owner);
    ~TQBOX3timersForm() override;

    void StartAllButtonClick(QObject* sender);
    void ResetAllButtonClick(QObject* sender);
    void DefaultButtonClick(QObject* sender);

    static constexpr int SampleInterval = 250;  // ms

protected:
    void Started() override;
    void Stopped() override;
    void Sample() override;

private:
    // Default only while stopped; Start all and the timers' Start buttons only while running.
    void EnableButtons(bool running);

    std::unique_ptr<Ui::TQBOX3timersForm> ui;
    std::array<TQBOXTimerForm*, 3> FTimerForms{};  // owned by the panel as their owner
};
