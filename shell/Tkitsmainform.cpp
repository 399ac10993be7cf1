#include "Tkitsmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "Events.h"
#include "KitForm.h"
#include "Kitcatalog.h"
#include "Noxutils.h"
#include "Pictures.h"
#include "ShortcutFilter.h"
#include "Thelpaboutform.h"
#include "Widgets.h"
#include "ui_Tkitsmainform.h"

TKitsMainForm* KitsMainForm = nullptr;

namespace {

constexpr int FormClientWidth = 792;
constexpr int FormClientHeight = 228;

}  // namespace

TKitsMainForm::TKitsMainForm(QWidget* owner) : QWidget(owner), ui(std::make_unique<Ui::TKitsMainForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The menu bar above the client area; the window's size follows the client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(ui->MainMenu);
    layout->addWidget(ui->ClientArea);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetClientHeight(FormClientHeight);

    SetToolbarPictures();
    platform::ShortcutFilter::Install();

    using platform::OnClick;
    using platform::OnMenu;
    using F = TKitsMainForm;
    OnMenu(ui->QBOXtoEEPROMMenuItem, this, &F::QBOXtoEEPROMMenuItemClick);
    OnMenu(ui->QBOXto1TempMenuItem, this, &F::QBOXto1TempMenuItemClick);
    OnMenu(ui->QBOXto4TempMenuItem, this, &F::QBOXto4TempMenuItemClick);
    OnMenu(ui->QBOXadc1TherMenuItem, this, &F::QBOXadc1TherMenuItemClick);
    OnMenu(ui->QBOXadc4TherMenuItem, this, &F::QBOXadc4TherMenuItemClick);
    OnMenu(ui->QBOX3IOMenuItem, this, &F::QBOX3IOMenuItemClick);
    OnMenu(ui->QBOX6IOMenuItem, this, &F::QBOX6IOMenuItemClick);
    OnMenu(ui->QBOXADCmax1236MenuItem, this, &F::QBOXADCmax1236MenuItemClick);
    OnMenu(ui->QBOXadc1TempMenuItem, this, &F::QBOXadc1TempMenuItemClick);
    OnMenu(ui->QBOXadc2TempMenuItem, this, &F::QBOXadc2TempMenuItemClick);
    OnMenu(ui->QBOXadc4TempMenuItem, this, &F::QBOXadc4TempMenuItemClick);
    OnMenu(ui->QBOXadc1diffChMenuItem, this, &F::QBOXadc1diffChMenuItemClick);
    OnMenu(ui->QBOXadc2diffChMenuItem, this, &F::QBOXadc2diffChMenuItemClick);
    OnMenu(ui->QBOXpHMenuItem, this, &F::QBOXpHMenuItemClick);
    OnMenu(ui->QBOXpHATCMenuItem, this, &F::QBOXpHATCMenuItemClick);
    OnMenu(ui->QBOX1HiImMenuItem, this, &F::QBOX1HiImMenuItemClick);
    OnMenu(ui->QBOX2HiImMenuItem, this, &F::QBOX2HiImMenuItemClick);
    OnMenu(ui->QBOX3countersMenuItem, this, &F::QBOX3countersMenuItemClick);
    OnMenu(ui->QBOX3timersMenuItem, this, &F::QBOX3timersMenuItemClick);
    OnMenu(ui->ExitMenuItem, this, &F::ExitMenuItemClick);
    OnMenu(ui->HelpIndexMenuItem, this, &F::HelpIndexMenuItemClick);
    OnMenu(ui->HelpAboutMenuItem, this, &F::HelpAboutMenuItemClick);

    OnClick(ui->EEPROMToolButton, this, &F::EEPROMToolButtonClick);
    OnClick(ui->QBOX1tToolButton, this, &F::QBOX1tToolButtonClick);
    OnClick(ui->QBOX4tToolButton, this, &F::QBOX4tToolButtonClick);
    OnClick(ui->ToolButton6, this, &F::ToolButton6Click);
    OnClick(ui->ToolButton7, this, &F::ToolButton7Click);
    OnClick(ui->QBOX3ioToolButton, this, &F::QBOX3ioToolButtonClick);
    OnClick(ui->QBOX6ioToolButton, this, &F::QBOX6ioToolButtonClick);
    OnClick(ui->QBOXmax1236ToolButton, this, &F::QBOXmax1236ToolButtonClick);
    OnClick(ui->QBOXadc1ToolButton, this, &F::QBOXadc1ToolButtonClick);
    OnClick(ui->QBOXadc2ToolButton, this, &F::QBOXadc2ToolButtonClick);
    OnClick(ui->QBOXadc4ToolButton, this, &F::QBOXadc4ToolButtonClick);
    OnClick(ui->QBOXadc1diffToolButton, this, &F::QBOXadc1diffToolButtonClick);
    OnClick(ui->QBOXadc4diffToolButton, this, &F::QBOXadc4diffToolButtonClick);
    OnClick(ui->QBOXpHToolButton, this, &F::QBOXpHToolButtonClick);
    OnClick(ui->QBOXpHATCToolButton, this, &F::QBOXpHATCToolButtonClick);
    OnClick(ui->QBOXadc1hiImToolButton, this, &F::QBOXadc1hiImToolButtonClick);
    OnClick(ui->QBOXadc2hiImToolButton, this, &F::QBOXadc2hiImToolButtonClick);
    OnClick(ui->QBOX3countersToolButton, this, &F::QBOX3countersToolButtonClick);
    OnClick(ui->QBOX3timersToolButton, this, &F::QBOX3timersToolButtonClick);

    platform::OnLabelClick(ui->UrlLabel, this, &F::UrlLabelClick);
}

TKitsMainForm::~TKitsMainForm() { delete FKitForm.data(); }

void TKitsMainForm::SetToolbarPictures() {
    QToolButton* const buttons[pictures::ToolbarCount] = {
        ui->EEPROMToolButton,       ui->QBOX1tToolButton,        ui->QBOX4tToolButton,
        ui->ToolButton6,            ui->ToolButton7,             ui->QBOX3ioToolButton,
        ui->QBOX6ioToolButton,      ui->QBOXmax1236ToolButton,   ui->QBOXadc1ToolButton,
        ui->QBOXadc2ToolButton,     ui->QBOXadc4ToolButton,      ui->QBOXadc1diffToolButton,
        ui->QBOXadc4diffToolButton, ui->QBOXpHToolButton,        ui->QBOXpHATCToolButton,
        ui->QBOXadc1hiImToolButton, ui->QBOXadc2hiImToolButton,  ui->QBOX3countersToolButton,
        ui->QBOX3timersToolButton,
    };
    for (int i = 0; i < pictures::ToolbarCount; ++i) {
        buttons[i]->setIcon(QIcon(pictures::Picture(pictures::Toolbar[i], 32, 32, devicePixelRatioF())));
    }
}

platform::Panel* TKitsMainForm::DockPanel() const { return ui->DockPanel; }
platform::Panel* TKitsMainForm::BottomPanel() const { return ui->BottomPanel; }
QWidget* TKitsMainForm::ClientArea() const { return ui->ClientArea; }
QMenuBar* TKitsMainForm::MainMenu() const { return ui->MainMenu; }
int TKitsMainForm::ClientWidth() const { return ui->ClientArea->width(); }
int TKitsMainForm::ClientHeight() const { return ui->ClientArea->height(); }

void TKitsMainForm::SetClientHeight(int height) {
    ui->ClientArea->setFixedSize(FormClientWidth, height);
    layout()->activate();
}

platform::KitForm* TKitsMainForm::CreateKitPanel(int row) { return kits::CreateKitPanel(row, this); }

void TKitsMainForm::ChooseKit(int row) {
    // A kit whose panel is not built yet docks nothing.
    if (platform::KitForm* kit = CreateKitPanel(row)) DockKitForm(kit);
}

void TKitsMainForm::DockKitForm(platform::KitForm* kit) {
    delete FKitForm.data();
    FKitForm = nullptr;
    if (!kit) return;
    FKitForm = kit;
    setWindowTitle(kit->Caption());
    kit->DockInto(ui->DockPanel);
    ui->DockPanel->resize(kit->ClientWidth(), kit->ClientHeight());
    const int outerWidth = frameGeometry().width();
    ui->DockPanel->move((outerWidth - ui->DockPanel->width()) / 2, ui->DockPanel->y());
    ui->BottomPanel->move(ui->BottomPanel->x(),
                          ui->DockPanel->y() + ui->DockPanel->contentsRect().height() - 16);
    ui->BottomPanel->move((outerWidth - ui->BottomPanel->width()) / 2, ui->BottomPanel->y());
    SetClientHeight(ui->BottomPanel->y() + ui->BottomPanel->height() + 8);
    kit->show();
}

QString TKitsMainForm::HelpIndexPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/Help/index.html");
}

void TKitsMainForm::QBOXtoEEPROMMenuItemClick(QObject*) { ChooseKit(1); }
void TKitsMainForm::QBOXto1TempMenuItemClick(QObject*) { ChooseKit(2); }
void TKitsMainForm::QBOXto4TempMenuItemClick(QObject*) { ChooseKit(3); }
void TKitsMainForm::QBOXadc1TherMenuItemClick(QObject*) { ChooseKit(4); }
void TKitsMainForm::QBOXadc4TherMenuItemClick(QObject*) { ChooseKit(5); }
void TKitsMainForm::QBOX3IOMenuItemClick(QObject*) { ChooseKit(6); }
void TKitsMainForm::QBOX6IOMenuItemClick(QObject*) { ChooseKit(7); }
void TKitsMainForm::QBOXADCmax1236MenuItemClick(QObject*) { ChooseKit(8); }
void TKitsMainForm::QBOXadc1TempMenuItemClick(QObject*) { ChooseKit(9); }
void TKitsMainForm::QBOXadc2TempMenuItemClick(QObject*) { ChooseKit(10); }
void TKitsMainForm::QBOXadc4TempMenuItemClick(QObject*) { ChooseKit(11); }
void TKitsMainForm::QBOXadc1diffChMenuItemClick(QObject*) { ChooseKit(12); }
void TKitsMainForm::QBOXadc2diffChMenuItemClick(QObject*) { ChooseKit(13); }
void TKitsMainForm::QBOXpHMenuItemClick(QObject*) { ChooseKit(14); }
void TKitsMainForm::QBOXpHATCMenuItemClick(QObject*) { ChooseKit(15); }
void TKitsMainForm::QBOX1HiImMenuItemClick(QObject*) { ChooseKit(16); }
void TKitsMainForm::QBOX2HiImMenuItemClick(QObject*) { ChooseKit(17); }
void TKitsMainForm::QBOX3countersMenuItemClick(QObject*) { ChooseKit(18); }
void TKitsMainForm::QBOX3timersMenuItemClick(QObject*) { ChooseKit(19); }
void TKitsMainForm::ExitMenuItemClick(QObject*) { close(); }

void TKitsMainForm::EEPROMToolButtonClick(QObject* sender) { QBOXtoEEPROMMenuItemClick(sender); }
void TKitsMainForm::QBOX1tToolButtonClick(QObject* sender) { QBOXto1TempMenuItemClick(sender); }
void TKitsMainForm::QBOX4tToolButtonClick(QObject* sender) { QBOXto4TempMenuItemClick(sender); }
void TKitsMainForm::ToolButton6Click(QObject* sender) { QBOXadc1TherMenuItemClick(sender); }
void TKitsMainForm::ToolButton7Click(QObject* sender) { QBOXadc4TherMenuItemClick(sender); }
void TKitsMainForm::QBOX3ioToolButtonClick(QObject* sender) { QBOX3IOMenuItemClick(sender); }
void TKitsMainForm::QBOX6ioToolButtonClick(QObject* sender) { QBOX6IOMenuItemClick(sender); }
void TKitsMainForm::QBOXmax1236ToolButtonClick(QObject* sender) { QBOXADCmax1236MenuItemClick(sender); }
void TKitsMainForm::QBOXadc1ToolButtonClick(QObject* sender) { QBOXadc1TempMenuItemClick(sender); }
void TKitsMainForm::QBOXadc2ToolButtonClick(QObject* sender) { QBOXadc2TempMenuItemClick(sender); }
void TKitsMainForm::QBOXadc4ToolButtonClick(QObject* sender) { QBOXadc4TempMenuItemClick(sender); }
void TKitsMainForm::QBOXadc1diffToolButtonClick(QObject* sender) { QBOXadc1diffChMenuItemClick(sender); }
void TKitsMainForm::QBOXadc4diffToolButtonClick(QObject* sender) { QBOXadc2diffChMenuItemClick(sender); }
void TKitsMainForm::QBOXpHToolButtonClick(QObject* sender) { QBOXpHMenuItemClick(sender); }
void TKitsMainForm::QBOXpHATCToolButtonClick(QObject* sender) { QBOXpHATCMenuItemClick(sender); }
void TKitsMainForm::QBOXadc1hiImToolButtonClick(QObject* sender) { QBOX1HiImMenuItemClick(sender); }
void TKitsMainForm::QBOXadc2hiImToolButtonClick(QObject* sender) { QBOX2HiImMenuItemClick(sender); }
void TKitsMainForm::QBOX3countersToolButtonClick(QObject* sender) { QBOX3countersMenuItemClick(sender); }
void TKitsMainForm::QBOX3timersToolButtonClick(QObject* sender) { QBOX3timersMenuItemClick(sender); }

void TKitsMainForm::UrlLabelClick(QObject*) { OpenUrl(MakerWebAddress, true); }

void TKitsMainForm::HelpIndexMenuItemClick(QObject*) {
    // Whether the page exists is left to the browser to report.
    OpenUrl(HelpIndexPath(QCoreApplication::applicationDirPath()).toUtf8().constData(), true);
}

void TKitsMainForm::HelpAboutMenuItemClick(QObject*) {
    auto box = std::make_unique<THelpAboutForm>(this);
    platform::ShowModal(box.get());
}
