// Small widgets the forms use beyond Qt's own.
#pragma once

#include <QFrame>
#include <QLabel>

#include "Events.h"

namespace platform {

// A label that reports clicks (web links).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

template <class R>
void OnLabelClick(LinkLabel* sender, R* receiver, Handler<R> handler) {
    QObject::connect(sender, &LinkLabel::clicked, receiver,
                     [f = detail::Bind(receiver, handler, sender)] { RunGuarded(f); });
}

// A panel: a frame with an optional bevel and a caption painted centred
// wherever its children do not cover it.
class Panel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool bevelLowered READ BevelLowered WRITE SetBevelLowered)
public:
    enum class Bevel { None, Lowered };

    explicit Panel(QWidget* parent = nullptr);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    Bevel GetBevel() const { return FBevel; }
    void SetBevel(Bevel bevel);
    // The same as a property, for form files.
    bool BevelLowered() const { return FBevel == Bevel::Lowered; }
    void SetBevelLowered(bool lowered);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCaption;
    Bevel FBevel = Bevel::None;
};

}  // namespace platform
