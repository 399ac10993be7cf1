// The one main of every Qt test suite: an application object on the offscreen
// platform, with the time zone, the locale (a point as decimal separator) and
// the program's application name and window font pinned, so that texts, log
// time stamps and text widths are the same on every machine.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBOX Kits"));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
