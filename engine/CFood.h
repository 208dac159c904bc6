#pragma once
#include "CLifeform.h"
#include "ColorRef.h"

// The food plant: stands still, grows at the food raise speed, splits once
// its energy passes the segmentation level, and is eaten by animals.
class CFood : public CLifeform {
public:
    static constexpr std::int32_t INITIAL_ENERGY = 5;
    static constexpr COLORREF COLOR = RGB(127, 255, 0);

    // A fresh plant at a random place in the field (two draws: x, then y).
    explicit CFood(CLifeformList* pList);
    // An offspring within 100 of its parent on each axis (two draws: x, then y).
    explicit CFood(CFood* pParent);

    void Draw(CDC* pDC) override;
    bool Step() override;
};
