// A stand-in "xdg-open": a shell script that writes each argument it gets on a
// line of its own into args.txt beside itself.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "Dialogs.h"

class FakeLauncherScope {
public:
    // Runs with `current` as current directory and `path` as PATH.
    FakeLauncherScope();
    ~FakeLauncherScope();

    QString Folder(const QString& name);  // a folder under the scope's temporary root
    void PutLauncher(const QString& folder, bool executable = true);
    void SetPath(const QStringList& folders);
    void SetCurrent(const QString& folder);
    // The arguments the launcher in `folder` received; waits up to 5 s for them.
    QStringList ArgumentsSeenBy(const QString& folder) const;
    QString Root() const { return FRoot.path(); }

    std::vector<platform::MessageBoxRequest> Boxes;

private:
    QTemporaryDir FRoot;
    QByteArray FSavedPath;
    QString FSavedCurrent;
};
