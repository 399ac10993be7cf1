/*
 * Borrows three pieces of process-wide state for the life of one object: the PATH variable, the
 * current directory and the message box handler. A test makes folders under the temporary root,
 * puts scripts in them, sets PATH and the directory, opens an address, and then reads what the
 * script wrote into its args.txt. The destructor gives PATH and the directory back but clears the
 * handler, so an inner scope would take away the handler of an outer one.
 */
#include "FakeLauncher.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>

FakeLauncherScope::FakeLauncherScope() : FSavedPath(qgetenv("PATH")), FSavedCurrent(QDir::currentPath()) {
    platform::SetMessageBoxHandlerForTesting([this](const platform::MessageBoxRequest& r) {
        Boxes.push_back(r);
        return platform::mrOk;
    });
}

FakeLauncherScope::~FakeLauncherScope() {
    // The handler holds a pointer to this object, so it has to go before Boxes does.
    platform::SetMessageBoxHandlerForTesting({});
    qputenv("PATH", FSavedPath);
    QDir::setCurrent(FSavedCurrent);
}

QString FakeLauncherScope::Folder(const QString& name) {
    const QString folder = FRoot.filePath(name);
    QDir().mkpath(folder);
    return folder;
}

void FakeLauncherScope::PutLauncher(const QString& folder, bool executable) {
    QFile script(QDir(folder).filePath(QStringLiteral("xdg-open")));
    script.open(QIODevice::WriteOnly);
    // Shell built-ins only: the test's PATH need not hold any tool.
    script.write("#!/bin/sh\n"
                 "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf '%s\\n' '--end--'; }"
                 " > \"${0%/*}/args.txt\"\n");
    // Closing flushes the buffered text, so the script is complete before it becomes executable.
    script.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    script.setPermissions(permissions);
}

// An empty name gives an empty PATH entry: {"", "/bin"} becomes ":/bin".
void FakeLauncherScope::SetPath(const QStringList& folders) { qputenv("PATH", folders.join(u':').toLocal8Bit()); }

void FakeLauncherScope::SetCurrent(const QString& folder) { QDir::setCurrent(folder); }

QStringList FakeLauncherScope::ArgumentsSeenBy(const QString& folder) const {
    // The script ends its list with "--end--"; an unfinished or missing list reads as empty.
    const QString file = QDir(folder).filePath(QStringLiteral("args.txt"));
    const QByteArray end = "--end--\n";
    QDeadlineTimer deadline(5000);
    for (;;) {
        QFile args(file);
        if (args.open(QIODevice::ReadOnly)) {
            const QByteArray content = args.readAll();
            // The script writes the mark last, so a file ending with it holds the whole list. A
            // call without arguments also reads as an empty list, just like a timeout.
            if (content.endsWith(end)) {
                QStringList lines = QString::fromUtf8(content.chopped(end.size())).split(u'\n');
                lines.pop_back();  // after the last line's end
                return lines;
            }
        }
        if (deadline.hasExpired()) return {};
        QThread::msleep(10);
    }
}
