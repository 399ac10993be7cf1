// The integer spin edit: its value reads the text as an integer, a text that
// is not an integer reads as its minimum; it clamps to its range only when it
// loses the focus; arrows step by the increment, repeating after 400 ms and
// then every 100 ms (the program's style sets that timing, platform/Application).
#pragma once

#include <QAbstractSpinBox>

#include "Events.h"

namespace platform {

class CSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int maxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int value READ Value WRITE SetValue)
    Q_PROPERTY(int increment READ Increment WRITE SetIncrement)

public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    int Value() const;
    void SetValue(int value);  // sets the text; clamps to the range
    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;

signals:
    void Changed();  // the text changed, by the user or by code

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FMinValue = 0;
    int FMaxValue = 100;
    int FIncrement = 1;
};

template <class R>
void OnSpinChange(CSpinEdit* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &CSpinEdit::Changed, receiver,
                     [f = detail::Bind(receiver, handler, sender)] { RunGuarded(f); });
}

}  // namespace platform
