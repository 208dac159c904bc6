#pragma once
#include <QImage>
#include <QPainter>

#include "CPainterDC.h"
#include "ImageProbe.h"

// A CPainterDC drawing straight into an image of a given colour, of
// nWidth x nHeight units at dRatio device pixels a unit.
struct PainterCanvas {
    QImage image;
    QPainter painter;
    CPainterDC dc;

    PainterCanvas(int nWidth, int nHeight, COLORREF crFill = RGB(255, 255, 255), qreal dRatio = 1.0,
                  PaintResources* pResources = nullptr)
        : image(ImageProbe::Blank(nWidth, nHeight, crFill, dRatio)), painter(&image),
          dc(&painter, RGB(255, 255, 255), pResources)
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
