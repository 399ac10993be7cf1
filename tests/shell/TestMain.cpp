// One application object for the whole suite, on the offscreen platform, with
// a pinned locale and the program's window font.
#include <QApplication>
#include <QFont>
#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBOX Kits"));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
