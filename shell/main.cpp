// The program's entry point: the application object, the main window and the
// hidden start-up forms, the message loop.
#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <exception>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "Application.h"
#include "Errors.h"
#include "Pictures.h"
#include "Startup.h"

namespace {

// SIGTERM, SIGINT and SIGHUP reach the loop through a socket pair: the
// handler only writes a byte, and the loop closes the main window when it
// reads it, so the program ends as after Exit. A signal that was ignored when
// the program started (nohup, a background job of a script) stays ignored.
int EndSocket[2] = {-1, -1};

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(EndSocket[0], &byte, 1);
}

std::unique_ptr<QSocketNotifier> WatchEndSignals(QObject* context, TKitsMainForm* mainForm) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, EndSocket) != 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(EndSocket[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, context, [mainForm] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(EndSocket[1], &byte, 1);
        mainForm->close();
        // Also ends a modal run that is open at the time.
        QCoreApplication::quit();
    });
    for (const int signal : EndSignals) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return notifier;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBOX Kits"));
    QApplication::setDesktopFileName(QStringLiteral("qbox-kits"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(pictures::ProgramIcon)));
    platform::SetUpApplication();
    try {
        startup::ProgramForms forms = startup::CreateForms();
        auto endWatch = WatchEndSignals(&app, forms.MainForm.get());
        startup::RunMessageLoop(*forms.MainForm);
        endWatch.reset();
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    } catch (const std::exception& e) {
        platform::ShowException(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
