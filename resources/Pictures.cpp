#include "Pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace pictures {

QPixmap Picture(const char* path, int width, int height, qreal ratio) {
    if (path == nullptr || width <= 0 || height <= 0 || !(ratio > 0.0)) {
        return {};
    }
    const QString name = QString::fromUtf8(path);
    // QSvgRenderer warns on a missing file; a missing picture is a plain null result here.
    if (!QFile::exists(name)) {
        return {};
    }
    QSvgRenderer renderer(name);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    }
    image.setDevicePixelRatio(ratio);
    // Keep the alpha channel even where the picture covers every pixel.
    return QPixmap::fromImage(image, Qt::NoOpaqueDetection);
}

}  // namespace pictures
