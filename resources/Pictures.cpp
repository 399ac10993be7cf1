#include "Pictures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>
#include <array>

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

const QPixmap& SpinFrame(int index, qreal ratio) {
    // Kept until the process ends: never destroyed after the application.
    static const auto* frames = [ratio] {
        auto* made = new std::array<QPixmap, SpinFrameCount>;
        for (int i = 0; i < SpinFrameCount; ++i) (*made)[static_cast<std::size_t>(i)] = Picture(SpinFrames[i], 11, 3, ratio);
        return made;
    }();
    return (*frames)[static_cast<std::size_t>(index)];
}

}  // namespace pictures
