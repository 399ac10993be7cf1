// The base of every kit panel: a top-level form until the main window docks
// it. Its caption is the window title, its client size the widget's size, and
// Close hides it without destroying it.
#pragma once

#include <QWidget>

namespace platform {

class KitForm : public QWidget {
    Q_OBJECT
public:
    explicit KitForm(QWidget* owner);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }

    // Hides the form; it stays alive until its owner deletes it.
    void Close();

    // Re-parents the form into host at (0,0) (manual docking).
    void DockInto(QWidget* host);
};

}  // namespace platform
