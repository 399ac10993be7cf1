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

    // The Kits menu and the tool bar, built from the kit table: a kit row's
    // menu item and its tool button carry the row number; the tool button's
    // handler calls the menu handler with its own sender.
    void KitMenuItemClick(QObject* sender);
    void KitToolButtonClick(QObject* sender);
    void ExitMenuItemClick(QObject* sender);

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
    void BuildKitsMenuAndToolBar();
    void ChooseKit(int row);
    void SetClientHeight(int height);

    std::unique_ptr<Ui::TKitsMainForm> ui;
    QPointer<platform::KitForm> FKitForm;
};
