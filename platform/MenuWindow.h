// A window whose menu bar sits above a client area of a fixed pixel size (the
// main window's client area).
#pragma once

class QMenuBar;
class QWidget;

namespace platform {

// Lays out `window`: `menuBar` across the top, `clientArea` right under it.
// The window's size follows the client area's (fixed by the layout, not only
// by size hints), and a window made larger all the same, by a window manager
// that ignores the hints, keeps both at its top left instead of centring them.
void SetUpMenuWindow(QWidget* window, QMenuBar* menuBar, QWidget* clientArea);

}  // namespace platform
