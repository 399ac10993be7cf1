// The one main of every Qt test suite: an application object on the offscreen
// platform, with the time zone, the locale (a point as decimal separator) and
// the program's application name pinned, so that texts and log time stamps are
// the same on every machine; the program's own style, font and key rules, so
// that tests see what users see.
#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "Application.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBOX Kits"));
    platform::SetUpApplication();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
