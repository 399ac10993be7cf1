// The main window: the Kits menu and tool bar, the dock panel that shows one
// kit panel at a time, and the footer with the maker's link.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "KitForm.h"

namespace Ui {
class TKitsMainForm;
}
namespace platform {
class Panel;
}  // namespace platform
class QAction;
class QMenuBar;

class TKitsMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TKitsMainForm(QWidget* owner = nullptr);
    ~TKitsMainForm() override;

    // Replaces the docked panel by kit (owned from now on); null only deletes.
    virtual void DockKitForm(platform::KitForm* kit);

    // The folder's help index: <folder>/Help/index.html.
    static QString HelpIndexPath(const QString& programFolder);

    // Menu handlers, rows 1 to 19 of the Kits menu, and Exit.
    void QBOXtoEEPROMMenuItemClick(QObject* sender);
    void QBOXto1TempMenuItemClick(QObject* sender);
    void QBOXto4TempMenuItemClick(QObject* sender);
    void QBOXadc1TherMenuItemClick(QObject* sender);
    void QBOXadc4TherMenuItemClick(QObject* sender);
    void QBOX3IOMenuItemClick(QObject* sender);
    void QBOX6IOMenuItemClick(QObject* sender);
    void QBOXADCmax1236MenuItemClick(QObject* sender);
    void QBOXadc1TempMenuItemClick(QObject* sender);
    void QBOXadc2TempMenuItemClick(QObject* sender);
    void QBOXadc4TempMenuItemClick(QObject* sender);
    void QBOXadc1diffChMenuItemClick(QObject* sender);
    void QBOXadc2diffChMenuItemClick(QObject* sender);
    void QBOXpHMenuItemClick(QObject* sender);
    void QBOXpHATCMenuItemClick(QObject* sender);
    void QBOX1HiImMenuItemClick(QObject* sender);
    void QBOX2HiImMenuItemClick(QObject* sender);
    void QBOX3countersMenuItemClick(QObject* sender);
    void QBOX3timersMenuItemClick(QObject* sender);
    void ExitMenuItemClick(QObject* sender);

    // Tool-button handlers: each calls its row's menu handler.
    void EEPROMToolButtonClick(QObject* sender);
    void QBOX1tToolButtonClick(QObject* sender);
    void QBOX4tToolButtonClick(QObject* sender);
    void ToolButton6Click(QObject* sender);
    void ToolButton7Click(QObject* sender);
    void QBOX3ioToolButtonClick(QObject* sender);
    void QBOX6ioToolButtonClick(QObject* sender);
    void QBOXmax1236ToolButtonClick(QObject* sender);
    void QBOXadc1ToolButtonClick(QObject* sender);
    void QBOXadc2ToolButtonClick(QObject* sender);
    void QBOXadc4ToolButtonClick(QObject* sender);
    void QBOXadc1diffToolButtonClick(QObject* sender);
    void QBOXadc4diffToolButtonClick(QObject* sender);
    void QBOXpHToolButtonClick(QObject* sender);
    void QBOXpHATCToolButtonClick(QObject* sender);
    void QBOXadc1hiImToolButtonClick(QObject* sender);
    void QBOXadc2hiImToolButtonClick(QObject* sender);
    void QBOX3countersToolButtonClick(QObject* sender);
    void QBOX3timersToolButtonClick(QObject* sender);

    // The footer link and the Help menu.
    void UrlLabelClick(QObject* sender);
    void HelpIndexMenuItemClick(QObject* sender);
    void HelpAboutMenuItemClick(QObject* sender);

    // What the window shows, for its users and tests.
    platform::KitForm* KitForm() const { return FKitForm; }
    platform::Panel* DockPanel() const;
    platform::Panel* BottomPanel() const;
    QWidget* ClientArea() const;
    QMenuBar* MainMenu() const;
    int ClientWidth() const;
    int ClientHeight() const;

protected:
    // Creates the panel of Kits-menu row `row` with its set-up; null when that
    // kit's panel is not part of this build.
    virtual platform::KitForm* CreateKitPanel(int row);

private:
    void ChooseKit(int row);
    void SetClientHeight(int height);
    void SetToolbarPictures();

    std::unique_ptr<Ui::TKitsMainForm> ui;
    QPointer<platform::KitForm> FKitForm;
};

// The main window, set by the main function.
extern TKitsMainForm* KitsMainForm;
