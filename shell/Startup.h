// The program's start-up as its main function runs it: the main window and the
// hidden start-up forms, and the message loop until the main window closes.
#pragma once

#include <QWidget>
#include <functional>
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

// What a program that drives the whole program (a test) does once the message
// loop runs.
using Driver = std::function<void(ProgramForms& forms)>;

// The program as its main function runs it: the process set-up (below), the
// application object with its title, the forms, the message loop, the
// standard exception box for an error that escapes them. Returns 0 in every
// case. `driver`, when given, is called once the message loop runs.
//
// The process set-up: SIGTERM, SIGINT and SIGHUP close the main window, and
// with it any modal run, as Exit does, however many arrive (a signal that was
// ignored when the program started stays ignored); a write past the file-size
// limit fails with EFBIG, as on a full disk, instead of ending the program.
int RunProgram(int& argc, char** argv, const Driver& driver = {});

}  // namespace startup
