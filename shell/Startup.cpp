/*
 * Builds the main window and the hidden forms into one owner that controls their teardown, then
 * runs the event loop, which can report through a file that it has started.
 */
#include "Startup.h"

#include <QApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Kitcatalog.h"
#include "Thelpaboutform.h"

namespace startup {

namespace {

// Opening never blocks, so a FIFO without a reader cannot stall the program.
void WriteReadyFile(const char* path) {
    // A FIFO nobody reads makes this open fail at once, which ends in the message below.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "qbox-kits: cannot write %s: %s\n", path, std::strerror(errno));
        return;
    }
    static const char line[] = "shown\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, line, sizeof line - 1);
    ::close(fd);
}

}  // namespace

// A vector does not promise an order for destroying its elements; popping from the back does.
ProgramForms::~ProgramForms() {
    while (!HiddenForms.empty()) HiddenForms.pop_back();
    MainForm.reset();
}

ProgramForms CreateForms() {
    ProgramForms forms;
    forms.MainForm = std::make_unique<TKitsMainForm>();
    forms.HiddenForms = kits::CreateStartupForms([](const char* className) -> std::unique_ptr<QWidget> {
        if (std::strcmp(className, "THelpAboutForm") == 0) return std::make_unique<THelpAboutForm>();
        return nullptr;
    });
    return forms;
}

int RunMessageLoop(TKitsMainForm& mainForm) {
    mainForm.show();
    // The zero timer fires only inside exec(), so the file shows that the loop runs. An empty
    // variable counts as unset.
    if (const char* path = std::getenv(ReadyFileVariable); path && *path)
        QTimer::singleShot(0, &mainForm, [path] { WriteReadyFile(path); });
    return QApplication::exec();
}

}  // namespace startup
