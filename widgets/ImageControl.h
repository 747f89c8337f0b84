#pragma once

#include "platform/Canvas.h"

#include <QImage>
#include <QWidget>
#include <functional>

/// A control showing a picture of its own size that the program draws on
/// through a canvas whose pen and brush persist between drawings.
class ImageControl : public QWidget {
public:
    ImageControl(int width, int height, QWidget* parent = nullptr);

    int PictureWidth() const { return picture_.width(); }
    int PictureHeight() const { return picture_.height(); }
    const QImage& Picture() const { return picture_; }
    /// Runs draw with the picture's canvas, then shows the result.
    void Paint(const std::function<void(Canvas&)>& draw);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    Canvas canvas_;
};
