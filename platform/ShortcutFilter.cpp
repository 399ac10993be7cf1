#include "ShortcutFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace platform {

ShortcutFilter::ShortcutFilter(QObject* parent) : QObject(parent) {}

void ShortcutFilter::Install() {
    static QPointer<ShortcutFilter> installed;
    if (installed || !QCoreApplication::instance()) return;
    installed = new ShortcutFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_X && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Not accepted: the focus control does not claim the key, so the
            // shortcut goes to the menu.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
