#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "Kitcatalog.h"
#include "Startup.h"

namespace {

QList<QWidget*> WidgetsOf(const startup::ProgramForms& forms) {
    QList<QWidget*> all{forms.MainForm.get()};
    for (const auto& form : forms.HiddenForms) all << form.get();
    for (QWidget* top : QList<QWidget*>(all)) all << top->findChildren<QWidget*>();
    return all;
}

}  // namespace

TEST(Startup, HiddenFormsExistAndAClosedMainWindowEndsTheLoop) {
    startup::ProgramForms forms = startup::CreateForms();
    ASSERT_NE(forms.MainForm, nullptr);
    QStringList classes;
    for (const auto& form : forms.HiddenForms) {
        classes << QString::fromLatin1(form->metaObject()->className());
        EXPECT_TRUE(form->isWindow()) << classes.back().toStdString();
    }
    // Every form of the start-up table that this build has, the About box
    // among them, in the table's order.
    QStringList expected;
    for (const kits::StartupForm& form : kits::StartupFormTable())
        if (form.Create || QLatin1String(form.ClassName) == QLatin1String("THelpAboutForm"))
            expected << QString::fromLatin1(form.ClassName);
    EXPECT_EQ(classes, expected);
    EXPECT_GE(classes.indexOf("TQBOX4tForm"), 0);

    // A docked panel must not keep the loop alive either.
    forms.MainForm->findChild<QAction*>("QBOXto1TempMenuItem")->trigger();
    bool closed = false;
    QTimer::singleShot(0, forms.MainForm.get(), [&] {
        EXPECT_TRUE(forms.MainForm->isVisible());
        for (const auto& form : forms.HiddenForms)
            EXPECT_FALSE(form->isVisible()) << form->metaObject()->className();
        closed = forms.MainForm->close();
    });
    // Only a guard against a loop that never ends; nothing here is timed.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&guardFired] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    guard.start(20000);

    EXPECT_EQ(startup::RunMessageLoop(*forms.MainForm), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(guardFired);
}

// One style for the whole program: no form or control brings a style of its own.
TEST(Startup, EveryWidgetOfTheStartUpFormsAndADockedPanelUsesTheProgramStyle) {
    startup::ProgramForms forms = startup::CreateForms();
    forms.MainForm->findChild<QAction*>("QBOXto4TempMenuItem")->trigger();
    const QList<QWidget*> widgets = WidgetsOf(forms);
    // The spin edits are among them (they once had a style of their own).
    EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(),
                            [](QWidget* w) { return w->inherits("platform::CSpinEdit"); }));
    for (QWidget* w : widgets)
        EXPECT_EQ(w->style(), QApplication::style())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
}
