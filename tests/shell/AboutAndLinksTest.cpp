/*
 * Checks the texts and the closing of the about box, and what the links and the help entries hand
 * to the system's launcher. The link tests set up PATH with a script in place of xdg-open, trigger
 * a label or a menu entry, and read back the arguments the script wrote down. Boxes that run
 * modally are driven by a timer queued before the blocking call.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "FakeLauncher.h"
#include "Noxutils.h"
#include "Thelpaboutform.h"
#include "Tkitsmainform.h"
#include "Widgets.h"

namespace {

QString LabelText(QWidget& form, const char* name) {
    // A label that is not found yields a text of its own, so the comparison fails with a readable
    // message instead of following a null pointer.
    auto* label = form.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing>");
}

// A launcher on PATH that records what it is asked to open.
struct LinkFixture : ::testing::Test {
    void SetUp() override {
        bin = scope.Folder("bin");
        scope.PutLauncher(bin);
        // The current folder is a separate one without a launcher, so the script can be found only
        // through PATH.
        scope.SetCurrent(scope.Folder("current"));
        // PATH holds this folder alone, so an xdg-open installed on the machine is out of reach
        // and no browser opens.
        scope.SetPath({bin});
    }
    // GoogleTest makes a new fixture for each test, so PATH, the current folder and the message
    // box handler are restored after every one.
    FakeLauncherScope scope;
    QString bin;
};

}  // namespace

TEST(AboutBox, FormTexts) {
    THelpAboutForm about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(308, 292));
    // Equal minimum and maximum mean that the user cannot resize the box.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    const std::pair<const char*, const char*> texts[] = {
        {"Label1", "QBOX Kits Project"},
        {"Label2", "QBOX-KITS"},
        {"Label3", "Version 3.00A"},
        {"Label4", "(C) 2004-2026 QBOX Kits Project"},
        {"Label5", "http://www.example.org"},
        {"Label6", "Thank you!"},
        {"Label7", "For using NOX-QBOX-KITS."},
        {"Label8", "We wish you a great exploring experience with your educational electronic kits."},
        {"Label9", "The NOX Kits team, "},
        {"Label10", "The QBOX Kits developers"},
    };
    for (auto [name, text] : texts) EXPECT_EQ(LabelText(about, name), QString::fromUtf8(text)) << name;
    auto* image = about.findChild<QLabel*>("Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->geometry(), QRect(8, 8, 96, 96));
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(about.findChild<QPushButton*>("CloseButton")->text(), QStringLiteral("&Close"));
}

// Every one-line label of both windows shows its whole text in the window font.
TEST(WindowTexts, EveryLabelFitsItsWidth) {
    TKitsMainForm form;
    THelpAboutForm about;
    // The casts give both pointers one type, which the braced list needs.
    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&about)}) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            if (label->wordWrap()) {
                // Wrapped text is laid out within the label's width and grows downwards, so its
                // height decides; a one-line label has to fit in both directions.
                const QRect needed = label->fontMetrics().boundingRect(label->rect(), Qt::TextWordWrap, label->text());
                EXPECT_LE(needed.height(), label->height()) << label->objectName().toStdString();
            } else {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->objectName().toStdString();
                EXPECT_LE(label->fontMetrics().height(), label->height()) << label->objectName().toStdString();
            }
        }
    }
}

TEST(AboutBox, CloseButtonEscapeAndCloseBoxEndTheRun) {
    struct Case {
        const char* how;
        int result;
    };
    // The button and Escape both give mrOk; closing the window by its box gives mrCancel.
    for (const Case c : {Case{"button", platform::mrOk}, Case{"escape", platform::mrOk}, Case{"close box", platform::mrCancel}}) {
        THelpAboutForm about;
        // ShowModal() blocks until the box is closed. The timer is queued first and fires once the
        // modal loop is running, which is when the box can take the click or key.
        QTimer::singleShot(0, &about, [&] {
            const QString how = QString::fromLatin1(c.how);
            if (how == "button") about.findChild<QPushButton*>("CloseButton")->click();
            else if (how == "escape") QTest::keyClick(&about, Qt::Key_Escape);
            else about.close();
        });
        EXPECT_EQ(platform::ShowModal(&about), c.result) << c.how;
    }
}

TEST(AboutBox, HelpAboutTwiceMakesTwoBoxesEachDeletedAfterItsRun) {
    TKitsMainForm form;
    form.show();
    int shown = 0;
    QAction* about = form.findChild<QAction*>("HelpAboutMenuItem");
    for (int i = 0; i < 2; ++i) {
        // Queued before trigger(), which returns only after the box has been closed.
        QTimer::singleShot(0, &form, [&] {
            auto* box = qobject_cast<THelpAboutForm*>(QApplication::activeModalWidget());
            // Without an active about box nothing is counted, and the final check on the number
            // shown fails.
            if (!box) return;
            ++shown;
            EXPECT_EQ(box->parent(), &form);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        about->trigger();
        // The window still lives here, so the box was deleted after its run and did not wait for
        // its parent's destruction.
        EXPECT_TRUE(form.findChildren<THelpAboutForm*>().isEmpty());
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(LinkFixture, FooterAndAboutLinksOpenTheMakersAddress) {
    TKitsMainForm form;
    // Calls the handler directly, while the about box below gets a real mouse click on its label.
    form.UrlLabelClick(form.findChild<platform::LinkLabel*>("UrlLabel"));
    EXPECT_EQ(scope.ArgumentsSeenBy(bin), QStringList{"http://www.example.org"});
    // Without this the second read could be satisfied by the list left from the first link.
    QFile::remove(bin + "/args.txt");

    THelpAboutForm about;
    QTest::mouseClick(about.findChild<platform::LinkLabel*>("Label5"), Qt::LeftButton);
    EXPECT_EQ(scope.ArgumentsSeenBy(bin), QStringList{"http://www.example.org"});
    // A box would have been recorded here if the launcher had not been found.
    EXPECT_TRUE(scope.Boxes.empty());
}

TEST_F(LinkFixture, HelpIndexOpensTheHelpPageBesideTheProgram) {
    TKitsMainForm form;
    form.findChild<QAction*>("HelpIndexMenuItem")->trigger();
    // The path is built on the program's own folder; the fixture has set another current folder,
    // so a relative path would not pass.
    EXPECT_EQ(scope.ArgumentsSeenBy(bin), QStringList{QCoreApplication::applicationDirPath() + "/Help/index.html"});
}

TEST_F(LinkFixture, HelpPathOfAFolderWithBlanksIsOneArgument) {
    // Split at its blanks, this path would arrive as three arguments, and the double blank would
    // be lost. The script writes one line per argument, so a list with one element shows that it
    // came through whole.
    const QString path = TKitsMainForm::HelpIndexPath("/opt/QBOX Kits/my  programs");
    EXPECT_EQ(path, QStringLiteral("/opt/QBOX Kits/my  programs/Help/index.html"));
    OpenUrl(path.toUtf8().constData(), true);
    EXPECT_EQ(scope.ArgumentsSeenBy(bin), QStringList{path});
}

TEST(HelpIndex, NoLauncherShowsTheMessage) {
    FakeLauncherScope scope;
    scope.SetCurrent(scope.Folder("current"));
    // The folder exists but holds no launcher, so the search along PATH finds nothing.
    scope.SetPath({scope.Folder("bin")});
    TKitsMainForm form;
    form.findChild<QAction*>("HelpIndexMenuItem")->trigger();
    ASSERT_EQ(scope.Boxes.size(), 1u);
    EXPECT_EQ(scope.Boxes[0].Text, QStringLiteral("Internet explorer cannot be found on your system path."));
}
