/*
 * The lifeform base's default behaviour: Step and Act that change nothing and Perceive that
 * ignores its argument, plus the distance, heading and eating that subclasses share, with BeEaten
 * drawing from the run's random source.
 */
#include "CLifeform.h"

#include <cmath>

#include "SimRandom.h"
#include "WrapArithmetic.h"

void CLifeform::Draw(CDC*) {}

bool CLifeform::Step() { return false; }

bool CLifeform::IsKind(std::int32_t nKind) const { return m_nKind == nKind; }

std::int32_t CLifeform::DistanceTo(double x, double y) const { return DistanceAt(m_dX, m_dY, m_nEnergy, x, y); }

bool CLifeform::Act() { return true; }

void CLifeform::Perceive(CLifeform*) {}

double CLifeform::DirectionFrom(double x, double y)
{
    if (m_dX == x)
        m_dX += 0.0001;
    double a = std::atan((m_dY - y) / (m_dX - x));
    // atan only spans -pi/2 to pi/2, so a lifeform left of (x, y) gets pi added to face the other
    // half-plane.
    if (m_dX < x)
        a += SIM_PI;
    return a;
}

std::int32_t CLifeform::BeEaten(std::int32_t nBite)
{
    // With nBite 10, a draw of half SIM_RANDOM_MAX gives 5, then capped at the remaining energy.
    const std::int32_t t = WrapMul(Random().Next(), nBite) / SIM_RANDOM_MAX;
    const std::int32_t nTaken = t < m_nEnergy ? t : m_nEnergy;
    m_nEnergy = WrapSub(m_nEnergy, nTaken);
    if (m_nEnergy <= 0) {
        const std::int32_t u = Random().Next();
        // The second draw runs only once energy reaches zero; any draw of at least a third of
        // SIM_RANDOM_MAX gives one energy back.
        if ((u * 3) / SIM_RANDOM_MAX > 0)
            m_nEnergy = WrapAdd(m_nEnergy, 1);
    }
    return nTaken;
}

std::int32_t CLifeform::GetEnergy() const { return m_nEnergy; }

std::int32_t CLifeform::GetAge() const { return m_nAge; }
