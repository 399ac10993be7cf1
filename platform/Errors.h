// The program's error type and the application's standard exception box.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// An error with a message meant for the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// A text that is not a number where a number was asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The message as the exception box shows it: a full stop is appended when its
// last character sorts after ".".
QString ExceptionBoxText(const QString& message);

// The application's standard exception box: caption "QBOX Kits", stop icon, OK.
void ShowException(const QString& message);

}  // namespace platform
