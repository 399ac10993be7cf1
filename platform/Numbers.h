// Number conversions on the user's decimal separator (QLocale(), which is the
// system locale unless a test pins another with QLocale::setDefault).
#pragma once

#include <QString>

namespace platform {

// The value through a picture such as "0.00" or "0000000": each "0" a digit
// always shown, "." the decimal separator; rounding half away from zero at the
// last digit shown; no minus sign on a value that rounds to zero.
QString FormatFloat(const QString& picture, double value);

// The general format: up to 15 significant digits, exponent form below 0.0001
// and from 1E15 up.
QString FloatToStr(double value);

QString IntToStr(long long value);

// Throw EConvertError "'%s' is not a valid floating point value" /
// "'%s' is not a valid integer value".
double StrToFloat(const QString& text);
int StrToInt(const QString& text);

// The user's decimal separator.
QChar DecimalSeparator();

}  // namespace platform
