/*
 * Shows message boxes and runs dialogs modally, giving results as the mr constants.
 * ShowInformation fills in a request and hands it to ShowMessageBox, which asks the test handler
 * first and builds a real box only when none is set. SetModalResult and SetCancelButton wire a
 * dialog up for ShowModal: Escape becomes a click, the click ends the dialog with its result, and
 * ShowModal passes that on.
 */
#include "Dialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

std::function<int(const MessageBoxRequest&)>& TestHandler() {
    static std::function<int(const MessageBoxRequest&)> handler;
    return handler;
}

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Stop: return QMessageBox::Critical;
        case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Turns Escape on a dialog into a press of its cancel button.
class CancelButtonFilter : public QObject {
public:
    // The dialog owns the filter, so the two are destroyed together.
    CancelButtonFilter(QDialog* dialog, QAbstractButton* button) : QObject(dialog), FButton(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A missing, disabled or hidden button lets Escape through to the dialog, which then
            // rejects itself. After a click the event stops here, so the dialog does not reject as
            // well.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && FButton &&
                FButton->isEnabled() && FButton->isVisible()) {
                FButton->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> FButton;
};

}  // namespace

int ShowMessageBox(const MessageBoxRequest& request) {
    if (TestHandler()) return TestHandler()(request);
    QMessageBox box(ToQtIcon(request.Icon), request.Caption, request.Text, QMessageBox::Ok,
                    request.Parent);
    box.exec();
    return mrOk;
}

void ShowInformation(QWidget* parent, const QString& caption, const QString& text) {
    MessageBoxRequest request;
    request.Parent = parent;
    request.Caption = caption;
    request.Text = text;
    ShowMessageBox(request);
}

int ShowModal(QDialog* dialog) {
    // Rejected is 0, the same as mrNone, so it has to be mapped; mrOk passes through as 1.
    const int result = dialog->exec();
    // QDialog::reject() (close box, Escape without a cancel button) ends with 0.
    return result == QDialog::Rejected ? mrCancel : result;
}

void SetModalResult(QAbstractButton* button, QDialog* dialog, int result) {
    // With the dialog as context object the connection ends when the dialog is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, result] { dialog->done(result); });
}

void SetCancelButton(QDialog* dialog, QAbstractButton* button) {
    dialog->installEventFilter(new CancelButtonFilter(dialog, button));
}

void SetMessageBoxHandlerForTesting(std::function<int(const MessageBoxRequest&)> handler) {
    TestHandler() = std::move(handler);
}

}  // namespace platform
