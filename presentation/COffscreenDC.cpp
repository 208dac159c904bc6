#include "COffscreenDC.h"

#include <QtMath>

#include "ColorConversion.h"

COffscreenDC::COffscreenDC(QPainter* pTargetDC, const CRect* pArea, COLORREF crBackground, PaintResources* pResources)
    : CPainterDC(nullptr, crBackground, pResources), m_pTargetDC(pTargetDC),
      m_rcArea(pArea != nullptr ? *pArea : CRect{}), m_bmpBuffer(MakeBuffer(m_rcArea, DeviceRatio(pTargetDC)))
{
    if (m_bmpBuffer.isNull())
        return;
    m_bmpBuffer.fill(ToQColor(crBackground));
    if (!m_memDC.begin(&m_bmpBuffer))
        return;
    m_memDC.translate(-m_rcArea.left, -m_rcArea.top);
    AttachPainter(&m_memDC);
}

COffscreenDC::~COffscreenDC()
{
    if (!m_memDC.isActive())
        return;
    DetachPainter();
    m_memDC.end();
    if (m_pTargetDC != nullptr && m_pTargetDC->isActive())
        m_pTargetDC->drawImage(m_rcArea.left, m_rcArea.top, m_bmpBuffer);
}

// Device pixels per unit of the target: above 1 on a high-density screen,
// where the picture is made at the screen's own resolution.
qreal COffscreenDC::DeviceRatio(const QPainter* pTargetDC)
{
    if (pTargetDC == nullptr || pTargetDC->device() == nullptr)
        return 1.0;
    return pTargetDC->device()->devicePixelRatio();
}

QImage COffscreenDC::MakeBuffer(const CRect& rcArea, qreal dRatio)
{
    if (rcArea.Width() <= 0 || rcArea.Height() <= 0)
        return QImage();
    // QImage reports a failed allocation as a null image rather than throwing.
    QImage buffer(qCeil(rcArea.Width() * dRatio), qCeil(rcArea.Height() * dRatio), QImage::Format_RGB32);
    // Painting on it then counts in units, and it is copied back at the area's size.
    buffer.setDevicePixelRatio(dRatio);
    return buffer;
}
