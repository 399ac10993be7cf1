// Event handlers are member functions taking the sender, connected in the
// constructor through these helpers. An error escaping a handler reaches the
// application's standard exception box here, never Qt's event loop.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QTimer>
#include <functional>

namespace platform {

class CSpinEdit;
class LinkLabel;

template <class R>
using Handler = void (R::*)(QObject* sender);

// Runs the handler body; an escaping error is shown in the exception box.
void RunGuarded(const std::function<void()>& body);

namespace detail {
template <class R>
std::function<void()> Bind(R* receiver, Handler<R> handler, QObject* sender) {
    return [receiver, handler, sender] { (receiver->*handler)(sender); };
}
}  // namespace detail

// A button's click.
template <class R>
void OnClick(QAbstractButton* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QAbstractButton::clicked, receiver,
                     [f = detail::Bind(receiver, handler, sender)] { RunGuarded(f); });
}

// A radio button's click: runs when it becomes checked, by the user or by code.
template <class R>
void OnRadioClick(QRadioButton* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QAbstractButton::toggled, receiver,
                     [f = detail::Bind(receiver, handler, sender)](bool on) {
                         if (on) RunGuarded(f);
                     });
}

// A check box's click: runs on every change of its state.
template <class R>
void OnCheckClick(QCheckBox* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QAbstractButton::toggled, receiver,
                     [f = detail::Bind(receiver, handler, sender)](bool) { RunGuarded(f); });
}

// An edit's change: runs when its text changes, by the user or by code.
template <class R>
void OnChange(QLineEdit* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QLineEdit::textChanged, receiver,
                     [f = detail::Bind(receiver, handler, sender)](const QString&) { RunGuarded(f); });
}

// A combo box's change: runs only when the user picks an item.
template <class R>
void OnComboChange(QComboBox* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QComboBox::activated, receiver,
                     [f = detail::Bind(receiver, handler, sender)](int) { RunGuarded(f); });
}

// A window timer's tick.
template <class R>
void OnTimer(QTimer* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QTimer::timeout, receiver,
                     [f = detail::Bind(receiver, handler, sender)] { RunGuarded(f); });
}

// A menu item's click.
template <class R>
void OnMenu(QAction* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &QAction::triggered, receiver,
                     [f = detail::Bind(receiver, handler, sender)] { RunGuarded(f); });
}

// A spin edit's change (defined with CSpinEdit) and a link label's click.
template <class R>
void OnSpinChange(CSpinEdit* sender, R* receiver, Handler<R> handler);
template <class R>
void OnLabelClick(LinkLabel* sender, R* receiver, Handler<R> handler);

}  // namespace platform
