/*
 * Runs food plants. Each Step grows a plant by a twentieth of a drawn raise speed, splits off an
 * offspring once energy passes a drawn segmentation level, sets the size to a tenth of the energy,
 * and zeroes the energy of a plant outside the field. Draw paints a disc of radius m_dSize.
 */
#include "CFood.h"

#include "CDC.h"
#include "CLifeformList.h"
#include "FieldSize.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "WrapArithmetic.h"

namespace {
constexpr std::int32_t OFFSPRING_SPREAD = 200;
constexpr double OFFSPRING_CENTRE = 100.0;
constexpr std::int32_t GROWTH_DIVISOR = 20;
constexpr std::int32_t SIZE_DIVISOR = 10;

// The division is integer, so the result is always a whole number, returned as a double.
double ScaledDraw(SimRandom& random, std::int32_t nScale)
{
    return static_cast<double>(random.Next() * nScale / SIM_RANDOM_MAX);
}
} // namespace

CFood::CFood(CLifeformList* pList)
{
    m_pList = pList;
    m_nEnergy = INITIAL_ENERGY;
    m_dSize = 1.0;
    m_nKind = KIND_FOOD;
    m_dX = ScaledDraw(Random(), FIELD_WIDTH);
    m_dY = ScaledDraw(Random(), FIELD_HEIGHT);
}

CFood::CFood(CFood* pParent)
{
    m_pList = pParent->m_pList;
    m_nEnergy = INITIAL_ENERGY;
    m_dSize = 1.0;
    m_nKind = KIND_FOOD;
    // The offset runs from -100 to 99 and is not clamped; an offspring placed outside the field
    // gets energy 0 on its own Step.
    m_dX = ScaledDraw(Random(), OFFSPRING_SPREAD) + pParent->m_dX - OFFSPRING_CENTRE;
    m_dY = ScaledDraw(Random(), OFFSPRING_SPREAD) + pParent->m_dY - OFFSPRING_CENTRE;
}

bool CFood::Step()
{
    m_nAge = WrapAdd(m_nAge, 1);
    // A plant at 0 energy stops growing, so once eaten to nothing or zeroed outside the field it
    // stays at 0.
    if (m_nEnergy > 0)
        m_nEnergy = WrapAdd(m_nEnergy, WrapDiv(m_pParams->GetFoodRaiseSpeed(Random()), GROWTH_DIVISOR));
    // The level is drawn on every step, split or not. On a split the parent halves, for example
    // from 260 to 130.
    if (m_nEnergy > m_pParams->GetSegmentationLevel(Random())) {
        LifeformMemory& memory = m_pList->Memory();
        auto* pOffspring = new (memory) CFood(this);
        pOffspring->SetParams(m_pParams);
        m_pList->Insert(new (memory) LifeformNode{pOffspring, nullptr}, 0);
        m_nEnergy /= 2;
    }
    // This is integer division, so energies 0 to 9 give size 0.
    m_dSize = static_cast<double>(m_nEnergy / SIZE_DIVISOR);
    if (m_dX < 0 || m_dY < 0 || m_dX > FIELD_WIDTH || m_dY > FIELD_HEIGHT)
        m_nEnergy = 0;
    return false;
}

void CFood::Draw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CBrush brush(COLOR);
    pDC->SelectObject(&brush);
    // Floored, not truncated; the correction terms make the box deliberately
    // asymmetric about the position.
    pDC->Ellipse(FloorToInt32(m_dX - m_dSize), FloorToInt32((m_dY - m_dSize) + 0.25),
                 FloorToInt32((m_dX + m_dSize) - 0.5), FloorToInt32((m_dY + m_dSize) - 0.75));
}
