#pragma once

#include <QObject>
#include <QRegion>

class QWidget;

/// Records the region of every paint event of a widget while it lives.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget);
    ~PaintedRegion() override;
    QRegion region;
    int events = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
};
