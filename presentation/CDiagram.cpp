/*
 * A Qt widget that plots animal and food counts over time, one pixel column per sample to the
 * right of the vertical axis. Each paint takes one sample, from the count source when set or else
 * from the attached list. The sample goes into three parallel vectors capped at MAX_SAMPLES. The
 * vertical scale used for a paint is the one computed during the previous paint, so a grown
 * population fits the plot one repaint later. SetHistory refills the vectors from saved counts,
 * and a left click reports the step stored for the clicked column.
 */
#include "CDiagram.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "CLifeform.h"
#include "CLifeformList.h"
#include "COffscreenDC.h"
#include "PopulationCount.h"
#include "PaintResources.h"

namespace {
constexpr int AXIS_X = 10;
constexpr int AXIS_Y = 200;
constexpr int TIME_AXIS_END = 640;
// Counts per pixel step of the scale: a count of 200 needs scale 2.
constexpr std::int32_t COUNTS_PER_SCALE = 200;
constexpr COLORREF ANIMAL_COLOR = RGB(0, 0, 0);
constexpr COLORREF FOOD_COLOR = RGB(0, 191, 0);
} // namespace

CDiagram::CDiagram(QWidget* parent) : QWidget(parent), m_pResources(std::make_unique<PaintResources>())
{
    // Tells Qt that the widget paints all of its pixels, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDiagram::~CDiagram() = default;

void CDiagram::ResetHistory()
{
    // Swapping with an empty vector also releases the capacity, which clear() would keep.
    std::vector<std::int32_t>().swap(m_aAnimalCounts);
    std::vector<std::int32_t>().swap(m_aFoodCounts);
    std::vector<std::int64_t>().swap(m_aSteps);
}

QSize CDiagram::sizeHint() const { return QSize(MIN_WIDTH, MIN_HEIGHT); }

QSize CDiagram::minimumSizeHint() const { return QSize(MIN_WIDTH, MIN_HEIGHT); }

void CDiagram::paintEvent(QPaintEvent* pEvent)
{
    (void)pEvent; // the whole control is repainted, and sampled, every time
    OnPaint();
}

void CDiagram::OnPaint()
{
    QPainter painter(this);
    CRect rcClient{0, 0, width(), height()};
    COffscreenDC dc(&painter, &rcClient, RGB(255, 255, 255), m_pResources.get());
    // With no list attached, no sample is taken, so the history does not grow while nothing is
    // watched.
    if (m_pList == nullptr)
        return;
    // Sampling follows repaints, not steps: two repaints between steps store two samples of the
    // same step.
    TakeSample();
    DrawAxes(&dc);
    PlotSeries(&dc);
}

void CDiagram::SetHistory(const std::vector<PopulationCount>& counts)
{
    ResetHistory();
    // Keeps only the last MAX_SAMPLES - 1 counts, leaving room for the sample the next paint adds.
    // Count i is stored with step i, so a history index is taken as its step number.
    const std::size_t nFirst = counts.size() > MAX_SAMPLES - 1 ? counts.size() - (MAX_SAMPLES - 1) : 0;
    for (std::size_t i = nFirst; i < counts.size(); ++i) {
        m_aAnimalCounts.push_back(static_cast<std::int32_t>(counts[i].animals));
        m_aFoodCounts.push_back(static_cast<std::int32_t>(counts[i].food));
        m_aSteps.push_back(static_cast<std::int64_t>(i));
    }
}

void CDiagram::TakeSample()
{
    const PopulationCount count = m_countSource ? m_countSource() : PopulationCount::Of(*m_pList);
    // Once the buffer is full, the oldest sample is dropped from the front. This shifts every
    // element, so each such paint costs time linear in the sample count.
    if (m_aAnimalCounts.size() >= MAX_SAMPLES) {
        m_aAnimalCounts.erase(m_aAnimalCounts.begin());
        m_aFoodCounts.erase(m_aFoodCounts.begin());
        m_aSteps.erase(m_aSteps.begin());
    }
    m_aAnimalCounts.push_back(static_cast<std::int32_t>(count.animals));
    m_aFoodCounts.push_back(static_cast<std::int32_t>(count.food));
    // -1 marks a sample whose step is unknown; StepAt reports no step for it.
    m_aSteps.push_back(m_stepSource ? m_stepSource().value_or(-1) : -1);
}

std::optional<std::int64_t> CDiagram::StepAt(int x) const
{
    // A column's offset from the axis is its sample index: a click at x = 15 names sample 5.
    const int i = x - AXIS_X;
    if (i < 0 || static_cast<std::size_t>(i) >= m_aSteps.size() || m_aSteps[static_cast<std::size_t>(i)] < 0)
        return std::nullopt;
    return m_aSteps[static_cast<std::size_t>(i)];
}

// Each sample is one column, so a click names the moment plotted there.
void CDiagram::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    if (const std::optional<std::int64_t> step = StepAt(pEvent->position().toPoint().x()))
        emit StepClicked(*step);
}

void CDiagram::DrawAxes(CDC* pDC) const
{
    CRect rcLabel{15, 2, 150, 20};
    pDC->DrawText("Population size", &rcLabel, DT_MODIFYSTRING);
    CRect rcTime{603, 201, 640, 220};
    pDC->DrawText("Time", &rcTime, DT_MODIFYSTRING);
    pDC->MoveTo(AXIS_X, 0);
    pDC->LineTo(AXIS_X, AXIS_Y);
    pDC->LineTo(TIME_AXIS_END, AXIS_Y);
}

void CDiagram::PlotSeries(CDC* pDC)
{
    // A local copy, because m_nScale is rebuilt during the loop for the next paint.
    const std::int32_t nScale = m_nScale;
    m_nScale = 1;
    for (std::size_t i = 0; i < m_aAnimalCounts.size(); ++i) {
        const int x = AXIS_X + static_cast<int>(i);
        const std::int32_t nAnimals = m_aAnimalCounts[i];
        const std::int32_t nFood = m_aFoodCounts[i];
        // Food second, so that it covers the animals where the series meet.
        pDC->SetPixelV(x, AXIS_Y - nAnimals / nScale, ANIMAL_COLOR);
        pDC->SetPixelV(x, AXIS_Y - nFood / nScale, FOOD_COLOR);
        // Rebuilds the scale from the largest count seen: 450 / 200 + 1 = 3. Each of these paints
        // then keeps the series within 200 pixels of the axis.
        if (nAnimals / COUNTS_PER_SCALE + 1 > m_nScale)
            m_nScale = nAnimals / COUNTS_PER_SCALE + 1;
        if (nFood / COUNTS_PER_SCALE + 1 > m_nScale)
            m_nScale = nFood / COUNTS_PER_SCALE + 1;
    }
    // The legend shows the latest sample, so it is drawn only when there is one.
    if (!m_aAnimalCounts.empty())
        DrawLegend(pDC);
}

void CDiagram::DrawLegend(CDC* pDC) const
{
    // snprintf truncates to the buffer, so even long numbers cannot overrun these 64 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "Animals: %d\nFood: %d", static_cast<int>(m_aAnimalCounts.back()),
                  static_cast<int>(m_aFoodCounts.back()));
    CRect rcLegend{15, 17, 200, 50};
    pDC->DrawText(text, &rcLegend, DT_MODIFYSTRING);
}
