#include "Widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace platform {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

Panel::Panel(QWidget* parent) : QFrame(parent) { SetBevel(Bevel::None); }

void Panel::SetCaption(const QString& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    update();
}

void Panel::SetBevel(Bevel bevel) {
    FBevel = bevel;
    if (bevel == Bevel::Lowered) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void Panel::SetBevelLowered(bool lowered) { SetBevel(lowered ? Bevel::Lowered : Bevel::None); }

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (FCaption.isEmpty()) return;
    QRegion free(contentsRect());
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->isVisibleTo(this)) free -= QRegion(w->geometry());
    }
    if (free.isEmpty()) return;
    QPainter painter(this);
    painter.setClipRegion(free);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, FCaption);
}

}  // namespace platform
