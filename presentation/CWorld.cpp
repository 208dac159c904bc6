#include "CWorld.h"

#include <QPainter>
#include <utility>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "FieldSize.h"
#include "COffscreenDC.h"
#include "PaintResources.h"

namespace {
constexpr COLORREF FIELD_COLOR = RGB(127, 127, 127);

// At one pixel a unit the population's paint gives every pixel of the
// picture its colour, the field's where no lifeform is, so the picture need
// not start white. At a fractional ratio the field's edge may fall within
// the last device pixels, which are left as the picture starts.
COffscreenDC::Start StartAt(qreal dRatio)
{
    return dRatio == 1.0 ? COffscreenDC::Start::UNFILLED : COffscreenDC::Start::BACKGROUND;
}
} // namespace

CWorld::CWorld(QWidget* parent)
    : QWidget(parent), m_pResources(std::make_unique<PaintResources>()),
      m_pAheadResources(std::make_unique<PaintResources>())
{
    // The paint covers every pixel, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CWorld::~CWorld() = default;

QSize CWorld::sizeHint() const { return QSize(FIELD_WIDTH, FIELD_HEIGHT); }

QSize CWorld::minimumSizeHint() const { return QSize(FIELD_WIDTH, FIELD_HEIGHT); }

void CWorld::paintEvent(QPaintEvent* pEvent)
{
    (void)pEvent; // the whole control is repainted every time
    OnPaint();
}

void CWorld::OnPaint()
{
    QPainter painter(this);
    if (IsLastPictureCurrent(painter)) {
        painter.drawImage(0, 0, m_lastPicture);
        return;
    }
    if (m_bPopulationBusy && !m_bBareField) {
        ShowLastPicture(painter);
        return;
    }
    CRect rcClient{0, 0, width(), height()};
    // The last picture is out of date: its memory takes the new one.
    COffscreenDC dc(&painter, &rcClient, RGB(255, 255, 255), m_pResources.get(),
                    StartAt(painter.device()->devicePixelRatio()), std::exchange(m_lastPicture, QImage()));
    DrawPopulation(m_bBareField ? nullptr : m_pList, m_populationPainter, *m_pResources, dc, rcClient);
    if (dc.IsReady())
        KeepPicture(dc.Finish(), size());
}

// At one pixel a unit, as the picture is drawn without a target to take
// the ratio from; a control on a denser screen draws afresh at its paint.
QImage CWorld::DrawAhead(const QSize& size)
{
    CRect rcClient{0, 0, size.width(), size.height()};
    COffscreenDC dc(nullptr, &rcClient, RGB(255, 255, 255), m_pAheadResources.get(), StartAt(1.0));
    DrawPopulation(m_pList, m_aheadPainter, *m_pAheadResources, dc, rcClient);
    return dc.IsReady() ? dc.Finish() : QImage();
}

void CWorld::ShowDrawnAhead(const QImage& picture, const QSize& size)
{
    if (picture.isNull()) {
        PopulationChanged();
        return;
    }
    KeepPicture(picture, size);
}

// A stopped run (no steps, at the limit, paused) is repainted 20 times a
// second; nothing but a change of the population or of the control's pixels
// needs the lifeforms drawn again. The picture was made at its target's
// pixel ratio, which a move to another screen changes.
bool CWorld::IsLastPictureCurrent(const QPainter& painter) const
{
    return !m_bPictureStale && !m_bBareField && !m_lastPicture.isNull() && m_pictureSize == size() &&
           m_lastPicture.devicePixelRatio() == painter.device()->devicePixelRatio();
}

// The picture of the last whole step the display saw, even where the control
// has changed its size since; the field colour around it.
void CWorld::ShowLastPicture(QPainter& painter) const
{
    painter.fillRect(rect(), QColor(GetRValue(FIELD_COLOR), GetGValue(FIELD_COLOR), GetBValue(FIELD_COLOR)));
    if (!m_lastPicture.isNull())
        painter.drawImage(0, 0, m_lastPicture);
}

void CWorld::KeepPicture(const QImage& picture, const QSize& size)
{
    m_lastPicture = picture; // shared, not copied
    m_pictureSize = size;
    m_bPictureStale = false;
}

void CWorld::DrawPopulation(const CLifeformList* pList, PopulationPainter& painter, PaintResources& resources,
                            COffscreenDC& dc, const CRect& rcClient) const
{
    const PixelBox area{rcClient.left, rcClient.top, rcClient.right, rcClient.bottom};
    painter.Paint(pList, &dc, area, FIELD_COLOR, resources, dc.DirectImage());
}
