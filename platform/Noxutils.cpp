#include "Noxutils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdlib>

#include "Errors.h"

namespace noxutils {

namespace {

const QString LauncherName = QStringLiteral("xdg-open");

QString LauncherIn(const QString& folder) {
    const QFileInfo candidate(QDir(folder), LauncherName);
    if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
    return {};
}

}  // namespace

QString FindLauncher() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    // Only absolute folders count: the current directory (where the logs go)
    // and relative PATH entries could hold a planted program of that name.
    for (QString folder : QString::fromLocal8Bit(path).split(u':', Qt::SkipEmptyParts)) {
        // Double quotes in an entry are not part of the folder ("/usr/bin" is /usr/bin).
        folder.remove(u'"');
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) continue;
        if (QString found = LauncherIn(folder); !found.isEmpty()) return found;
    }
    return {};
}

}  // namespace noxutils

void OpenUrl(const char* url, bool showError) {
    const QString launcher = noxutils::FindLauncher();
    if (launcher.isEmpty()) {
        if (showError)
            platform::ShowException(QStringLiteral("Internet explorer cannot be found on your system path"));
        return;
    }
    // The result of the start is not looked at: the browser reports its own failures.
    QProcess::startDetached(launcher, {QString::fromUtf8(url ? url : "")});
}
