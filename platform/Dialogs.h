// Message boxes and dialog results. Every box goes through one function, so
// tests can answer boxes without a person (SetMessageBoxHandlerForTesting).
#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace platform {

// Dialog results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

enum class BoxIcon { None, Information, Stop };

struct MessageBoxRequest {
    QWidget* Parent = nullptr;
    QString Caption;
    QString Text;
    BoxIcon Icon = BoxIcon::None;
};

// Shows a modal box with one OK button and returns mrOk when it is closed.
int ShowMessageBox(const MessageBoxRequest& request);

// A box with the given caption and text, no icon (the kits' information texts).
void ShowInformation(QWidget* parent, const QString& caption, const QString& text);

// Shows the dialog modally and returns its result (close box and Escape give mrCancel).
int ShowModal(QDialog* dialog);

// Pressing the button ends the dialog's modal run with `result`.
void SetModalResult(QAbstractButton* button, QDialog* dialog, int result);

// Escape presses the button (whose own modal result then ends the dialog)
// instead of rejecting the dialog.
void SetCancelButton(QDialog* dialog, QAbstractButton* button);

// For tests: every box is passed to the handler instead of being shown; its
// result is the box's result. An empty handler shows boxes again.
void SetMessageBoxHandlerForTesting(std::function<int(const MessageBoxRequest&)> handler);

}  // namespace platform
