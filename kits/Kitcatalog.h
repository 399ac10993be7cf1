// The kit table: one row per row of the Kits menu, in menu order, from which
// the main window builds its Kits menu, its tool bar and their handlers; and
// beside it the list of the hidden forms the program builds at start-up.
//
// The files a new kit touches (the build finds the new files by their folder,
// the main window and its tests read the table; no CMake or shell edit):
//   1. its unit: kits/measurement/ or kits/digital/ Tqboxxxform.h and .cpp
//      (header pattern: the top of Kitpanel.h) and its form forms/Tqboxxxform.ui;
//   2. its tool-bar picture: resources/pictures/toolbar/<name>.svg (32 x 32),
//      its line in resources/pictures.qrc and its Toolbar... constant in
//      resources/Pictures.h;
//   3. kits/Kitcatalog.cpp: the include of its header and its row (rows) in
//      KitRows, with the factory Make<TQBOXxxForm, SetUp>: AsBuilt, or a named
//      set-up constant (a set-up struct and its SetUp function when the kit
//      has a variant of a new kind); when its form is one of the hidden
//      start-up forms, also its entry in StartupForms, at its place in the order;
//   4. its tests: tests/kits/<Name>Test.cpp (found by name; its log counters
//      are reset between tests through the registry in Samplelog.h).
#pragma once

#include <QWidget>
#include <memory>
#include <span>
#include <vector>

namespace platform {
class KitForm;
}

namespace kits {

// Builds a row's panel with `owner` as owner and performs the row's set-up.
using PanelFactory = platform::KitForm* (*)(QWidget* owner);

enum class RowAction {
    DockPanel,    // create the row's panel and dock it
    CloseWindow,  // Exit: close the main window
};

struct KitRow {
    const char* MenuItem;       // object name of the Kits menu item
    const char* Caption;        // its caption, exactly as shown (some end in a blank)
    const char* ToolButton;     // object name of the tool button; null: none
    const char* Picture;        // the tool button's picture (a pictures::Toolbar... constant)
    const char* MenuSeparator;  // the menu separator just before this row; null: none
    const char* ToolSeparator;  // the tool-bar separator just before this row; null: none
    PanelFactory Create;        // null: the row's panel is not part of this build
    RowAction Action = RowAction::DockPanel;
    const char* Shortcut = nullptr;  // key sequence of the menu item; null: none
};

// The twenty rows of the Kits menu; row n of the menu is KitTable()[n - 1].
std::span<const KitRow> KitTable();

// Creates the panel of Kits-menu row `row` (1 to 19) with `owner` as owner and
// performs the row's set-up. Returns null for a row whose panel is not built.
platform::KitForm* CreateKitPanel(int row, QWidget* owner);

// One hidden start-up form: its class, and how it is built (null: not built yet).
struct StartupForm {
    const char* ClassName;
    QWidget* (*Create)();
};

// The start-up forms after the main window, in their order. The About box
// (THelpAboutForm) belongs to the shell: its row has no Create here.
std::span<const StartupForm> StartupFormTable();

// A form of the table that the shell builds (the About box); null for others.
using ShellFormFactory = std::unique_ptr<QWidget> (*)(const char* className);

// Builds the start-up forms of the table that are part of this build, in their
// order, asking shellForm for the rows that have no Create; they live until
// the returned list is destroyed.
std::vector<std::unique_ptr<QWidget>> CreateStartupForms(ShellFormFactory shellForm = nullptr);

}  // namespace kits
