#pragma once

/// The user brush, the named brushes and the current brush.
class KRBrush {
public:
    KRBrush();
    ~KRBrush();
    KRBrush(const KRBrush&) = delete;
    KRBrush& operator=(const KRBrush&) = delete;
};

extern KRBrush* gBrush;
