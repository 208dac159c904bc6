#pragma once
#include "CLifeform.h"

// The moving lifeform of two sexes: wanders, grows while young, eats food
// plants when hungry, mates with the other sex when rich in energy.
class CAnimal : public CLifeform {
public:
    static constexpr std::int32_t RANGE = 1000;
    static constexpr std::int32_t CONTACT_DISTANCE = 10;
    static constexpr std::int32_t BITE = 200;
    static constexpr std::int32_t MIN_REPRODUCTION_ENERGY = 100;

    // A fresh animal (five draws: energy, sex, x, y, heading).
    explicit CAnimal(CLifeformList* pList);
    // A newborn within 50 of its parent (four draws: sex, heading, x, y),
    // with half the parent's current energy.
    explicit CAnimal(CAnimal* pParent);

    // What a Step taking the draw nDraw for its turn makes of this animal,
    // before it keeps the animal inside the field: read without stepping, it
    // says where the animal is headed.
    struct Move {
        std::int32_t nEnergy;
        double dSize;
        double dHeading;
        double dSpeed;
        double dX;
        double dY;
    };
    Move MoveFor(std::int32_t nDraw) const;

    void Draw(CDC* pDC) override;
    bool Step() override;
    bool Act() override;
    void Perceive(CLifeform* pOther) override;

    // Splits both partners' energies and links a newborn in at the head.
    void Reproduce(CLifeform* pPartner);

    double m_dHeading = 0.0;
    std::int32_t m_nRange = RANGE;
    double m_dSpeed = 2.0;
    CLifeform* m_pNearestFood = nullptr;
    CLifeform* m_pNearestAnimal = nullptr;
    CLifeform* m_pTarget = nullptr;

private:
    bool IsOtherSex(const CLifeform* pOther) const;
    void ActOnFood();
    void ActOnPartner();
    void KeepInsideField();
};
