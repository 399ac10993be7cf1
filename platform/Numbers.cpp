/*
 * Converts numbers to text and back with the user's decimal separator. Both float formatters first
 * turn the value into 15 decimal digits and an exponent with ToDecimal, then place the separator
 * by working on the digit string, so no further binary rounding creeps in. FormatFloat rounds
 * those digits to its picture through RoundFixed, while FloatToStr drops trailing zeros and picks
 * plain or exponent form. In the other direction, StrToFloat rewrites the text with a "." for
 * std::from_chars, and StrToInt relies on ParseInteger; both report bad text by throwing
 * EConvertError.
 */
#include "Numbers.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <climits>
#include <cmath>
#include <string>

#include "Errors.h"

namespace platform {

namespace {

// A finite value as 15 significant decimal digits: value = 0.d1d2...d15 x 10^Exponent.
struct Decimal {
    bool Negative = false;
    std::string Digits;  // 15 digits, the first not zero unless the value is zero
    int Exponent = 0;
    bool Zero() const { return Digits.find_first_not_of('0') == std::string::npos; }
};

// The value must be finite: "inf" or "nan" has no exponent part to parse, so callers turn those
// away first.
Decimal ToDecimal(double value) {
    Decimal d;
    d.Negative = std::signbit(value);
    char buf[64];
    // "d.dddddddddddddde+XX": 15 significant digits, correctly rounded.
    const int n = std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    const auto e = text.find('e');
    // Skips the character at index 1, whatever point the C locale printed there.
    d.Digits = text.substr(0, 1) + text.substr(2, e - 2);
    // One more than the printed exponent, because the point moves in front of the first digit:
    // 1234.5 prints as 1.2345e+03 and becomes 0.12345 x 10^4.
    d.Exponent = std::stoi(text.substr(e + 1)) + 1;
    if (d.Zero()) d.Exponent = 0;
    return d;
}

// Rounds the digits half away from zero so that `decimals` digits follow the
// decimal point; returns the integer and fraction digits.
void RoundFixed(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
    // All digits up to the kept position, with leading zeros where the value is below 1.
    std::string all;
    int pointPos = d.Exponent;  // digits before the point in `all`
    if (pointPos <= 0) {
        // 0.05 has exponent -1, so one zero goes in front and the digits start right after the
        // point.
        all = std::string(static_cast<size_t>(-pointPos), '0') + d.Digits;
        pointPos = 0;
    } else {
        all = d.Digits;
        if (static_cast<int>(all.size()) < pointPos) all.append(static_cast<size_t>(pointPos) - all.size(), '0');
    }
    const int keep = pointPos + decimals;
    if (static_cast<int>(all.size()) < keep) all.append(static_cast<size_t>(keep) - all.size(), '0');
    std::string kept = all.substr(0, static_cast<size_t>(keep));
    // The decision uses the 15 decimal digits, not the binary value: 1.005 is stored slightly
    // below that, yet its digits read 1.00500000000000 and two decimals give 1.01.
    const bool roundUp = static_cast<int>(all.size()) > keep && all[static_cast<size_t>(keep)] >= '5';
    if (roundUp) {
        // Carries leftwards through nines. With nothing kept, as for 0.5 without decimals, the
        // loop is skipped and the insertion below supplies the 1.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front: 9.995 with two decimals keeps "999", turns it into "000",
        // then "1000", and the point moves to give 10.00.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++pointPos;
        }
    }
    intPart = kept.substr(0, static_cast<size_t>(pointPos));
    fracPart = kept.substr(static_cast<size_t>(pointPos));
    // A value below 1 leaves the integer part empty; FormatFloat pads it as the picture asks.
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
}

QString NonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Reads an optional sign and decimal digits; blanks around the number are allowed.
bool ParseInteger(const QString& text, long long& result) {
    // Only outer blanks are dropped; one between sign and digits fails below. On failure `result`
    // is left untouched.
    const std::string s = text.trimmed().toStdString();
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    if (i == s.size()) return false;
    unsigned long long magnitude = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        magnitude = magnitude * 10 + static_cast<unsigned>(s[i] - '0');
        // Stopping here keeps the magnitude from overflowing on long input. One above INT_MAX must
        // still pass, since INT_MIN has that magnitude.
        if (magnitude > static_cast<unsigned long long>(INT_MAX) + 1) return false;
    }
    const long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // Refuses 2147483648 but accepts -2147483648.
    if (v > INT_MAX || v < INT_MIN) return false;
    result = v;
    return true;
}

}  // namespace

QChar DecimalSeparator() {
    // The locale is read on each call, so a changed default takes effect at once.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString FormatFloat(const QString& picture, double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const qsizetype point = picture.indexOf(u'.');
    const QString intPicture = point < 0 ? picture : picture.left(point);
    const QString fracPicture = point < 0 ? QString() : picture.mid(point + 1);
    // Only the zeros in a picture count; other characters are neither shown nor reserved. The
    // minimum never cuts digits off: 123 through "0.0" is still 123.0.
    const int minIntDigits = static_cast<int>(intPicture.count(u'0'));
    const int decimals = static_cast<int>(fracPicture.count(u'0'));

    const Decimal d = ToDecimal(value);
    std::string intPart, fracPart;
    RoundFixed(d, decimals, intPart, fracPart);
    if (static_cast<int>(intPart.size()) < minIntDigits)
        intPart.insert(0, static_cast<size_t>(minIntDigits) - intPart.size(), '0');
    // Tested on the rounded digits, so -0.001 through "0.00" loses its sign while -0.005 becomes
    // -0.01.
    const bool roundsToZero = intPart.find_first_not_of('0') == std::string::npos &&
                              fracPart.find_first_not_of('0') == std::string::npos;
    QString result;
    if (d.Negative && !roundsToZero) result += u'-';
    result += QString::fromStdString(intPart);
    if (decimals > 0) {
        result += DecimalSeparator();
        result += QString::fromStdString(fracPart);
    }
    // A picture without a digit before the point shows a zero integer part as nothing.
    if (result.isEmpty() || result == QStringLiteral("-")) result += u'0';
    return result;
}

QString FloatToStr(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    const Decimal d = ToDecimal(value);
    if (d.Zero()) return QStringLiteral("0");
    std::string digits = d.Digits;
    // Zero has already returned, so a nonzero digit is certain to be found.
    digits.erase(digits.find_last_not_of('0') + 1);
    QString result = d.Negative ? QStringLiteral("-") : QString();
    const QChar sep = DecimalSeparator();
    // Exponent form below 0.0001 (exponent -3 and lower) and from 1E15 up.
    if (d.Exponent < -3 || d.Exponent > 15) {
        result += QChar(digits[0]);
        if (digits.size() > 1) {
            result += sep;
            result += QString::fromStdString(digits.substr(1));
        }
        result += u'E';
        // One digit stands before the separator here, so the exponent drops by one: 0.00001234 has
        // exponent -4 and gives 1.234E-5 with a "." separator.
        result += QString::number(d.Exponent - 1);
        return result;
    }
    if (d.Exponent <= 0) {
        result += u'0';
        result += sep;
        // For 0.05 the exponent is -1, which puts one zero between separator and digits.
        result += QString(-d.Exponent, u'0');
        result += QString::fromStdString(digits);
        return result;
    }
    // A whole number whose trailing zeros were erased gets them back: 1200 holds "12" with
    // exponent 4, so two zeros follow.
    if (static_cast<int>(digits.size()) <= d.Exponent) {
        result += QString::fromStdString(digits);
        result += QString(d.Exponent - static_cast<int>(digits.size()), u'0');
        return result;
    }
    result += QString::fromStdString(digits.substr(0, static_cast<size_t>(d.Exponent)));
    result += sep;
    result += QString::fromStdString(digits.substr(static_cast<size_t>(d.Exponent)));
    return result;
}

QString IntToStr(long long value) { return QString::number(value); }

double StrToFloat(const QString& text) {
    const auto fail = [&text]() -> double {
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    };
    // [sign] digits [separator digits] [E [sign] digits], blanks around it allowed;
    // only the user's decimal separator counts as one.
    const QString s = text.trimmed();
    const QChar sep = DecimalSeparator();
    // Collects the number in the form from_chars reads, with "." for the user's separator.
    std::string normal;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) normal += static_cast<char>(s[i++].unicode());
    const auto isDigit = [&s](qsizetype at) { return at < s.size() && s[at] >= u'0' && s[at] <= u'9'; };
    int mantissaDigits = 0;
    // The decimal exponent of the first significant digit, to tell an overflow from an underflow.
    long long significantExponent = 0;
    bool significant = false;
    while (isDigit(i)) {
        significant = significant || s[i] != u'0';
        if (significant) ++significantExponent;
        normal += static_cast<char>(s[i++].unicode());
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == sep) {
        normal += '.';
        ++i;
        while (isDigit(i)) {
            // Zeros before the first significant digit lower the exponent: 0.002 ends at -2, while
            // 1500 ends at 4.
            if (!significant && s[i] == u'0') --significantExponent;
            significant = significant || s[i] != u'0';
            normal += static_cast<char>(s[i++].unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return fail();
    long long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        normal += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            normal += static_cast<char>(s[i++].unicode());
        }
        int exponentDigits = 0;
        while (isDigit(i)) {
            // Capped so that a very long exponent cannot overflow; the capped number only serves
            // the range decision below, as `normal` keeps the digits typed.
            exponent = std::min(exponent * 10 + (s[i].unicode() - u'0'), 1000000000LL);
            normal += static_cast<char>(s[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0) return fail();
        if (negativeExponent) exponent = -exponent;
    }
    // Leftovers such as a unit, a group separator or a foreign decimal point make the whole text
    // invalid.
    if (i != s.size()) return fail();
    const char* first = normal.data();
    // from_chars accepts a leading minus but no plus.
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to tell from zero reads as zero; too large is no valid value.
        if (significantExponent + exponent <= 0) return 0.0;
        return fail();
    }
    if (ec != std::errc() || end != normal.data() + normal.size()) return fail();
    return value;
}

int StrToInt(const QString& text) {
    long long value = 0;
    if (!ParseInteger(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // The cast loses nothing, because ParseInteger lets only values in the int range through.
    return static_cast<int>(value);
}

}  // namespace platform
