/*
 * Drives the kits main window through its menu actions, tool buttons and DockKitForm, then reads
 * back menu texts, geometry, titles and the docked panel. Expected values come from two sources:
 * the handwritten KitsMenu list and the program's own kits::KitTable(), which are also compared
 * with each other. Kit rows are numbered from 1 in table order, and that number is what a menu
 * item or tool button passes to CreateKitPanel. Docking a panel sizes the dock panel, moves the
 * footer, changes the client height and takes over the title, so the layout tests follow one panel
 * through all four. Tests that need a window build their own on the stack, and a QApplication must
 * already exist by then.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "Dialogs.h"
#include "Errors.h"
#include "KitForm.h"
#include "Kitcatalog.h"
#include "Pictures.h"
#include "Tkitsmainform.h"
#include "Tqboxadcform.h"
#include "Tqboxphform.h"
#include "Tqboxthrform.h"
#include "Widgets.h"

namespace {

struct Row {
    const char* item;
    const char* caption;  // null for a separator
    const char* button;   // null where the tool bar has nothing
};

// The Kits menu as the window must show it, in order, with the tool bar
// beside it: an independent check of the texts of the kit table.
const Row KitsMenu[] = {
    {"QBOXtoEEPROMMenuItem", "QBOX-&EEPROM", "EEPROMToolButton"},
    {"N2", nullptr, "ToolButton1"},
    {"QBOXto1TempMenuItem", "QBOX-&Temp. 1 Ch.", "QBOX1tToolButton"},
    {"QBOXto4TempMenuItem", "QBOX-Tem&p. 4 Ch.", "QBOX4tToolButton"},
    {"QBOXadc1TherMenuItem", "QBOX-Temp. 1 T&hermistor ", "ToolButton6"},
    {"QBOXadc4TherMenuItem", "QBOX-Temp. 4 The&rmistors", "ToolButton7"},
    {"N3", nullptr, "ToolButton2"},
    {"QBOX3IOMenuItem", "QBOX-&3 I/O", "QBOX3ioToolButton"},
    {"QBOX6IOMenuItem", "QBOX-&6 I/O", "QBOX6ioToolButton"},
    {"N4", nullptr, "ToolButton3"},
    {"QBOXADCmax1236MenuItem", "QBOX-MAX-123&6", "QBOXmax1236ToolButton"},
    {"QBOXadc1TempMenuItem", "QBOX-ADC &1 S.E. Ch.", "QBOXadc1ToolButton"},
    {"QBOXadc2TempMenuItem", "QBOX-ADC &2 S.E. Ch.", "QBOXadc2ToolButton"},
    {"QBOXadc4TempMenuItem", "QBOX-ADC &4 S.E. Ch.", "QBOXadc4ToolButton"},
    {"QBOXadc1diffChMenuItem", "QBOX-ADC 1 &DIFF Ch. ", "QBOXadc1diffToolButton"},
    {"QBOXadc2diffChMenuItem", "QBOX-ADC 2 DI&FF Ch. ", "QBOXadc4diffToolButton"},
    {"N1", nullptr, "ToolButton8"},
    {"QBOXpHMenuItem", "QBOX-&pH", "QBOXpHToolButton"},
    {"QBOXpHATCMenuItem", "QBOX-pH + &ATC", "QBOXpHATCToolButton"},
    {"N5", nullptr, "ToolButton11"},
    {"QBOX1HiImMenuItem", "QBOX-1 Hi. &Im. Ch.", "QBOXadc1hiImToolButton"},
    {"QBOX2HiImMenuItem", "QBOX-2 Hi. I&m. Ch.", "QBOXadc2hiImToolButton"},
    {"N6", nullptr, "ToolButton4"},
    {"QBOX3countersMenuItem", "QBOX-3 C&ounters", "QBOX3countersToolButton"},
    {"QBOX3timersMenuItem", "QBOX-3 Timer&s", "QBOX3timersToolButton"},
    {"N7", nullptr, nullptr},
    {"ExitMenuItem", "E&xit", nullptr},
};

// The main window with the kits replaced: it records which row was asked for
// and hands out a plain panel of the size the test chose.
class TestMainForm : public TKitsMainForm {
public:
    // The row is recorded before the throw and before the null return, so Rows also holds requests
    // that gave no panel.
    platform::KitForm* CreateKitPanel(int row) override {
        Rows.push_back(row);
        if (ThrowOnCreate) throw platform::Exception("Panel could not be built");
        // A default QSize is -1 by -1 and counts as empty, so a test that leaves PanelSize alone
        // gets null for each row and can look at the requests by themselves.
        if (PanelSize.isEmpty()) return nullptr;
        auto* kit = new platform::KitForm(this);
        kit->resize(PanelSize);
        // The row number goes into the caption, so a window title such as "Kit of row 19" proves
        // which row was docked.
        kit->SetCaption(QStringLiteral("Kit of row %1").arg(row));
        return kit;
    }
    std::vector<int> Rows;
    QSize PanelSize;
    bool ThrowOnCreate = false;
};

// Builds a panel of an exact size without going through the kit table. The owner is only its first
// parent: DockKitForm moves the panel into the dock panel.
platform::KitForm* NewPanel(QWidget* owner, int width, int height, const QString& caption) {
    auto* kit = new platform::KitForm(owner);
    kit->resize(width, height);
    kit->SetCaption(caption);
    return kit;
}

// The rectangle is relative to the widget's parent and leaves out any window frame.
QRect Geometry(QWidget* w) { return w->geometry(); }

}  // namespace

TEST(MainForm, StartsWithTheFormsLayout) {
    TKitsMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("QBOX Kits"));
    EXPECT_EQ(form.ClientWidth(), 792);
    EXPECT_EQ(form.ClientHeight(), 228);
    // The client height leaves out the menu bar, so the window's own height is the bar plus 228,
    // whatever height the style gives the bar.
    EXPECT_EQ(form.height(), form.MainMenu()->height() + 228);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed size
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.ClientArea()->y(), form.MainMenu()->height());
    // Both panels start centred in the 792 pixel client width with the half pixel dropped: (792 -
    // 225) / 2 = 283 here and (792 - 177) / 2 = 307 for the footer below.
    EXPECT_EQ(Geometry(form.DockPanel()), QRect(283, 56, 225, 97));
    EXPECT_EQ(Geometry(form.BottomPanel()), QRect(307, 160, 177, 65));
    EXPECT_EQ(form.DockPanel()->Caption(), QStringLiteral("Select a kit from the kits menu"));
    EXPECT_TRUE(form.DockPanel()->font().bold());
    EXPECT_EQ(form.DockPanel()->GetBevel(), platform::Panel::Bevel::None);
    EXPECT_EQ(form.KitForm(), nullptr);

    auto* url = form.findChild<platform::LinkLabel*>("UrlLabel");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), QStringLiteral("www.example.org"));
    EXPECT_TRUE(url->font().bold() && url->font().underline());
    EXPECT_EQ(url->font().pointSize(), 12);
    EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));  // navy
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), QStringLiteral("High-end kits"));
    EXPECT_EQ(form.findChild<QLabel*>("Label3")->text(), QStringLiteral("QBOX Kits Project"));
}

TEST(MainForm, KitsMenuTable) {
    TKitsMainForm form;
    auto* kits = form.findChild<QMenu*>("KitsMenuItem");
    ASSERT_NE(kits, nullptr);
    EXPECT_EQ(kits->title(), QStringLiteral("&Kits"));
    const QList<QAction*> actions = kits->actions();
    // The size must match before the loop, because the loop runs over the actions but also indexes
    // KitsMenu. The list has 27 entries: 20 items and 7 separators.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(KitsMenu)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Row& row = KitsMenu[i];
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(row.item));
        EXPECT_EQ(actions[i]->isSeparator(), row.caption == nullptr) << row.item;
        if (row.caption) {
            EXPECT_EQ(actions[i]->text(), QString::fromLatin1(row.caption));
        }
    }
    // The kit table names the same tool buttons.
    std::vector<std::string> tableButtons, buttons;
    // Rows without a tool button are skipped on both sides, so the two lists compare names and
    // order of the real buttons.
    for (const kits::KitRow& kit : kits::KitTable())
        if (kit.ToolButton) tableButtons.emplace_back(kit.ToolButton);
    // The caption test drops the separators, whose button field names a tool bar separator instead
    // of a button.
    for (const Row& row : KitsMenu)
        if (row.caption && row.button) buttons.emplace_back(row.button);
    EXPECT_EQ(tableButtons, buttons);
    // The last action is Exit, so Ctrl+X closes the window; the two Ctrl+X tests below depend on
    // this key.
    EXPECT_EQ(actions.back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));

    auto* help = form.findChild<QMenu*>("HelpMenuItem");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), QStringLiteral("&Help"));
    ASSERT_EQ(help->actions().size(), 2);
    EXPECT_EQ(help->actions()[0]->objectName(), QStringLiteral("HelpIndexMenuItem"));
    EXPECT_EQ(help->actions()[0]->text(), QStringLiteral("&Index"));
    EXPECT_EQ(help->actions()[1]->objectName(), QStringLiteral("HelpAboutMenuItem"));
    EXPECT_EQ(help->actions()[1]->text(), QStringLiteral("&About"));
    const QList<QAction*> bar = form.MainMenu()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0], kits->menuAction());
    EXPECT_EQ(bar[1], help->menuAction());
}

// The menu and the tool bar follow the kit table: its rows in order, each
// separator before its row.
TEST(MainForm, MenuAndToolBarFollowTheKitTable) {
    TKitsMainForm form;
    const QList<QAction*> actions = form.findChild<QMenu*>("KitsMenuItem")->actions();
    QWidget* toolbar = form.findChild<QWidget*>("MainToolBar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, 792, 49));
    const std::span<const kits::KitRow> table = kits::KitTable();
    ASSERT_EQ(table.size(), 20u);
    // Index of the next menu action to check. It runs ahead of the table row, since a row with a
    // separator uses up two actions.
    qsizetype action = 0;
    int left = 0;  // the next tool-bar item starts here
    int buttons = 0;
    for (const kits::KitRow& row : table) {
        SCOPED_TRACE(row.MenuItem);
        if (row.MenuSeparator) {
            // Stops the test before an index past the end when the menu has fewer actions than the
            // table asks for.
            ASSERT_LT(action, actions.size());
            EXPECT_TRUE(actions[action]->isSeparator());
            EXPECT_EQ(actions[action]->objectName(), QString::fromLatin1(row.MenuSeparator));
            ++action;
        }
        ASSERT_LT(action, actions.size());
        EXPECT_EQ(actions[action]->objectName(), QString::fromLatin1(row.MenuItem));
        EXPECT_EQ(actions[action]->text(), QString::fromLatin1(row.Caption));
        ++action;
        // Menu and tool bar separators are separate fields, so a row may have one without the
        // other. In KitsMenu, N7 before Exit has no tool bar counterpart.
        if (row.ToolSeparator) {
            QWidget* separator = toolbar->findChild<QWidget*>(row.ToolSeparator);
            ASSERT_NE(separator, nullptr);
            EXPECT_EQ(separator->geometry(), QRect(left, 0, 8, 49));
            left += 8;
        }
        // A row without a button takes no room on the tool bar, so left stays as it is.
        if (!row.ToolButton) continue;
        auto* button = toolbar->findChild<QToolButton*>(row.ToolButton);
        ASSERT_NE(button, nullptr);
        // Items stand edge to edge. Going by KitsMenu, the first button is at 0, ToolButton1
        // follows at 39 and the next button at 39 + 8 = 47.
        EXPECT_EQ(button->geometry(), QRect(left, 5, 39, 38));
        left += 39;
        EXPECT_EQ(button->iconSize(), QSize(32, 32));
        // The button shows its row's artwork.
        const QImage shown = button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        // Both images are brought to the same pixel format, because QImage treats images of
        // different formats as unequal even when they look the same.
        const QImage expected = pictures::Picture(row.Picture, 32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        // Two null images compare equal, so without this check a missing picture on both sides
        // would pass.
        EXPECT_FALSE(expected.isNull());
        EXPECT_EQ(shown, expected);
        // Auto-exclusive buttons with the same parent act as one group: checking one releases the
        // other. Before the first click none is checked.
        EXPECT_TRUE(button->isCheckable() && button->autoExclusive());
        EXPECT_FALSE(button->isChecked());
        EXPECT_TRUE(button->text().isEmpty() && button->toolTip().isEmpty());
        ++buttons;
    }
    // All actions must be used up; a surplus item at the end of the menu would leave the index
    // short of the size.
    EXPECT_EQ(action, actions.size());
    EXPECT_EQ(buttons, 19);
    // With the six tool bar separators named in KitsMenu the sum is 19 * 39 + 6 * 8 = 789, which
    // fits in the bar's 792.
    EXPECT_LE(left, 792);
}

// Each button shows a picture of its own.
TEST(MainForm, EveryToolButtonHasAPictureOfItsOwn) {
    std::vector<std::string> seen;
    for (const kits::KitRow& row : kits::KitTable()) {
        if (!row.ToolButton) continue;
        // The null check has to come first, since the next line compares the name with std::string
        // values, which is undefined for a null pointer.
        ASSERT_NE(row.Picture, nullptr) << row.ToolButton;
        // The comparison is by text, so two rows with equal names are caught even if their
        // pointers differ.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), row.Picture), 0) << row.ToolButton;
        seen.emplace_back(row.Picture);
    }
}

TEST(MainForm, EveryMenuItemAndToolButtonAsksForItsRow) {
    // PanelSize stays empty here, so the requests are recorded but nothing is docked.
    TestMainForm form;
    std::vector<int> expected;
    int number = 0;
    for (const kits::KitRow& row : kits::KitTable()) {
        // Counted before the skip below, so number remains the row's place in the whole table and
        // not its place among the docking rows.
        ++number;
        if (row.Action != kits::RowAction::DockPanel) continue;
        form.findChild<QAction*>(row.MenuItem)->trigger();
        form.findChild<QToolButton*>(row.ToolButton)->click();
        // One request comes from the menu and one from the button, giving 1, 1, 2, 2 and so on: 19
        // docking rows make 38 entries.
        expected.insert(expected.end(), {number, number});
    }
    EXPECT_EQ(expected.size(), 38u);
    EXPECT_EQ(form.Rows, expected);
    // A row whose panel is not built changes nothing.
    EXPECT_EQ(form.KitForm(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("QBOX Kits"));
    EXPECT_EQ(form.ClientHeight(), 228);
}

// A row with a factory docks a panel of its kit; a row without one docks
// nothing.
TEST(MainForm, KitRowsWithAPanelDockIt) {
    TKitsMainForm form;
    form.show();
    int number = 0;
    for (const kits::KitRow& row : kits::KitTable()) {
        ++number;
        if (row.Action != kits::RowAction::DockPanel) continue;
        SCOPED_TRACE(row.MenuItem);
        // Clears the panel of the previous row. Otherwise a row without a factory would still show
        // the old panel and the null check below would fail.
        form.DockKitForm(nullptr);
        form.findChild<QAction*>(row.MenuItem)->trigger();
        if (!row.Create) {
            EXPECT_EQ(form.KitForm(), nullptr);
            continue;
        }
        ASSERT_NE(form.KitForm(), nullptr);
        // A second panel of the same row is built without an owner, so the unique_ptr deletes it.
        // It supplies the expected class and caption, and the test needs no list of its own.
        std::unique_ptr<platform::KitForm> alone(kits::CreateKitPanel(number, nullptr));
        ASSERT_NE(alone, nullptr);
        // typeid on the dereferenced pointers gives the actual derived class, not KitForm.
        EXPECT_EQ(typeid(*form.KitForm()), typeid(*alone));
        EXPECT_EQ(form.windowTitle(), alone->Caption());
        EXPECT_EQ(form.KitForm()->parentWidget(), form.DockPanel());
    }
}

// The rows with a set-up dock their panel set up as the Kits menu lists it:
// the thermistor panel's channels; the voltage-channel panel's channels,
// differential and high-impedance flags and circuit picture; the pH panel's
// temperature compensation and caption.
TEST(MainForm, RowsWithASetUpDockTheirPanelSoSetUp) {
    TKitsMainForm form;
    form.show();
    // Takes a row number counted from 1, hence the row - 1 index. The panel returned belongs to
    // the window and is deleted when the next one is docked, so it must be used before the next
    // call.
    const auto dock = [&form](int row) {
        form.findChild<QAction*>(kits::KitTable()[static_cast<std::size_t>(row - 1)].MenuItem)->trigger();
        return form.KitForm();
    };
    for (const auto& [row, channels] : {std::pair{4, 1}, std::pair{5, 4}}) {
        // The cast gives null both when nothing was docked and when the panel is of another class,
        // so the assertion below covers the two cases.
        auto* panel = dynamic_cast<TQBOXthrForm*>(dock(row));
        ASSERT_NE(panel, nullptr) << "row " << row;
        EXPECT_EQ(panel->Channels(), channels) << "row " << row;
    }
    // circuit is an index into pictures::AdcCircuits. In the cases below single-ended rows use 0,
    // differential rows 1, and the high-impedance rows 2 for one channel and 3 for two.
    struct AdcCase {
        int row, channels;
        bool differential, highImpedance;
        int circuit;
    };
    for (const AdcCase c : {AdcCase{9, 1, false, false, 0}, AdcCase{10, 2, false, false, 0},
                            AdcCase{11, 4, false, false, 0}, AdcCase{12, 1, true, false, 1},
                            AdcCase{13, 2, true, false, 1}, AdcCase{16, 1, true, true, 2},
                            AdcCase{17, 2, true, true, 3}}) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        auto* panel = dynamic_cast<TQBOXadcForm*>(dock(c.row));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Channels(), c.channels);
        EXPECT_EQ(panel->Differential(), c.differential);
        EXPECT_EQ(panel->HighImpedance(), c.highImpedance);
        const QPixmap shown = panel->findChild<QLabel*>("CircuitImage")->pixmap();
        // Drawn at the pixel ratio of the pixmap on show, so that both have the same number of
        // pixels on a scaled screen.
        const QPixmap expected =
            pictures::Picture(pictures::AdcCircuits[c.circuit], 96, 96, shown.devicePixelRatio());
        EXPECT_TRUE(shown.toImage() == expected.toImage()) << "not circuit picture " << c.circuit;
    }
    for (const auto& [row, atc, caption] :
         {std::tuple{14, false, "pH via QBOX"}, std::tuple{15, true, "pH with automatic temperature compensation via QBOX"}}) {
        auto* panel = dynamic_cast<TQBOXpHForm*>(dock(row));
        ASSERT_NE(panel, nullptr) << "row " << row;
        EXPECT_EQ(panel->HasAtc(), atc) << "row " << row;
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(caption)) << "row " << row;
    }
}

TEST(MainForm, DockKitFormSizesAndCentres) {
    // The expected heights follow from the panel height: footerTop is height + 40 and clientHeight
    // is footerTop + 73. For 369 that gives 409 and 482, for 184 it gives 224 and 297.
    struct Case {
        int width, height, footerTop, clientHeight;
    };
    // The last panel is wider than the window (whose outer width is 792 plus
    // twice a frame): its left is negative and odd before the halving, which
    // truncates toward zero.
    for (const Case c : {Case{677, 369, 409, 482}, Case{340, 184, 224, 297}, Case{801, 100, 140, 213}}) {
        // A new window for each case, so the sizes are reached from the starting layout and not
        // from the previous panel's.
        TKitsMainForm form;
        form.show();
        auto* kit = NewPanel(&form, c.width, c.height, "Three timers");
        form.DockKitForm(kit);
        // Centring goes by the outer width with the frame, not by the client width of 792.
        const int outer = form.frameGeometry().width();
        EXPECT_EQ(form.KitForm(), kit);
        EXPECT_EQ(kit->parentWidget(), form.DockPanel());
        EXPECT_EQ(kit->pos(), QPoint(0, 0));
        // Qt hides a widget when its parent changes, so docking has to show the panel again after
        // moving it into the dock panel.
        EXPECT_TRUE(kit->isVisible());
        // With an outer width of 792, a 677 wide panel gets (792 - 677) / 2 = 57, and an 801 wide
        // one gets -9 / 2 = -4, where rounding down would give -5.
        EXPECT_EQ(Geometry(form.DockPanel()), QRect((outer - c.width) / 2, 56, c.width, c.height));
        EXPECT_EQ(Geometry(form.BottomPanel()), QRect((outer - 177) / 2, c.footerTop, 177, 65));
        EXPECT_EQ(form.ClientHeight(), c.clientHeight);
        EXPECT_EQ(form.ClientWidth(), 792);
        EXPECT_EQ(form.height(), form.MainMenu()->height() + c.clientHeight);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Three timers"));
    }
}

TEST(MainForm, ReplacingOrClearingDeletesTheDockedPanel) {
    TKitsMainForm form;
    form.show();
    // A QPointer becomes null when its object is destroyed, so the deletion can be seen without
    // touching freed memory.
    QPointer<platform::KitForm> first = NewPanel(&form, 677, 369, "First");
    form.DockKitForm(first);
    QPointer<platform::KitForm> second = NewPanel(&form, 340, 184, "Second");
    form.DockKitForm(second);
    // No event loop runs between docking and this check, so the old panel must be deleted at once;
    // a deferred deletion would still be pending here.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(form.KitForm(), second);

    // The caption is read once, when docking.
    second->SetCaption("Renamed later");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Second"));

    // Clearing the dock removes the panel but must leave the layout and title of the last kit: the
    // client height stays 297, which is 184 + 40 + 73.
    const QRect dock = Geometry(form.DockPanel());
    const QRect footer = Geometry(form.BottomPanel());
    form.DockKitForm(nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(form.KitForm(), nullptr);
    EXPECT_EQ(Geometry(form.DockPanel()), dock);
    EXPECT_EQ(Geometry(form.BottomPanel()), footer);
    EXPECT_EQ(form.ClientHeight(), 297);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Second"));
}

TEST(MainForm, DestroyingTheWindowDeletesTheDockedPanel) {
    QPointer<platform::KitForm> kit;
    {
        // The inner scope ends the window's life while the QPointer outside survives to report
        // what became of the panel.
        TKitsMainForm form;
        kit = NewPanel(&form, 340, 184, "EEPROM");
        form.DockKitForm(kit);
    }
    EXPECT_TRUE(kit.isNull());
}

TEST(MainForm, PanelExitHidesItAndTheDockPanelShowsItsCaptionAgain) {
    TKitsMainForm form;
    form.show();
    auto* kit = NewPanel(&form, 340, 184, "pH via QBOX");
    form.DockKitForm(kit);
    // Taken while the kit still covers the dock panel; the last check needs this image to show
    // that the picture changed.
    const QImage covered = form.DockPanel()->grab().toImage();
    kit->Close();
    EXPECT_FALSE(kit->isVisible());
    // Closing only hides the panel. It stays docked, and size, title and client height are
    // unchanged until another panel is docked or the dock is cleared.
    EXPECT_EQ(form.KitForm(), kit);
    EXPECT_EQ(form.DockPanel()->size(), QSize(340, 184));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("pH via QBOX"));
    EXPECT_EQ(form.ClientHeight(), 297);
    EXPECT_NE(form.DockPanel()->grab().toImage(), covered);  // the caption is painted again
}

TEST(MainForm, ToolButtonStaysPressedWhenTheMenuDocksAnotherKit) {
    TestMainForm form;
    // A size that is not empty makes CreateKitPanel return a panel, so the clicks below really
    // dock something.
    form.PanelSize = QSize(340, 184);
    auto* eeprom = form.findChild<QToolButton*>("EEPROMToolButton");
    auto* timers = form.findChild<QToolButton*>("QBOX3timersToolButton");
    eeprom->click();
    EXPECT_TRUE(eeprom->isChecked());
    form.PanelSize = QSize(677, 369);
    form.findChild<QAction*>("QBOX3timersMenuItem")->trigger();
    // Choosing from the menu docks the kit but leaves the button states alone, so the pressed
    // button may belong to a kit other than the docked one. Only a click on a button moves the
    // press.
    EXPECT_TRUE(eeprom->isChecked());
    EXPECT_FALSE(timers->isChecked());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kit of row 19"));
    timers->click();
    EXPECT_TRUE(timers->isChecked());
    EXPECT_FALSE(eeprom->isChecked());
}

TEST(MainForm, AFailingPanelShowsTheBoxAndKeepsThePanelDockedBefore) {
    std::vector<QString> boxes;
    // The handler notes the text and answers mrOk itself, so the test does not wait for a user.
    platform::SetMessageBoxHandlerForTesting([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.Text);
        return platform::mrOk;
    });
    TestMainForm form;
    form.PanelSize = QSize(340, 184);
    form.findChild<QAction*>("QBOXtoEEPROMMenuItem")->trigger();
    platform::KitForm* docked = form.KitForm();
    ASSERT_NE(docked, nullptr);
    // Set only after the first panel is docked, so the second request fails with a panel already
    // in place that must survive.
    form.ThrowOnCreate = true;
    form.findChild<QAction*>("QBOX3timersMenuItem")->trigger();
    platform::SetMessageBoxHandlerForTesting({});
    // The exception text has no full stop; the box is expected to add one.
    EXPECT_EQ(boxes, std::vector<QString>{"Panel could not be built."});
    EXPECT_EQ(form.KitForm(), docked);
    // The title still names row 1, so the failed request for row 19 did not touch it.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kit of row 1"));
}

TEST(MainForm, CtrlXInADockedEditClosesTheWindowWithoutCutting) {
    TKitsMainForm form;
    auto* kit = NewPanel(&form, 340, 184, "EEPROM");
    auto* edit = new QLineEdit(QStringLiteral("QBOX text"), kit);
    form.DockKitForm(kit);
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus and menu shortcuts work in the active window, so the test waits for
    // activation before it sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    // With the whole text selected a cut would empty the edit, which makes the unchanged text
    // below meaningful.
    edit->selectAll();
    ASSERT_TRUE(edit->hasFocus());

    // A focused QLineEdit normally claims Ctrl+X as Cut before shortcuts are tried, so the window
    // has to get hold of the key ahead of the edit for Exit to run.
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("QBOX text"));
}

// The key belongs to the main window's menu only: in a dialog, where no menu
// takes it, an edit still cuts with it and the main window stays open.
TEST(MainForm, CtrlXInADialogEditStillCuts) {
    TKitsMainForm form;
    form.show();
    // Declared after the window, so it is destroyed first and leaves its parent's child list; in
    // the other order the window would try to delete an object on the stack.
    QDialog dialog(&form);
    auto* edit = new QLineEdit(QStringLiteral("QBOX text"), &dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    edit->selectAll();
    ASSERT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(form.isVisible());
}

TEST(MainForm, ClosingTheWindowEndsTheMessageLoop) {
    TKitsMainForm form;
    form.show();
    // The guard's quit also makes exec return 0, so this flag is what tells a normal end from a
    // loop that had to be stopped.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    // The zero timer fires once the loop is running. Triggering Exit before exec would close the
    // window too early to show that closing ends the loop.
    QTimer::singleShot(0, &form, [&] { form.findChild<QAction*>("ExitMenuItem")->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(form.isVisible());
}
