// The needle gauge: a half dial whose needle shows a position from 0 to 100.
#pragma once

#include <QWidget>

namespace platform {

class CGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int progress READ Progress WRITE SetProgress)
public:
    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 100;

    explicit CGauge(QWidget* parent = nullptr);

    int Progress() const { return FProgress; }
    // Positions outside the range are kept at its nearer end.
    void SetProgress(int progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FProgress = MinValue;
};

}  // namespace platform
