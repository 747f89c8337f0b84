/*
 * Adds up what a widget repaints by filtering its events; the widget must outlive the object,
 * whose destructor still uses it.
 */
#include "support/PaintedRegion.h"

#include <QPaintEvent>
#include <QWidget>

PaintedRegion::PaintedRegion(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

PaintedRegion::~PaintedRegion() { widget_->removeEventFilter(this); }

bool PaintedRegion::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        region += static_cast<QPaintEvent*>(event)->region();
        ++events;
    }
    // False passes the event on, so the widget still paints.
    return false;
}
