#include "COffscreenDC.h"

#include <QtMath>
#include <utility>

#include "ColorConversion.h"

COffscreenDC::COffscreenDC(QPainter* pTargetDC, const CRect* pArea, COLORREF crBackground, PaintResources* pResources,
                           Start start, QImage recycled, qreal dRatioWithoutTarget)
    : CPainterDC(nullptr, crBackground, pResources), m_pTargetDC(pTargetDC),
      m_rcArea(pArea != nullptr ? *pArea : CRect{}),
      m_bmpBuffer(MakeBuffer(m_rcArea, DeviceRatio(pTargetDC, dRatioWithoutTarget), std::move(recycled)))
{
    if (m_bmpBuffer.isNull())
        return;
    if (start == Start::BACKGROUND)
        m_bmpBuffer.fill(ToQColor(crBackground));
    if (!m_memDC.begin(&m_bmpBuffer))
        return;
    m_memDC.translate(-m_rcArea.left, -m_rcArea.top);
    AttachPainter(&m_memDC);
}

COffscreenDC::~COffscreenDC() { End(); }

QImage COffscreenDC::Finish()
{
    End();
    return std::exchange(m_bmpBuffer, QImage());
}

void COffscreenDC::End()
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
qreal COffscreenDC::DeviceRatio(const QPainter* pTargetDC, qreal dRatioWithoutTarget)
{
    if (pTargetDC == nullptr || pTargetDC->device() == nullptr)
        return dRatioWithoutTarget;
    return pTargetDC->device()->devicePixelRatio();
}

QImage COffscreenDC::MakeBuffer(const CRect& rcArea, qreal dRatio, QImage recycled)
{
    if (rcArea.Width() <= 0 || rcArea.Height() <= 0)
        return QImage();
    const QSize size(qCeil(rcArea.Width() * dRatio), qCeil(rcArea.Height() * dRatio));
    if (recycled.isDetached() && recycled.size() == size && recycled.format() == QImage::Format_RGB32 &&
        recycled.devicePixelRatio() == dRatio)
        return recycled;
    // QImage reports a failed allocation as a null image rather than throwing.
    QImage buffer(size, QImage::Format_RGB32);
    // Painting on it then counts in units, and it is copied back at the area's size.
    buffer.setDevicePixelRatio(dRatio);
    return buffer;
}
