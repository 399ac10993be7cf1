#include "Widgets.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace platform {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The release may come outside the label after a press inside it, so the position is checked
    // too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TrackBar::TrackBar(QWidget* parent) : QSlider(parent) {}

void TrackBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style fills the groove from the minimum's end to the thumb. Drawn
    // for the mirrored position seen from the other end, the thumb stands
    // where it is and the fill lies on its other side.
    QStyleOptionSlider groove = option;
    groove.subControls = QStyle::SC_SliderGroove;
    groove.upsideDown = !option.upsideDown;
    groove.sliderPosition = option.minimum + option.maximum - option.sliderPosition;
    groove.sliderValue = option.minimum + option.maximum - option.sliderValue;
    painter.drawComplexControl(QStyle::CC_Slider, groove);
    option.subControls = QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);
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

bool Panel::Sunken() const { return frameShape() == QFrame::Panel && frameShadow() == QFrame::Sunken; }

void Panel::DrawSunkenFrame(QPainter& painter) const {
    // Dark above and left, a lighter grey below and right: still sunken, and
    // unlike the style's white lower edges visible on the window's grey.
    const QColor upper = palette().color(QPalette::Dark);
    const QColor lower = palette().color(QPalette::Mid);
    const QRect r = rect();
    for (int i = 0; i < lineWidth(); ++i) {
        // Each pass moves one pixel inwards. The strips do not overlap: the top-right and
        // bottom-left corners take the upper colour, the bottom-right corner the lower one.
        const QRect e = r.adjusted(i, i, -i, -i);
        painter.fillRect(QRect(e.left(), e.top(), e.width(), 1), upper);
        painter.fillRect(QRect(e.left(), e.top() + 1, 1, e.height() - 1), upper);
        painter.fillRect(QRect(e.left() + 1, e.bottom(), e.width() - 1, 1), lower);
        painter.fillRect(QRect(e.right(), e.top() + 1, 1, e.height() - 2), lower);
    }
}

void Panel::childEvent(QChildEvent* event) {
    QFrame::childEvent(event);
    // A label is fully built only when it is polished.
    if (event->type() != QEvent::ChildPolished || !Sunken()) return;
    // A negative indent is QLabel's "not set" value, so an explicit indent, even 0, is kept.
    if (auto* label = qobject_cast<QLabel*>(event->child()); label && label->indent() < 0)
        label->setIndent(TextMargin);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Sunken())
        DrawSunkenFrame(painter);
    else
        drawFrame(&painter);
    if (FCaption.isEmpty()) return;
    QRegion free(contentsRect());
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A child that is a window has its geometry in screen coordinates, and a hidden child
        // covers nothing, so neither is cut from the caption's region.
        if (w && !w->isWindow() && w->isVisibleTo(this)) free -= QRegion(w->geometry());
    }
    if (free.isEmpty()) return;
    painter.setClipRegion(free);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, FCaption);
}

}  // namespace platform
