#include "SpinEdit.h"

#include <algorithm>
#include <climits>
#include <QLineEdit>
#include <QRegularExpression>

#include "Errors.h"
#include "Numbers.h"

namespace platform {

CSpinEdit::CSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &CSpinEdit::Changed);
    lineEdit()->setText(QStringLiteral("0"));
}

int CSpinEdit::Value() const {
    try {
        return StrToInt(Text());
    } catch (const EConvertError&) {
        return FMinValue;
    }
}

void CSpinEdit::SetValue(int value) {
    if (FMinValue <= FMaxValue) value = std::clamp(value, FMinValue, FMaxValue);
    SetText(IntToStr(value));
}

void CSpinEdit::SetMinValue(int v) { FMinValue = v; }
void CSpinEdit::SetMaxValue(int v) { FMaxValue = v; }

QString CSpinEdit::Text() const { return lineEdit()->text(); }

void CSpinEdit::SetText(const QString& text) {
    if (text != lineEdit()->text()) lineEdit()->setText(text);
}

void CSpinEdit::stepBy(int steps) {
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(steps) * FIncrement;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
    lineEdit()->selectAll();
}

QValidator::State CSpinEdit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    // Typing admits digits and a leading minus sign only; what the text then
    // holds is read by Value().
    static const QRegularExpression allowed(QStringLiteral("^-?[0-9]*$"));
    return allowed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled CSpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void CSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // Only a value outside the range is rewritten; any other text stays as
    // typed (a non-integer goes on reading as the minimum).
    const int value = Value();
    if (FMinValue <= FMaxValue && value != std::clamp(value, FMinValue, FMaxValue)) SetValue(value);
}

}  // namespace platform
