/*
 * Checks which launcher a PATH search picks, what that launcher receives, and when a message box
 * appears instead. Each test builds its own folders with fake launchers in a scope object, which
 * also collects the boxes. The launcher writes its arguments from a process of its own, so the
 * tests first wait for the expected args.txt and only then check that others are absent.
 */
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include "FakeLauncher.h"
#include "Noxutils.h"

TEST(OpenUrl, ALauncherInTheCurrentDirectoryOrARelativePathFolderIsNeverStarted) {
    FakeLauncherScope scope;
    const QString current = scope.Folder("current");
    const QString onPath = scope.Folder("bin");
    QDir(current).mkpath("rel");
    scope.PutLauncher(current);
    scope.PutLauncher(current + "/rel");
    scope.PutLauncher(onPath);
    scope.SetCurrent(current);
    // The usable folder stands last, so finding it proves that every entry before it was passed
    // over: three that depend on the current directory and one absolute folder without a launcher.
    scope.SetPath({"", ".", "rel", scope.Folder("empty"), onPath});

    EXPECT_EQ(noxutils::FindLauncher(), onPath + "/xdg-open");
    OpenUrl("http://www.example.org", true);
    EXPECT_EQ(scope.ArgumentsSeenBy(onPath), QStringList{"http://www.example.org"});
    // Checked after the wait above; any earlier, a wrongly started script might not have written
    // its file yet.
    EXPECT_FALSE(QFile::exists(current + "/args.txt"));
    EXPECT_FALSE(QFile::exists(current + "/rel/args.txt"));
    EXPECT_TRUE(scope.Boxes.empty());

    // Launchers still exist behind "", "." and "rel", but no absolute entry is left, so the search
    // must come back empty and the box appears.
    scope.SetPath({"", ".", "rel"});
    OpenUrl("http://www.example.org", true);
    ASSERT_EQ(scope.Boxes.size(), 1u);
    EXPECT_EQ(scope.Boxes[0].Text, QStringLiteral("Internet explorer cannot be found on your system path."));
}

TEST(OpenUrl, DoubleQuotesInAPathEntryAreIgnored) {
    FakeLauncherScope scope;
    const QString current = scope.Folder("current");
    QDir(current).mkpath("rel");
    scope.PutLauncher(current + "/rel");
    scope.SetCurrent(current);
    const QString quoted = scope.Folder("quoted");
    const QString inner = scope.Folder("inner");
    scope.PutLauncher(quoted);
    scope.PutLauncher(inner);
    // Puts one quote inside the path and one at its end: "/tmp/a/inner" turns into /tm"p/a/inner".
    // Dropping only an enclosing pair would not be enough to find this folder.
    const QString innerWithQuotes = inner.left(3) + "\"" + inner.mid(3) + "\"";
    struct Case {
        QStringList path;
        QString found;
    };
    // Without its quotes the first entry is empty and "rel" is still relative, so both must be
    // skipped. Rows one and two list the two absolute folders in opposite order, which shows that
    // the earlier one wins. The last row has no absolute folder and expects an empty result.
    const Case cases[] = {
        {{"\"\"", "\"rel\"", "\"" + quoted + "\"", inner}, quoted + "/xdg-open"},
        {{"\"rel\"", innerWithQuotes, quoted}, inner + "/xdg-open"},
        {{"\"\"", "\"rel\""}, QString()},
    };
    for (const Case& c : cases) {
        scope.SetPath(c.path);
        EXPECT_EQ(noxutils::FindLauncher(), c.found) << c.path.join(u':').toStdString();
    }
    scope.SetPath({"\"" + quoted + "\""});
    OpenUrl("http://www.example.org", true);
    EXPECT_EQ(scope.ArgumentsSeenBy(quoted), QStringList{"http://www.example.org"});
    EXPECT_TRUE(scope.Boxes.empty());
}

TEST(OpenUrl, PathFoldersInOrderTakingOnlyExecutableFiles) {
    FakeLauncherScope scope;
    const QString current = scope.Folder("current");
    const QString notExecutable = scope.Folder("plain");
    const QString first = scope.Folder("first");
    const QString second = scope.Folder("second");
    scope.PutLauncher(current, false);
    scope.PutLauncher(notExecutable, false);
    // Folders normally carry the execute permission too, so a check of permissions alone would
    // accept this one.
    QDir().mkpath(scope.Folder("dir") + "/xdg-open");  // a folder of that name
    scope.PutLauncher(first);
    scope.PutLauncher(second);
    scope.SetCurrent(current);
    // Three candidates that must not count come before the two good ones: a file without the
    // execute permission in the current directory, another in an absolute folder, and a folder
    // with the launcher's name.
    scope.SetPath({"", notExecutable, scope.Folder("dir"), first, second});

    EXPECT_EQ(noxutils::FindLauncher(), first + "/xdg-open");
    OpenUrl("http://www.example.org", true);
    EXPECT_EQ(scope.ArgumentsSeenBy(first), QStringList{"http://www.example.org"});
    EXPECT_FALSE(QFile::exists(second + "/args.txt"));
}

TEST(OpenUrl, NoLauncherAnywhereShowsTheMessageOrNothing) {
    FakeLauncherScope scope;
    scope.SetCurrent(scope.Folder("current"));
    scope.SetPath({scope.Folder("bin")});

    // With false as second argument the failure stays silent; the same call with true shows the
    // box.
    OpenUrl("http://www.example.org", false);
    EXPECT_TRUE(scope.Boxes.empty());
    OpenUrl("http://www.example.org", true);
    ASSERT_EQ(scope.Boxes.size(), 1u);
    EXPECT_EQ(scope.Boxes[0].Text, QStringLiteral("Internet explorer cannot be found on your system path."));
    EXPECT_EQ(scope.Boxes[0].Caption, QStringLiteral("QBOX Kits"));
    EXPECT_EQ(scope.Boxes[0].Icon, platform::BoxIcon::Stop);
}

TEST(OpenUrl, AnAddressWithBlanksAndShellCharactersIsOneArgumentThatStartsNothing) {
    FakeLauncherScope scope;
    const QString bin = scope.Folder("bin");
    scope.PutLauncher(bin);
    scope.SetCurrent(scope.Folder("current"));
    scope.SetPath({bin});
    const QString marker = scope.Root() + "/started";
    // Read by a shell, each piece would create a file of its own: the part after ";" makes
    // "started", "$(...)" makes "started2", the backticks "started3" and the pipe "started4". The
    // suffixes show which construct was interpreted.
    const QString url = "/my kits/Help/index.html; touch " + marker + " & $(touch " + marker + "2) `touch " +
                        marker + "3` | touch " + marker + "4 > x";

    OpenUrl(url.toUtf8().constData(), true);
    EXPECT_EQ(scope.ArgumentsSeenBy(bin), QStringList{url});
    // Gives a wrongly started command time to create its file; without the pause the absence
    // checks could pass too early.
    QThread::msleep(100);
    for (const char* suffix : {"", "2", "3", "4"}) EXPECT_FALSE(QFile::exists(marker + suffix)) << suffix;
}
