#pragma once

#include "platform/Rect.h"

#include <QRect>

/// rect as a QRect, whose right() and bottom() are inclusive.
inline QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }
