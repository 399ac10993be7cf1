/*
 * Draws a half dial with a needle from the stored position. SetProgress changes that position and
 * requests a repaint; paintEvent derives all its geometry from the current widget size, so
 * resizing needs no extra state.
 */
#include "Gauge.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace platform {

CGauge::CGauge(QWidget* parent) : QWidget(parent) {}

void CGauge::SetProgress(int progress) {
    progress = std::clamp(progress, MinValue, MaxValue);
    // Compared after clamping, so 150 on a gauge already at 100 causes no repaint.
    if (progress == FProgress) return;
    FProgress = progress;
    update();
}

void CGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    // The dial: a half ellipse standing on the bottom edge.
    const QPointF centre(area.center().x(), area.bottom());
    const qreal rx = area.width() / 2.0;
    const qreal ry = area.height();
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // Qt counts arc angles in sixteenths of a degree. The rectangle is twice the dial's height, so
    // its upper half fills the area.
    painter.drawArc(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), 0, 180 * 16);

    // The needle: 0 points left, 100 right.
    const qreal angle = M_PI * (1.0 - qreal(FProgress - MinValue) / (MaxValue - MinValue));
    // Screen y grows downwards, hence the minus: position 50 gives a quarter turn and a needle
    // pointing straight up.
    const QPointF tip(centre.x() + rx * 0.9 * qCos(angle), centre.y() - ry * 0.9 * qSin(angle));
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
    painter.drawLine(centre, tip);
}

}  // namespace platform
