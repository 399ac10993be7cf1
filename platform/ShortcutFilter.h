// Gives the main menu the key Ctrl+X before the control that has the focus:
// an edit would otherwise take the key for cutting and the menu's Exit would
// never see it.
#pragma once

#include <QObject>

namespace platform {

class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    explicit ShortcutFilter(QObject* parent = nullptr);

    // Installs one filter on the application (once; later calls do nothing).
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace platform
