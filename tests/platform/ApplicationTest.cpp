/*
 * Sends keys to a focused push button and counts the clicks, then resizes a window from its native
 * side and checks that the menu bar and client area keep their places. The key test runs a table,
 * with new widgets and counters for every row so that nothing carries over. Both tests wait for
 * the window to become active or exposed first, since focus and geometry are not settled before
 * that.
 */
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "MenuWindow.h"

namespace {

struct EnterCase {
    const char* what;
    bool inDialog;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    bool enabled;
    // Clicks expected on the focused button; the other button must get none in any row.
    int clicks;
};

}  // namespace

// The test main sets the program up as the main function does, so the key rule
// is the one users get.
TEST(Application, EnterOnAFocusedPushButtonPressesItOnce) {
    const EnterCase cases[] = {
        {"Return in a plain window", false, Qt::Key_Return, Qt::NoModifier, false, true, 1},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier, false, true, 1},
        {"Return in a dialog", true, Qt::Key_Return, Qt::NoModifier, false, true, 1},
        {"held Return repeating", false, Qt::Key_Return, Qt::NoModifier, true, true, 0},
        {"Ctrl+Return", false, Qt::Key_Return, Qt::ControlModifier, false, true, 0},
        {"disabled button", false, Qt::Key_Return, Qt::NoModifier, false, false, 0},
        {"Space", false, Qt::Key_Space, Qt::NoModifier, false, true, 1},
    };
    for (const EnterCase& c : cases) {
        std::unique_ptr<QWidget> window(c.inDialog ? new QDialog : new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        // Stands first, so a dialog could take it for its default button; otherClicks then shows a
        // Return that went there instead of to the focused one.
        auto* other = new QPushButton("Other", window.get());
        auto* button = new QPushButton("Run", window.get());
        layout->addWidget(other);
        layout->addWidget(button);
        int clicks = 0;
        int otherClicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        QObject::connect(other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.what;
        button->setFocus();
        ASSERT_TRUE(button->hasFocus()) << c.what;
        // Done only after the focus check, because a disabled widget cannot take the focus.
        button->setEnabled(c.enabled);
        if (c.key == Qt::Key_Space) {
            QTest::keyClick(button, c.key, c.modifiers);
        } else {
            // QTest::keyClick cannot mark an event as a repeat, so the pair is built by hand and
            // sent straight to the button.
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
            QApplication::sendEvent(button, &press);
            QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), c.autoRepeat);
            QApplication::sendEvent(button, &release);
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(otherClicks, 0) << c.what;
    }
}

TEST(MenuWindow, AWindowForcedLargerKeepsMenuAndClientAreaAtItsTopLeft) {
    QWidget window;
    auto* menuBar = new QMenuBar(&window);
    menuBar->addMenu("&Kits");
    auto* client = new QWidget(&window);
    client->setFixedSize(300, 100);
    platform::SetUpMenuWindow(&window, menuBar, client);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Read after the window is exposed, as the height depends on style and font; at 22, for
    // example, the window must measure 300 x 122.
    const int menuHeight = menuBar->height();
    EXPECT_EQ(window.size(), QSize(300, 100 + menuHeight));
    EXPECT_EQ(client->pos(), QPoint(0, menuHeight));

    // A window manager that ignores the size hints resizes the native window.
    window.windowHandle()->resize(500, 400);
    // The native resize reaches the widget as an event; without this turn of the loop size() could
    // still be the old one.
    QCoreApplication::processEvents();
    ASSERT_EQ(window.size(), QSize(500, 400));
    EXPECT_EQ(menuBar->pos(), QPoint(0, 0));
    // The client keeps its 300 x 100, so the extra width and height stay empty to the right and
    // below.
    EXPECT_EQ(client->geometry(), QRect(0, menuHeight, 300, 100));
}
