// The program's start-up as its main function runs it: the main window and the
// hidden start-up forms, and the message loop until the main window closes.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Tkitsmainform.h"

namespace startup {

// The forms the program makes at start-up. The hidden ones are never shown;
// they are destroyed in the reverse of their order, then the main window.
struct ProgramForms {
    std::unique_ptr<TKitsMainForm> MainForm;
    std::vector<std::unique_ptr<QWidget>> HiddenForms;

    ProgramForms() = default;
    ProgramForms(ProgramForms&&) = default;
    ~ProgramForms();
};

// Creates the main window first, then the hidden forms in their order.
ProgramForms CreateForms();

// The environment variable that names a file to be written once the main
// window is shown and the message loop runs (for scripts that drive the
// program; unset, nothing is written).
inline constexpr const char* ReadyFileVariable = "QBOX_KITS_READY_FILE";

// Shows the main window and runs the message loop until the main window
// closes; returns the loop's result.
int RunMessageLoop(TKitsMainForm& mainForm);

}  // namespace startup
