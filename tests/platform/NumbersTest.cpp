/*
 * Checks number formatting and parsing against tables of exact texts, including rounding, range
 * limits and error messages. Most tests rely on the US locale that the test main sets, with a
 * point as separator; the last one switches to a comma locale for its own duration. Failed
 * conversions are compared by their message, which a helper catches and returns.
 */
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "Errors.h"
#include "Numbers.h"

using namespace platform;

namespace {

// Pins a locale for one test and puts the suite's locale back afterwards.
class LocaleScope {
public:
    // The old default is copied in the initializer, before the body replaces it.
    explicit LocaleScope(const QLocale& locale) : FSaved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

// Catches EConvertError only; another exception type leaves the helper and fails the test.
template <class F>
QString ErrorMessageOf(F f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    // Differs from every expected message, so a conversion that wrongly succeeds shows up in the
    // comparison.
    return QStringLiteral("<no error>");
}

}  // namespace

TEST(FormatFloat, Pictures) {
    struct Case {
        const char* picture;
        double value;
        const char* expected;
    };
    // The zeros before the point set a minimum width, not a limit: seven of them pad 42 to 0000042
    // but leave the eight digits of 12345678 whole. The double nearest 1.005 lies slightly below
    // it, so rounding the binary value would give 1.00; 1.01 comes from rounding the decimal
    // digits. A minus stays only if a nonzero digit survives, as in -0.005 to -0.01.
    const Case cases[] = {
        {"0.00", 25.5, "25.50"},
        {"0.000", 1.2345, "1.235"},     // half away from zero
        {"0.000", -1.2345, "-1.235"},
        {"0.00", 1.005, "1.01"},        // the decimal value, not its binary neighbour
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.49, "0"},
        {"0.00", 0.999, "1.00"},
        {"0.00", 99.995, "100.00"},     // a carry into a new digit
        {"0.00", -0.004, "0.00"},       // rounds to zero: no minus
        {"0", -0.4, "0"},
        {"0.00", -0.0, "0.00"},
        {"0.00", -0.005, "-0.01"},
        {"0000000", 42, "0000042"},
        {"0000000", 12345678, "12345678"},
        {"00", 7, "07"},
        {"00", -7, "-07"},
        {"0.0", 123456.75, "123456.8"},
        {"0.00", 1e-300, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.value), QString::fromLatin1(c.expected))
            << c.picture << " " << c.value;
}

TEST(FloatToStr, GeneralFormat) {
    struct Case {
        double value;
        const char* expected;
    };
    // Fifteen significant digits are kept, so 123456789012345678 is cut after ...345 and the
    // following 6 rounds it up to 1.23456789012346E17. Outside the plain range the exponent has
    // neither a plus sign nor leading zeros.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-273.15, "-273.15"},
        {0.1, "0.1"},                                  // 15 digits hide the binary tail
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},                            // the smallest plain value
        {0.00009, "9E-5"},
        {0.0000123, "1.23E-5"},
        {999999999999999.0, "999999999999999"},        // the largest plain value
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {100, "100"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(StrToFloat, ReadsNumbersWithBlanksAround) {
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("  -2.25 "), -2.25);
    EXPECT_DOUBLE_EQ(StrToFloat("+3"), 3.0);
    EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("5."), 5.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1E3"), 1000.0);
    EXPECT_DOUBLE_EQ(StrToFloat("2.5e-2"), 0.025);
    EXPECT_EQ(StrToFloat("1e-999"), 0.0);  // below the smallest value: zero, no error
}

TEST(StrToFloat, RejectsWhatIsNoNumberWithTheExactMessage) {
    // The comma in "1,5" is refused because the suite's locale uses a point. Overflow, as in
    // 1e999, is an error, although underflow gives zero. The message quotes the text unchanged,
    // blanks included.
    for (const char* text : {"", " ", "abc", "1.2.3", "1,5", "1e", "--1", "1 2", "0x10", "inf", "nan", "1e999"})
        EXPECT_EQ(ErrorMessageOf([&] { StrToFloat(QString::fromLatin1(text)); }),
                  QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromLatin1(text)));
}

TEST(StrToInt, ReadsAndRejects) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -17 "), -17);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<int>::min());
    // 2147483648 and -2147483649 lie one step outside the range of int and must be refused, not
    // wrapped.
    for (const char* text : {"", "1.5", "12a", "2147483648", "-2147483649", "+", "1 000"})
        EXPECT_EQ(ErrorMessageOf([&] { StrToInt(QString::fromLatin1(text)); }),
                  QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
}

TEST(Numbers, CommaLocaleUsesItsSeparatorBothWays) {
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DecimalSeparator(), QChar(u','));
    EXPECT_EQ(FormatFloat("0.00", 25.5), QStringLiteral("25,50"));
    EXPECT_EQ(FloatToStr(-1.25), QStringLiteral("-1,25"));
    // The separator changes in the exponent form as well.
    EXPECT_EQ(FloatToStr(1.5e-5), QStringLiteral("1,5E-5"));
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    // The point groups thousands in German, so this must fail rather than be read as 15.
    EXPECT_EQ(ErrorMessageOf([] { StrToFloat("1.5"); }), QStringLiteral("'1.5' is not a valid floating point value"));
}
