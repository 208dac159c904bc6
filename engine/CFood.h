#pragma once
#include "CLifeform.h"
#include "CRect.h"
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
    // The box of the ellipse Draw draws, filled with COLOR inside the pen:
    // for a surface that draws plants by the million without the calls.
    CRect DrawnBox() const;
    // True when DrawnBox's top and bottom are both at most nRow, so that
    // the ellipse lies wholly above row nRow (nRow below the largest 32-bit
    // value, where DrawnBox's clamping would end every box). Read from the
    // same sums before they are floored (a sum below nRow + 1 floors to at
    // most nRow), which costs a fraction of working out the box: a surface
    // that knows every row above some row taken passes most plants of a
    // million over with it.
    bool DrawnBoxEndsBy(std::int64_t nRow) const
    {
        const auto dBelow = static_cast<double>(nRow) + 1.0;
        return DrawnTop() < dBelow && DrawnBottom() < dBelow;
    }
    bool Step() override;

private:
    // The unfloored top and bottom of DrawnBox; the correction terms make
    // the box deliberately asymmetric about the position.
    double DrawnTop() const { return (m_dY - m_dSize) + 0.25; }
    double DrawnBottom() const { return (m_dY + m_dSize) - 0.75; }
};
