/*
 * Drawing goes into an off-screen picture that paint events copy to the widget, so it outlasts
 * each repaint.
 */
#include "widgets/ImageControl.h"

#include <QPainter>

ImageControl::ImageControl(int width, int height, QWidget* parent)
    : QWidget(parent), picture_(width, height, QImage::Format_RGB32)
{
    picture_.fill(Qt::white);
    setFixedSize(width, height);
}

void ImageControl::Paint(const std::function<void(Canvas&)>& draw)
{
    {
        QPainter painter(&picture_);
        canvas_.Bind(&painter);
        draw(canvas_);
        canvas_.Unbind();
    }
    // The block above has already ended the painter on the picture.
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}
