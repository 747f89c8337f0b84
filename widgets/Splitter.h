#pragma once

#include <QWidget>

/// A 6-pixel bar that resizes the control beside it while it is dragged:
/// a vertical bar changes the width of the control on its right, a
/// horizontal one the height of the control below it.
class Splitter : public QWidget {
public:
    Splitter(Qt::Orientation orientation, QWidget* target, QWidget* parent = nullptr);

    int MinSize = 30;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    QWidget* target_;
    bool dragging_ = false;
    QPoint start_;
    int startSize_ = 0;
};
