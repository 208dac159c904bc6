/*
 * Runs an animal's turn. Step moves it by what MoveFor computes and clamps it into the field.
 * Perceive keeps the nearest food plant and the nearest animal among those passed in, and Act then
 * eats, steers or mates using those two and clears them, so every Perceive of a turn has to come
 * before its Act. All draws come from the list's shared SimRandom, so how many draws each method
 * makes, and in what order, shapes the whole run. Newborns and their nodes come from the list's
 * memory pool and are inserted at position 0.
 */
#include "CAnimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CDC.h"
#include "CLifeformList.h"
#include "FieldSize.h"
#include "SimParameters.h"
#include "SimRandom.h"
#include "WrapArithmetic.h"

namespace {
constexpr double CLAMP_X = 639.0;
constexpr double CLAMP_Y = 479.0;
constexpr std::int32_t YOUTH_AGE = 200;
constexpr double YOUTH_GROWTH = 0.1;
constexpr double HEADING_SCALE = 2 * SIM_PI / SIM_RANDOM_MAX;
constexpr double UNIT_SCALE = 1.0 / SIM_RANDOM_MAX;
constexpr double REAR_CORNER_1 = 3.7415927;
constexpr double REAR_CORNER_SPREAD = 0.6;
constexpr std::int32_t COLOR_CAP = 255;
constexpr int ENERGY_FONT_TENTHS = 80;

// The product is formed before the integer division, so the result truncates: with nScale 100, a
// draw at a quarter of SIM_RANDOM_MAX gives 25.
std::int32_t ScaledDraw(SimRandom& random, std::int32_t nScale) { return random.Next() * nScale / SIM_RANDOM_MAX; }

// A nonzero draw on a scale of 2 gives KIND_SEX_A, so roughly the upper half of the draws make sex
// A.
std::int32_t DrawSex(SimRandom& random) { return ScaledDraw(random, 2) != 0 ? KIND_SEX_A : KIND_SEX_B; }

double DrawHeading(SimRandom& random) { return random.Next() * HEADING_SCALE; }

// One triangle vertex lies dSize away from the centre in direction dAngle, truncated to whole
// pixels.
CPoint Corner(double dAngle, double dSize, double dX, double dY)
{
    return {TruncToInt32(std::cos(dAngle) * dSize + dX), TruncToInt32(std::sin(dAngle) * dSize + dY)};
}
} // namespace

CAnimal::CAnimal(CLifeformList* pList)
{
    m_pList = pList;
    SimRandom& random = Random();
    // Energy runs from 500 to about 1000.
    m_nEnergy = ScaledDraw(random, 500) + 500;
    m_dSize = 1.0;
    m_nKind = DrawSex(random);
    m_dX = static_cast<double>(ScaledDraw(random, FIELD_WIDTH));
    m_dY = static_cast<double>(ScaledDraw(random, FIELD_HEIGHT));
    m_dHeading = DrawHeading(random);
}

// Reproduce has already halved the parent before this runs, so the newborn gets a quarter of the
// parent's energy before mating. Its parameters are not copied here; the caller sets them.
CAnimal::CAnimal(CAnimal* pParent)
{
    m_pList = pParent->m_pList;
    m_nEnergy = pParent->GetEnergy() / 2;
    m_dSize = 1.0;
    SimRandom& random = Random();
    m_nKind = DrawSex(random);
    m_dHeading = DrawHeading(random);
    // The offset runs from -50 to 49 and is not clamped; the first Step's KeepInsideField pulls
    // the newborn back in.
    m_dX = static_cast<double>(ScaledDraw(random, 100)) + pParent->m_dX - 50.0;
    m_dY = static_cast<double>(ScaledDraw(random, 100)) + pParent->m_dY - 50.0;
}

CAnimal::Move CAnimal::MoveFor(std::int32_t nDraw) const
{
    // Only this copy changes, so the method stays const and Step can apply the copy whole.
    Move move{m_nEnergy, m_dSize, m_dHeading, m_dSpeed, m_dX, m_dY};
    // The age as the step raises it before anything else.
    if (WrapAdd(m_nAge, 1) < YOUTH_AGE && move.nEnergy > 0) {
        move.dSize += YOUTH_GROWTH;
        move.nEnergy -= 1;
    }
    // The turn scales with the previous step's speed.
    move.dHeading += ((nDraw * UNIT_SCALE - 0.5) * m_dSpeed) * 0.1;
    // Moving never takes energy below 1, so only the youth growth can bring it to 0.
    if (move.nEnergy > 1)
        move.nEnergy -= 1;
    // Speed follows energy: 500 gives 11 units a step, and 0 gives 1.
    move.dSpeed = move.nEnergy * 0.02 + 1.0;
    move.dX += std::cos(move.dHeading) * move.dSpeed;
    move.dY += std::sin(move.dHeading) * move.dSpeed;
    return move;
}

bool CAnimal::Step()
{
    // This takes exactly one draw; KeepInsideField takes a second one only when it clamps.
    const Move move = MoveFor(Random().Next());
    m_nAge = WrapAdd(m_nAge, 1);
    m_nEnergy = move.nEnergy;
    m_dSize = move.dSize;
    m_dHeading = move.dHeading;
    m_dSpeed = move.dSpeed;
    m_dX = move.dX;
    m_dY = move.dY;
    KeepInsideField();
    return false;
}

void CAnimal::KeepInsideField()
{
    if (0 <= m_dX && m_dX < FIELD_WIDTH && 0 <= m_dY && m_dY < FIELD_HEIGHT)
        return;
    // The negated comparisons also catch NaN, which ends up at 0.
    if (!(m_dX > 0))
        m_dX = 0;
    if (!(m_dX < CLAMP_X))
        m_dX = CLAMP_X;
    if (!(m_dY > 0))
        m_dY = 0;
    if (!(m_dY < CLAMP_Y))
        m_dY = CLAMP_Y;
    // Not reflected: the animal keeps its heading plus a random turn.
    m_dHeading += Random().Next() * HEADING_SCALE - SIM_PI;
}

void CAnimal::Perceive(CLifeform* pOther)
{
    // Null and the animal itself are ignored, so the caller can pass every lifeform in the list.
    if (pOther == nullptr || pOther == this)
        return;
    CLifeform*& pNearest = pOther->IsKind(KIND_FOOD) ? m_pNearestFood : m_pNearestAnimal;
    // On equal distances the one perceived first, nearer the head, stays.
    if (pNearest == nullptr || pOther->DistanceTo(m_dX, m_dY) < pNearest->DistanceTo(m_dX, m_dY))
        pNearest = pOther;
}

bool CAnimal::Act()
{
    // Food comes first because eating changes the energy that the mating test then reads.
    if (m_pNearestFood != nullptr)
        ActOnFood();
    if (m_pNearestAnimal != nullptr)
        ActOnPartner();
    // Never hold a lifeform across turns: the step deletes the dead between them.
    m_pNearestFood = nullptr;
    m_pNearestAnimal = nullptr;
    return true;
}

void CAnimal::ActOnFood()
{
    const std::int32_t nDist = m_pNearestFood->DistanceTo(m_dX, m_dY);
    // The hungry level takes a draw, and && short-circuits, so when the plant is out of contact
    // this first level is never read.
    if (nDist < CONTACT_DISTANCE && m_nEnergy < m_pParams->GetHungryLevel(Random())) {
        m_nEnergy = WrapAdd(m_nEnergy, m_pNearestFood->BeEaten(BITE));
        return;
    }
    // The level is read again, so with noise a second draw follows a failed eating test.
    if (nDist < m_nRange && m_nEnergy < m_pParams->GetHungryLevel(Random()))
        m_dHeading = m_pNearestFood->DirectionFrom(m_dX, m_dY);
}

void CAnimal::ActOnPartner()
{
    const std::int32_t nDist = m_pNearestAnimal->DistanceTo(m_dX, m_dY);
    // The sex test comes before any level is read, so a same-sex neighbour costs no draw.
    const bool bOtherSex = IsOtherSex(m_pNearestAnimal);
    if (bOtherSex && nDist < CONTACT_DISTANCE && m_nEnergy > m_pParams->GetReproductionLevel(Random())) {
        // Mating ends the action, whether or not Reproduce found enough energy.
        Reproduce(m_pNearestAnimal);
        return;
    }
    if (nDist < m_nRange && bOtherSex && m_nEnergy > m_pParams->GetReproductionLevel(Random()))
        m_dHeading = m_pNearestAnimal->DirectionFrom(m_dX, m_dY);
}

bool CAnimal::IsOtherSex(const CLifeform* pOther) const
{
    return (m_nKind == KIND_SEX_A && pOther->IsKind(KIND_SEX_B)) ||
           (m_nKind == KIND_SEX_B && pOther->IsKind(KIND_SEX_A));
}

void CAnimal::Reproduce(CLifeform* pPartner)
{
    // If either partner is below 100 energy, nothing changes.
    if (m_nEnergy < MIN_REPRODUCTION_ENERGY || pPartner->GetEnergy() < MIN_REPRODUCTION_ENERGY)
        return;
    // This animal keeps the larger half, the partner the smaller.
    m_nEnergy = m_nEnergy - m_nEnergy / 2;
    pPartner->m_nEnergy = pPartner->GetEnergy() / 2;
    LifeformMemory& memory = m_pList->Memory();
    auto* pNewborn = new (memory) CAnimal(this);
    // The newborn's constructor leaves the parameters unset, so they are given here.
    pNewborn->SetParams(m_pParams);
    m_pList->Insert(new (memory) LifeformNode{pNewborn, nullptr}, 0);
}

void CAnimal::Draw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    const CPoint corners[3] = {
        Corner(m_dHeading, m_dSize, m_dX, m_dY),
        Corner(m_dHeading + REAR_CORNER_1, m_dSize, m_dX, m_dY),
        Corner((m_dHeading + SIM_PI) - REAR_CORNER_SPREAD, m_dSize, m_dX, m_dY),
    };
    // Energy is capped at 255 for the colour: energy 100 gives RGB(0, 50, 100) for sex A and
    // RGB(100, 50, 0) for sex B.
    const std::int32_t e = std::min(m_nEnergy, COLOR_CAP);
    const COLORREF color = m_nKind == KIND_SEX_A ? RGB(0, e / 2, e) : RGB(e, e / 2, 0);
    CBrush brush(color);
    pDC->SelectObject(&brush);
    pDC->Polygon(corners, 3);

    // Sixteen characters hold any int32 with its sign.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_nEnergy));
    CFont font;
    // The font is created on every draw at 8 points, given in tenths.
    font.CreatePointFont(ENERGY_FONT_TENTHS, "Arial", pDC);
    CFont* pOldFont = pDC->SelectObject(&font);
    pDC->ExtTextOut(TruncToInt32(m_dX), TruncToInt32(m_dY), ETO_OPAQUE, nullptr, text);
    pDC->SelectObject(pOldFont);
}
