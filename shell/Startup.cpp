#include "Startup.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Application.h"
#include "Errors.h"
#include "Kitcatalog.h"
#include "Pictures.h"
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

// SIGTERM, SIGINT and SIGHUP reach the loop through a socket pair: the
// handler only writes a byte, and the loop closes the main window when it
// reads one. Both ends never block: a burst of signals that fills the pair
// finds an end request already waiting there, and the handler returns.
int EndSocket[2] = {-1, -1};

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnEndSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(EndSocket[0], &byte, 1);
    errno = savedErrno;
}

bool WasIgnored(int signal) {
    struct sigaction before = {};
    return ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

std::unique_ptr<QSocketNotifier> WatchEndSignals(QObject* context, TKitsMainForm* mainForm) {
    if (EndSocket[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, EndSocket) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(EndSocket[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, context, [mainForm] {
        char bytes[256];
        while (::read(EndSocket[1], bytes, sizeof bytes) > 0) {
        }
        mainForm->close();
        // Also ends a modal run that is open at the time.
        QCoreApplication::quit();
    });
    for (const int signal : EndSignals)
        if (!WasIgnored(signal)) Handle(signal, OnEndSignal);
    return notifier;
}

// The sample log cuts a line that fails back to the file's last whole line and
// says why; past the file-size limit the write fails with EFBIG once this
// handler, which does nothing, takes the signal that would end the program.
// A handler rather than SIG_IGN: a program started from here (the browser)
// gets the default handling back.
void OnFileSizeSignal(int) {}

void KeepRunningPastFileSizeLimit() {
    if (!WasIgnored(SIGXFSZ)) Handle(SIGXFSZ, OnFileSizeSignal);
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

int RunProgram(int& argc, char** argv, const Driver& driver) {
    KeepRunningPastFileSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBOX Kits"));
    QApplication::setDesktopFileName(QStringLiteral("qbox-kits"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(pictures::ProgramIcon)));
    platform::SetUpApplication();
    try {
        ProgramForms forms = CreateForms();
        auto endWatch = WatchEndSignals(&app, forms.MainForm.get());
        if (driver) QTimer::singleShot(0, forms.MainForm.get(), [&driver, &forms] { driver(forms); });
        RunMessageLoop(*forms.MainForm);
        endWatch.reset();
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    } catch (const std::exception& e) {
        platform::ShowException(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}

}  // namespace startup
