#include "Kitcatalog.h"

#include "KitForm.h"
#include "Tqbox1tform.h"
#include "Tqbox4tform.h"

namespace kits {

platform::KitForm* CreateKitPanel(int row, QWidget* owner) {
    switch (row) {
    case 2:
        return new TQBOX1tForm(owner);
    case 3:
        return new TQBOX4tForm(owner);
    default:
        return nullptr;
    }
}

std::vector<std::unique_ptr<QWidget>> CreateStartupForms() {
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new TQBOX4tForm(nullptr));
    return forms;
}

}  // namespace kits
