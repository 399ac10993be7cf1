/*
 * Sets up a fixed-size dialog whose close button gives mrOk and also serves as the cancel button,
 * and whose link label opens the maker's address.
 */
#include "Thelpaboutform.h"

#include "Dialogs.h"
#include "Noxutils.h"
#include "Pictures.h"
#include "Widgets.h"
#include "ui_Thelpaboutform.h"

THelpAboutForm::THelpAboutForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::THelpAboutForm>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(308, 292);
    ui->Image1->setPixmap(pictures::Picture(pictures::About, 96, 96, devicePixelRatioF()));
    platform::SetModalResult(ui->CloseButton, this, platform::mrOk);
    platform::SetCancelButton(this, ui->CloseButton);
    platform::OnLabelClick(ui->Label5, this, &THelpAboutForm::Label5Click);
}

// Defined here because unique_ptr needs the complete generated class to delete it.
THelpAboutForm::~THelpAboutForm() = default;

void THelpAboutForm::Label5Click(QObject*) { OpenUrl(MakerWebAddress, true); }
