/*
 * A bar that resizes its target as it is dragged. A left press records the global mouse position
 * and the target's size, and each move works from those two, so clamped steps do not add up to
 * drift. Releasing any button ends the drag.
 */
#include "widgets/Splitter.h"

#include "widgets/Controls.h"

#include <QMouseEvent>
#include <algorithm>

Splitter::Splitter(Qt::Orientation orientation, QWidget* target, QWidget* parent)
    : QWidget(parent), orientation_(orientation), target_(target)
{
    if (orientation == Qt::Vertical) {
        setFixedWidth(6);
        setCursor(Qt::SplitHCursor);
    } else {
        setFixedHeight(6);
        setCursor(Qt::SplitVCursor);
    }
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    start_ = event->globalPosition().toPoint();
    startSize_ = orientation_ == Qt::Vertical ? Width(target_) : Height(target_);
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint delta = event->globalPosition().toPoint() - start_;
    const QWidget* area = parentWidget();
    if (orientation_ == Qt::Vertical) {
        const int limit = area ? area->width() - MinSize : startSize_ - delta.x();
        // Moving left enlarges the target: from 200, a drag of 30 left asks for 230. The inner max
        // keeps the upper bound from falling below MinSize, as std::clamp requires.
        SetWidth(target_, std::clamp(startSize_ - delta.x(), MinSize, std::max(MinSize, limit)));
    } else {
        const int limit = area ? area->height() - MinSize : startSize_ - delta.y();
        SetHeight(target_, std::clamp(startSize_ - delta.y(), MinSize, std::max(MinSize, limit)));
    }
}

void Splitter::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
