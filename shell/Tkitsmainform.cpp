/*
 * Turns the kit table into a menu and a tool bar, and a chosen row into the one kit panel docked
 * in the window. Kit actions and buttons carry their row number as a property; the click handler
 * reads it back from its sender, has CreateKitPanel make the panel and passes that to DockKitForm.
 * Docking deletes the previous panel, centres the new one, places the bottom panel by it and fits
 * the client height to both.
 */
#include "Tkitsmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QToolButton>
#include <span>

#include "Dialogs.h"
#include "Events.h"
#include "KitForm.h"
#include "MenuWindow.h"
#include "Kitcatalog.h"
#include "Noxutils.h"
#include "Pictures.h"
#include "ShortcutFilter.h"
#include "Thelpaboutform.h"
#include "Widgets.h"
#include "ui_Tkitsmainform.h"

namespace {

constexpr int FormClientWidth = 792;
constexpr int FormClientHeight = 228;

// The tool bar's items, left to right from its left edge.
constexpr int ToolBarHeight = 49;
constexpr int ToolButtonTop = 5;
constexpr int ToolButtonWidth = 39;
constexpr int ToolButtonHeight = 38;
constexpr int ToolSeparatorWidth = 8;
constexpr int ToolPictureSize = 32;

// The Kits-menu row (1 to 19) that a menu item or tool button stands for.
constexpr const char* KitRowProperty = "kitRow";

}  // namespace

TKitsMainForm::TKitsMainForm(QWidget* owner) : QWidget(owner), ui(std::make_unique<Ui::TKitsMainForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The menu bar above the client area; the window's size follows the client area.
    platform::SetUpMenuWindow(this, ui->MainMenu, ui->ClientArea);
    SetClientHeight(FormClientHeight);

    BuildKitsMenuAndToolBar();
    platform::ShortcutFilter::Install();

    using F = TKitsMainForm;
    platform::OnMenu(ui->HelpIndexMenuItem, this, &F::HelpIndexMenuItemClick);
    platform::OnMenu(ui->HelpAboutMenuItem, this, &F::HelpAboutMenuItemClick);
    platform::OnLabelClick(ui->UrlLabel, this, &F::UrlLabelClick);
}

// Runs while ui still exists, since members are destroyed after this body. The QPointer is null if
// the panel is already gone, and deleting null does nothing.
TKitsMainForm::~TKitsMainForm() { delete FKitForm.data(); }

void TKitsMainForm::BuildKitsMenuAndToolBar() {
    using F = TKitsMainForm;
    const std::span<const kits::KitRow> table = kits::KitTable();
    // Only separators and buttons advance it: a separator and two buttons from 0 stand at 0, 8 and
    // 47 and leave 86.
    int left = 0;  // of the next tool-bar item
    for (std::size_t i = 0; i < table.size(); ++i) {
        const kits::KitRow& row = table[i];
        if (row.MenuSeparator) ui->KitsMenuItem->addSeparator()->setObjectName(QString::fromLatin1(row.MenuSeparator));
        if (row.ToolSeparator) {
            auto* separator = new QWidget(ui->MainToolBar);
            separator->setObjectName(QString::fromLatin1(row.ToolSeparator));
            separator->setGeometry(left, 0, ToolSeparatorWidth, ToolBarHeight);
            left += ToolSeparatorWidth;
        }
        auto* item = new QAction(QString::fromLatin1(row.Caption), this);
        item->setObjectName(QString::fromLatin1(row.MenuItem));
        if (row.Shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        ui->KitsMenuItem->addAction(item);
        // The closing row gets no number and no button, but still takes up an index in the table.
        if (row.Action == kits::RowAction::CloseWindow) {
            platform::OnMenu(item, this, &F::ExitMenuItemClick);
            continue;
        }
        // Counted from 1, so the 0 that toInt() gives for a missing property stands for no row.
        const int number = static_cast<int>(i) + 1;
        item->setProperty(KitRowProperty, number);
        platform::OnMenu(item, this, &F::KitMenuItemClick);
        if (!row.ToolButton) continue;
        auto* button = new QToolButton(ui->MainToolBar);
        button->setObjectName(QString::fromLatin1(row.ToolButton));
        button->setGeometry(left, ToolButtonTop, ToolButtonWidth, ToolButtonHeight);
        left += ToolButtonWidth;
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        // Checkable buttons under the same parent now act as one group: checking one releases the
        // other.
        button->setAutoExclusive(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(ToolPictureSize, ToolPictureSize));
        button->setIcon(QIcon(pictures::Picture(row.Picture, ToolPictureSize, ToolPictureSize, devicePixelRatioF())));
        button->setProperty(KitRowProperty, number);
        platform::OnClick(button, this, &F::KitToolButtonClick);
    }
}

platform::Panel* TKitsMainForm::DockPanel() const { return ui->DockPanel; }
platform::Panel* TKitsMainForm::BottomPanel() const { return ui->BottomPanel; }
QWidget* TKitsMainForm::ClientArea() const { return ui->ClientArea; }
QMenuBar* TKitsMainForm::MainMenu() const { return ui->MainMenu; }
int TKitsMainForm::ClientWidth() const { return ui->ClientArea->width(); }
int TKitsMainForm::ClientHeight() const { return ui->ClientArea->height(); }

// The width is constant. activate() makes the layout take up the new size at once instead of on a
// later event; the window must already have a layout.
void TKitsMainForm::SetClientHeight(int height) {
    ui->ClientArea->setFixedSize(FormClientWidth, height);
    layout()->activate();
}

platform::KitForm* TKitsMainForm::CreateKitPanel(int row) { return kits::CreateKitPanel(row, this); }

// A null result stops here, so the docked panel stays; passed on to DockKitForm, it would delete
// that panel.
void TKitsMainForm::ChooseKit(int row) {
    // A kit whose panel is not built yet docks nothing.
    if (platform::KitForm* kit = CreateKitPanel(row)) DockKitForm(kit);
}

// kit must not be the panel already docked, because that one is deleted before kit is used.
void TKitsMainForm::DockKitForm(platform::KitForm* kit) {
    delete FKitForm.data();
    FKitForm = nullptr;
    if (!kit) return;
    FKitForm = kit;
    setWindowTitle(kit->Caption());
    kit->DockInto(ui->DockPanel);
    ui->DockPanel->resize(kit->ClientWidth(), kit->ClientHeight());
    // The outer width includes any window borders. At 792, a panel 501 wide gets x = (792 - 501) /
    // 2 = 145; a panel wider than the window gets a negative x.
    const int outerWidth = frameGeometry().width();
    ui->DockPanel->move((outerWidth - ui->DockPanel->width()) / 2, ui->DockPanel->y());
    // The bottom panel starts 16 pixels above the end of the dock panel's content height. With the
    // dock at y = 60 and contents 200 high, it goes to 244; if it is 40 high, the client height
    // below becomes 244 + 40 + 8 = 292. This y must therefore be set before SetClientHeight.
    ui->BottomPanel->move(ui->BottomPanel->x(),
                          ui->DockPanel->y() + ui->DockPanel->contentsRect().height() - 16);
    ui->BottomPanel->move((outerWidth - ui->BottomPanel->width()) / 2, ui->BottomPanel->y());
    SetClientHeight(ui->BottomPanel->y() + ui->BottomPanel->height() + 8);
    // Shown last, when its place and the window's height are settled.
    kit->show();
}

QString TKitsMainForm::HelpIndexPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/Help/index.html");
}

void TKitsMainForm::KitMenuItemClick(QObject* sender) {
    if (sender) ChooseKit(sender->property(KitRowProperty).toInt());
}

void TKitsMainForm::KitToolButtonClick(QObject* sender) { KitMenuItemClick(sender); }

void TKitsMainForm::ExitMenuItemClick(QObject*) { close(); }

void TKitsMainForm::UrlLabelClick(QObject*) { OpenUrl(MakerWebAddress, true); }

void TKitsMainForm::HelpIndexMenuItemClick(QObject*) {
    // Whether the page exists is left to the browser to report.
    OpenUrl(HelpIndexPath(QCoreApplication::applicationDirPath()).toUtf8().constData(), true);
}

void TKitsMainForm::HelpAboutMenuItemClick(QObject*) {
    // Deleted at the end of this scope; its destructor takes it off the window's child list, so
    // the window does not delete it again.
    auto box = std::make_unique<THelpAboutForm>(this);
    platform::ShowModal(box.get());
}
