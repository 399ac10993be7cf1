#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

namespace platform {

namespace {

// Fusion looks the same on every desktop. Dialog buttons carry their text only
// (an OK with a tick picture looks dated beside the flat frames), and a held
// spin-edit arrow repeats after 400 ms, then every 100 ms.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
            case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
            case SH_SpinBox_ClickAutoRepeatThreshold: return 400;
            case SH_SpinBox_ClickAutoRepeatRate: return 100;
            case SH_SpinBox_KeyPressAutoRepeatRate: return 100;
            default: return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

}  // namespace

EnterPressesButtonFilter::EnterPressesButtonFilter(QObject* parent) : QObject(parent) {}

bool EnterPressesButtonFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!enter || !button || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button->hasFocus() ||
        !button->isEnabled())
        return QObject::eventFilter(watched, event);
    // A held key presses the button once.
    if (!key->isAutoRepeat()) button->click();
    return true;
}

void SetUpApplication() {
    static QPointer<EnterPressesButtonFilter> filter;
    if (filter || !qApp) return;
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    filter = new EnterPressesButtonFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace platform
