// The program's one way out to the browser.
#pragma once

#include <QString>

// Opens a web address or a local HTML page with the desktop's launcher
// "xdg-open", looked for in the absolute folders of PATH, in order (double
// quotes in a PATH entry are ignored). The
// address is handed over as one argument, never through a shell. When no
// launcher is found and showError is set, the exception box says so.
void OpenUrl(const char* url, bool showError);

namespace noxutils {

// The launcher OpenUrl would start now: its absolute path, or empty.
QString FindLauncher();

}  // namespace noxutils
