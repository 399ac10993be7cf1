#include "Events.h"

#include <exception>

#include "Errors.h"

namespace platform {

void RunGuarded(const std::function<void()>& body) {
    // Qt cannot carry an exception through its event loop, so every error a
    // handler lets escape ends here, in the exception box, and the loop goes on.
    try {
        body();
    } catch (const Exception& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
}

}  // namespace platform
