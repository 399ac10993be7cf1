#include "KitForm.h"

namespace platform {

KitForm::KitForm(QWidget* owner) : QWidget(owner, Qt::Window) {}

void KitForm::Close() { hide(); }

void KitForm::DockInto(QWidget* host) {
    // A form keeps its own font when docked: the host's font (a bold caption,
    // say) must not reach the form's controls.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    setParent(host, Qt::Widget);
    setFont(own);
    move(0, 0);
    show();
}

}  // namespace platform
