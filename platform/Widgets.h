// Small widgets the forms use beyond Qt's own.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QSlider>

#include "Events.h"

class QPainter;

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

// A track bar whose groove is filled from its maximum's end up to the thumb,
// where a slider fills it from its minimum's end. On a vertical track bar
// with its minimum at the top (Position 0 at the top), the fill rises from the
// bottom with Max - Position.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A panel: a frame with an optional bevel and a caption painted centred
// wherever its children do not cover it. A lowered bevel (a sunken panel
// frame, as the value displays have) is drawn so that all four sides show on
// the window's grey, and the labels it holds keep their text a few pixels off
// the frame.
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

    // The gap between a lowered bevel and the text of a label inside it, on
    // the side the text is aligned to (unless the label sets its own indent).
    static constexpr int TextMargin = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    bool Sunken() const;
    void DrawSunkenFrame(QPainter& painter) const;

    QString FCaption;
    Bevel FBevel = Bevel::None;
};

}  // namespace platform
