#pragma once
#include <QImage>
#include <QPainter>

#include "CPainterDC.h"

// Flicker-free painting: everything drawn on this surface lands in an image
// exactly as large as the painted area, and the destructor copies that image
// to the target in one call. Logical coordinates are the target's: the
// area's top-left corner falls on the image's first pixel, and nothing drawn
// outside the area reaches the target. The image starts filled with the
// target's background colour, which is also the colour of opaque text cells.
// On a target with more device pixels than units (a high-density screen) the
// image has the target's device resolution, so that what is drawn is as
// sharp as the screen allows; at one pixel a unit it is the area's size.
//
// When the image cannot be made (an empty or impossibly large area) the
// drawing calls do nothing and nothing is copied: the paint still ends.
class COffscreenDC : public CPainterDC {
public:
    // What the image holds before anything is drawn: the background colour,
    // or, for a caller that paints every pixel of the area itself, whatever
    // its memory held, which would only be painted over.
    enum class Start { BACKGROUND, UNFILLED };

    // pTargetDC paints the target and outlives this object; *pArea is the
    // area to paint in the target's coordinates. pResources as for CPainterDC.
    // recycled: the picture of an earlier paint that nobody needs any more;
    // when nothing else shares it and it has the size and resolution this
    // paint needs, it becomes the image, so that a paint that repeats at
    // one size allocates nothing (a fresh image of the field's size is new
    // memory that the system clears page by page at its first use).
    // dRatioWithoutTarget: the device pixels a unit of the picture when
    // there is no target to take them from (a picture drawn ahead of its
    // paint, for a screen of that ratio).
    COffscreenDC(QPainter* pTargetDC, const CRect* pArea, COLORREF crBackground = RGB(255, 255, 255),
                 PaintResources* pResources = nullptr, Start start = Start::BACKGROUND, QImage recycled = QImage(),
                 qreal dRatioWithoutTarget = 1.0);
    ~COffscreenDC() override;

    // Ends the drawing, copies the picture to the target as the destructor
    // would, and hands the picture over; drawing calls do nothing from then
    // on. A copy of GetBuffer taken while the drawing goes on is a copy of
    // every pixel, since Qt will not share an image that is being painted on.
    QImage Finish();

    // Whether the off-screen image exists, so that drawing reaches the target.
    bool IsReady() const { return m_memDC.isActive(); }
    // The picture drawn so far, as it will be copied to the target.
    const QImage& GetBuffer() const { return m_bmpBuffer; }
    // The image itself, at its device pixel ratio, for drawing that writes
    // its pixels directly, when it exists; null otherwise. Such writes land
    // in the picture as drawing through this surface would.
    QImage* DirectImage() { return IsReady() ? &m_bmpBuffer : nullptr; }

private:
    static qreal DeviceRatio(const QPainter* pTargetDC, qreal dRatioWithoutTarget);
    static QImage MakeBuffer(const CRect& rcArea, qreal dRatio, QImage recycled);
    // Ends the drawing and copies the picture to the target.
    void End();

    QPainter* m_pTargetDC;
    CRect m_rcArea;
    QImage m_bmpBuffer;
    QPainter m_memDC;
};
