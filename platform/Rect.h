#pragma once

/// A rectangle in the classic desktop convention: right and bottom are
/// exclusive, so a rectangle from (0, 0) to (8, 8) covers 8 x 8 pixels.
/// Convert to QRect (whose right() is inclusive) only with ToQRect
/// (platform/QtRect.h).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Inset(int dl, int dt, int dr, int db) const { return {left + dl, top + dt, right - dr, bottom - db}; }
    bool operator==(const Rect&) const = default;
};

/// A rectangle of grid cells with inclusive bounds, as grids report their
/// selection: Left..Right columns and Top..Bottom rows.
struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    bool operator==(const GridRect&) const = default;
};

/// The flags a grid passes with each cell it asks to be drawn.
struct GridDrawState {
    bool selected = false;
    bool focused = false;
    bool fixed = false;
};
