#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "CLifeformList.h"
#include "LifeformMemory.h"

class CDC;
class SimRandom;
struct SimParameters;

constexpr std::int32_t KIND_FOOD = 1;
constexpr std::int32_t KIND_SEX_A = 2;
constexpr std::int32_t KIND_SEX_B = 3;

// What DistanceTo reports for a lifeform farther away than its own energy.
// It exceeds every distance inside the field, so it loses every comparison.
constexpr std::int32_t DISTANCE_FAR = 10000;

// The abstract base of every organism on the field. The fields are public:
// the population list, the step, the displays and the tools read them by name.
class CLifeform {
public:
    CLifeform() = default;
    CLifeform(const CLifeform&) = delete;
    CLifeform& operator=(const CLifeform&) = delete;
    virtual ~CLifeform() = default;

    // Lifeforms live in their run's memory, born in the order of the list
    // (see LifeformMemory): new (list.Memory()) CFood(&list). Delete through
    // this class frees the whole object.
    static void* operator new(std::size_t nBytes, LifeformMemory& memory) { return memory.Allocate(nBytes); }
    static void operator delete(void* p, std::size_t nBytes) { LifeformMemory::Free(p, nBytes); }

    virtual void Draw(CDC* pDC);
    virtual bool Step();
    virtual bool IsKind(std::int32_t nKind) const;
    // The truncated distance from (x, y), or DISTANCE_FAR beyond this lifeform's energy.
    virtual std::int32_t DistanceTo(double x, double y) const;
    virtual bool Act();
    virtual void Perceive(CLifeform* pOther);
    // The heading from (x, y) towards this lifeform. When the x values are
    // equal, this lifeform's own x moves by 0.0001 first.
    virtual double DirectionFrom(double x, double y);
    // Takes up to (random * nBite) / 32767 energy; returns what was taken.
    virtual std::int32_t BeEaten(std::int32_t nBite);
    virtual std::int32_t GetEnergy() const;
    virtual std::int32_t GetAge() const;

    void SetParams(SimParameters* pParams) { m_pParams = pParams; }
    // The random source of the run whose list this lifeform belongs to.
    SimRandom& Random() const;

    // What DistanceTo reads from (x, y) for a lifeform at (dX, dY) with the
    // energy nEnergy: for those who keep a copy of these three and must read
    // the same without touching the lifeform.
    static std::int32_t DistanceAt(double dX, double dY, std::int32_t nEnergy, double x, double y);
    // The same from the square of the distance, computed as DistanceAt
    // computes it: dx * dx + dy * dy with dx = dX - x and dy = dY - y.
    static std::int32_t DistanceOfSquare(double dSquared, std::int32_t nEnergy);

    std::int32_t m_nAge = 0;
    std::int32_t m_nEnergy = 0;
    double m_dSize = 0.0;
    std::int32_t m_nKind = 0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    CLifeformList* m_pList = nullptr;
    SimParameters* m_pParams = nullptr;
};

inline SimRandom& CLifeform::Random() const { return m_pList->Random(); }

inline std::int32_t CLifeform::DistanceAt(double dX, double dY, std::int32_t nEnergy, double x, double y)
{
    const double dx = dX - x;
    const double dy = dY - y;
    return DistanceOfSquare(dx * dx + dy * dy, nEnergy);
}

inline std::int32_t CLifeform::DistanceOfSquare(double dSquared, std::int32_t nEnergy)
{
    const double d = std::sqrt(dSquared);
    // A distance beyond the 32-bit range is farther than any energy.
    if (!(d < 2147483648.0))
        return DISTANCE_FAR;
    const auto n = static_cast<std::int32_t>(d);
    return n > nEnergy ? DISTANCE_FAR : n;
}

// The constant the whole system uses for pi, written as given.
constexpr double SIM_PI = 3.1415927;
