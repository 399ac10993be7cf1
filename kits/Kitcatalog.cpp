#include "Kitcatalog.h"

#include "KitForm.h"

namespace kits {

platform::KitForm* CreateKitPanel(int row, QWidget* owner) {
    (void)row;
    (void)owner;
    return nullptr;
}

std::vector<std::unique_ptr<QWidget>> CreateStartupForms() {
    return {};
}

}  // namespace kits
