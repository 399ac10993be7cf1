// Which panel each row of the Kits menu creates. The main window asks here,
// so that a kit's own code wires it in without the window knowing its class.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

namespace platform {
class KitForm;
}

namespace kits {

// Creates the panel of Kits-menu row `row` (1 to 19) with `owner` as owner and
// performs the row's set-up (SetVariant, caption). Returns null for a row whose
// panel is not part of this build.
platform::KitForm* CreateKitPanel(int row, QWidget* owner);

// Creates the hidden forms that the program builds at start-up after the main
// window, in their order; they live until the returned list is destroyed.
std::vector<std::unique_ptr<QWidget>> CreateStartupForms();

}  // namespace kits
