#pragma once

class DrawGrid;

/// The user brush, the named brushes and the current brush.
class KRBrush {
public:
    KRBrush();
    ~KRBrush();
    KRBrush(const KRBrush&) = delete;
    KRBrush& operator=(const KRBrush&) = delete;

    /// Copies the grid's selection into the current brush.
    void Grab(DrawGrid* grid);
};

extern KRBrush* gBrush;
