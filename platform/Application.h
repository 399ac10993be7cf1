// What the whole program shares once the application object exists: one style
// (Fusion, no icons on dialog buttons, the spin edit's repeat timing), the
// window font, and the keyboard rule that Enter on a focused push button
// presses it. The program's main function and the test main both call it, so
// that tests see what users see.
#pragma once

#include <QObject>

namespace platform {

// Sets the style and the font of the application and installs the key rule.
// Call once after the QApplication is made; later calls change nothing more.
void SetUpApplication();

// Enter or Return on a focused, enabled push button clicks it, in a dialog as
// anywhere else (Qt itself does so only for a dialog's default buttons).
class EnterPressesButtonFilter : public QObject {
    Q_OBJECT
public:
    explicit EnterPressesButtonFilter(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform
