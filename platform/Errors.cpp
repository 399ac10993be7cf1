/*
 * Keeps an error's message both as standard exception text and as a QString, and shows messages in
 * a stop box through ShowMessageBox.
 */
#include "Errors.h"

#include "Dialogs.h"

namespace platform {

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

QString ExceptionBoxText(const QString& message) {
    // "Disk full" gains a full stop; "Done!" does not, since "!" sorts before ".".
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowException(const QString& message) {
    MessageBoxRequest request;
    request.Caption = QStringLiteral("QBOX Kits");
    request.Text = ExceptionBoxText(message);
    request.Icon = BoxIcon::Stop;
    ShowMessageBox(request);
}

}  // namespace platform
