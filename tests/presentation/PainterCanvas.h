#pragma once
#include <QImage>
#include <QPainter>

#include "CPainterDC.h"
#include "ImageProbe.h"

// A CPainterDC drawing straight into an image of a given colour.
struct PainterCanvas {
    QImage image;
    QPainter painter;
    CPainterDC dc;

    PainterCanvas(int nWidth, int nHeight, COLORREF crFill = RGB(255, 255, 255))
        : image(ImageProbe::Blank(nWidth, nHeight, crFill)), painter(&image), dc(&painter)
    {
    }

    // Ends the drawing and hands over the picture.
    const QImage& Finish()
    {
        if (painter.isActive())
            painter.end();
        return image;
    }
};
