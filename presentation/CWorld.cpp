#include "CWorld.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "FieldSize.h"
#include "COffscreenDC.h"
#include "PaintResources.h"

namespace {
constexpr COLORREF FIELD_COLOR = RGB(127, 127, 127);

// The population's paint gives every pixel of the area its colour, the
// field's where no lifeform is, so the picture need not start white; but
// at a ratio where the area's edge falls within a device pixel, the last
// pixels lie beyond the field, and are left as the picture starts.
COffscreenDC::Start StartAt(const QSize& size, qreal dRatio)
{
    const auto isWhole = [](qreal d) { return d == std::floor(d); };
    return isWhole(size.width() * dRatio) && isWhole(size.height() * dRatio) ? COffscreenDC::Start::UNFILLED
                                                                             : COffscreenDC::Start::BACKGROUND;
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
                    StartAt(size(), painter.device()->devicePixelRatio()), std::exchange(m_lastPicture, QImage()));
    DrawPopulation(m_bBareField ? nullptr : m_pList, m_populationPainter, *m_pResources, dc, rcClient);
    if (dc.IsReady())
        KeepPicture(dc.Finish(), size());
}

QImage CWorld::DrawAhead(const QSize& size, qreal dRatio)
{
    CRect rcClient{0, 0, size.width(), size.height()};
    COffscreenDC dc(nullptr, &rcClient, RGB(255, 255, 255), m_pAheadResources.get(), StartAt(size, dRatio), QImage(),
                    dRatio);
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
