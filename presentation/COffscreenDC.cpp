#include "COffscreenDC.h"

#include "ColorConversion.h"

COffscreenDC::COffscreenDC(QPainter* pTargetDC, const CRect* pArea, COLORREF crBackground,
                           PaintResources* pResources)
    : CPainterDC(nullptr, crBackground, pResources),
      m_pTargetDC(pTargetDC),
      m_rcArea(pArea != nullptr ? *pArea : CRect{}),
      m_bmpBuffer(MakeBuffer(m_rcArea))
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

QImage COffscreenDC::MakeBuffer(const CRect& rcArea)
{
    if (rcArea.Width() <= 0 || rcArea.Height() <= 0)
        return QImage();
    // QImage reports a failed allocation as a null image rather than throwing.
    return QImage(rcArea.Width(), rcArea.Height(), QImage::Format_RGB32);
}
