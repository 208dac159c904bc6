/*
 * Tests how plants and animals draw themselves, against a device context that records every call.
 * Plants select a light-green brush and draw one ellipse in a floored box. Animals select a brush
 * coloured from their energy, draw a triangle pointing along their heading, then write their
 * energy in 8-point Arial and reselect the previous font. Lifeforms come from EngineFixture, so
 * each case only adjusts size, heading, energy or kind before calling Draw.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "RecordingDC.h"

namespace {

using Op = DcCall::Op;
using LifeformDraw = EngineFixture;

// One row: the plant's place and size, and the exact box the ellipse must get.
struct FoodBoxCase {
    double dX, dY, dSize;
    CRect box;
};

// Joins the fixture, which places lifeforms, with the parameter table.
class FoodBoxTable : public EngineFixture, public ::testing::WithParamInterface<FoodBoxCase> {};

// Box: floor(x - size), floor(y - size + 0.25), floor(x + size - 0.5),
// floor(y + size - 0.75); floored, not truncated, and handed over unchanged.
TEST_P(FoodBoxTable, LightGreenEllipseInAFlooredBox)
{
    // Worked example: at (-0.5, -0.5) with size 1, the corners -1.5, -1.25, 0 and -0.25 floor to
    // -2, -2, 0 and -1, where truncation would give -1, -1, 0 and 0.
    const FoodBoxCase& c = GetParam();
    CFood& food = Food(c.dX, c.dY, 5);
    // Size 0 gives right and bottom below left and top, and that inverted box must reach the
    // ellipse unchanged.
    food.m_dSize = c.dSize;
    RecordingDC dc;
    food.Draw(&dc);
    ASSERT_EQ(dc.Calls().size(), 2u);
    EXPECT_EQ(dc.Calls()[0].op, Op::SelectBrush);
    EXPECT_EQ(dc.Calls()[0].color, RGB(127, 255, 0));
    EXPECT_EQ(dc.Calls()[1].op, Op::Ellipse);
    EXPECT_EQ(dc.Calls()[1].rect, c.box);
    EXPECT_EQ(dc.Calls()[1].color, RGB(127, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(Boxes, FoodBoxTable,
                         ::testing::Values(FoodBoxCase{100, 200, 1.0, {99, 199, 100, 200}}, // fresh plant
                                           FoodBoxCase{10.6, 20.3, 1.0, {9, 19, 11, 20}},
                                           FoodBoxCase{-0.5, -0.5, 1.0, {-2, -2, 0, -1}}, // floor, not truncation
                                           FoodBoxCase{7, 9, 0.0, {7, 9, 6, 8}},          // inverted box kept as it is
                                           FoodBoxCase{50, 50, 3.0, {47, 47, 52, 52}},
                                           FoodBoxCase{639.9, 479.9, 20.0, {619, 460, 659, 499}}));

// Food() sets no size, so this checks the size a new plant starts with. At (31, 41) the box {30,
// 40, 31, 41} matches size 1.
TEST_F(LifeformDraw, FreshPlantDrawsAtSizeOneBeforeItsFirstStep)
{
    CFood& food = Food(31, 41, 5);
    RecordingDC dc;
    food.Draw(&dc);
    ASSERT_EQ(dc.CountOf(Op::Ellipse), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Ellipse)[0].rect, (CRect{30, 40, 31, 41}));
}

// The animal's place, size and heading, and the three corners expected in drawing order.
struct TriangleCase {
    double dX, dY, dSize, dHeading;
    CPoint tip, rearLeft, rearRight;
};

class TriangleTable : public EngineFixture, public ::testing::WithParamInterface<TriangleCase> {};

// Corners at the heading, heading + 3.7415927 and (heading + 3.1415927) - 0.6,
// each at distance size, truncated toward zero.
TEST_P(TriangleTable, CornersInOrder)
{
    // Worked example: at (0.2, 0.2) with size 1, the rear-left corner lands at about (-0.64,
    // -0.36). Truncation toward zero gives (0, 0) where flooring would give (-1, -1).
    const TriangleCase& c = GetParam();
    CAnimal& animal = Animal(c.dX, c.dY, 100);
    animal.m_dSize = c.dSize;
    animal.m_dHeading = c.dHeading;
    RecordingDC dc;
    animal.Draw(&dc);
    ASSERT_EQ(dc.CountOf(Op::Polygon), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polygon)[0].points, (std::vector<CPoint>{c.tip, c.rearLeft, c.rearRight}));
}

INSTANTIATE_TEST_SUITE_P(Corners, TriangleTable,
                         ::testing::Values(TriangleCase{100.5, 200.5, 1.0, 0.0, {101, 200}, {99, 199}, {99, 201}},
                                           TriangleCase{0.2, 0.2, 1.0, 0.0, {1, 0}, {0, 0}, {0, 0}},
                                           TriangleCase{320, 240, 20.9, 1.0, {331, 257}, {320, 219}, {300, 231}}));

// One row: kind and energy, the expected triangle colour, and the energy text.
struct ColourCase {
    std::int32_t nKind;
    std::int32_t nEnergy;
    COLORREF color;
    const char* szText;
};

class ColourTable : public EngineFixture, public ::testing::WithParamInterface<ColourCase> {};

// For the first kind the blue part is the energy and for the second the red part, at most 255.
// Green is half of that, at most 127, with integer division, so energy 1 gives green 0. The text
// always shows the whole energy, 2147483647 included.
TEST_P(ColourTable, ColourCappedTextInFull)
{
    const ColourCase& c = GetParam();
    CAnimal& animal = Animal(50, 60, c.nEnergy, c.nKind);
    RecordingDC dc;
    animal.Draw(&dc);
    ASSERT_EQ(dc.CountOf(Op::Polygon), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polygon)[0].color, c.color);
    ASSERT_EQ(dc.CountOf(Op::ExtTextOut), 1u);
    EXPECT_EQ(dc.CallsOf(Op::ExtTextOut)[0].text, c.szText);
}

INSTANTIATE_TEST_SUITE_P(Energies, ColourTable,
                         ::testing::Values(ColourCase{KIND_SEX_A, 100, RGB(0, 50, 100), "100"},
                                           ColourCase{KIND_SEX_B, 100, RGB(100, 50, 0), "100"},
                                           ColourCase{KIND_SEX_A, 255, RGB(0, 127, 255), "255"},
                                           ColourCase{KIND_SEX_B, 256, RGB(255, 127, 0), "256"},
                                           ColourCase{KIND_SEX_A, 1000, RGB(0, 127, 255), "1000"},
                                           ColourCase{KIND_SEX_B, 1000, RGB(255, 127, 0), "1000"},
                                           ColourCase{KIND_SEX_A, 1, RGB(0, 0, 1), "1"},
                                           ColourCase{KIND_SEX_B, 0, RGB(0, 0, 0), "0"},
                                           ColourCase{KIND_SEX_A, 2147483647, RGB(0, 127, 255), "2147483647"}));

// Brush, triangle, the 8-point Arial font, the number, and the font that was
// selected before selected again.
TEST_F(LifeformDraw, AnimalDrawsTriangleThenNumberInArialAndRestoresTheFont)
{
    // At (10.7, 20.2) the text must start at (10, 20), the position truncated.
    CAnimal& animal = Animal(10.7, 20.2, 1000, KIND_SEX_B);
    RecordingDC dc;
    CFont before;
    before.CreatePointFont(120, "Courier New", &dc);
    dc.SelectObject(&before);
    // Clears the calls made by the setup's own font selection, so only Draw's calls are compared.
    dc.ClearCalls();

    animal.Draw(&dc);

    std::vector<Op> ops;
    for (const DcCall& call : dc.Calls())
        ops.push_back(call.op);
    ASSERT_EQ(ops, (std::vector<Op>{Op::SelectBrush, Op::Polygon, Op::SelectFont, Op::ExtTextOut, Op::SelectFont}));
    // CreatePointFont counts in tenths of a point, so 80 is the 8-point font.
    EXPECT_EQ(dc.Calls()[2].fontPointSize, 80);
    EXPECT_EQ(dc.Calls()[2].fontFace, "Arial");
    const DcCall& text = dc.Calls()[3];
    EXPECT_EQ(text.points, (std::vector<CPoint>{{10, 20}}));
    EXPECT_EQ(text.flags, ETO_OPAQUE);
    EXPECT_FALSE(text.hasRect);
    EXPECT_EQ(text.text, "1000");
    EXPECT_EQ(text.fontFace, "Arial");
    EXPECT_EQ(text.fontPointSize, 80);
    // The last selection must hand back the font that was current before Draw, here the 12-point
    // one, and leave it current.
    EXPECT_EQ(dc.Calls()[4].object, &before);
    EXPECT_EQ(dc.CurrentFont(), &before);
}

// With no font selected beforehand, Draw must restore a null font instead of keeping Arial.
TEST_F(LifeformDraw, AnimalRestoresTheSystemFont)
{
    CAnimal& animal = Animal(-10.7, 5.2, 42);
    RecordingDC dc;
    animal.Draw(&dc);
    ASSERT_EQ(dc.CountOf(Op::SelectFont), 2u);
    EXPECT_EQ(dc.CallsOf(Op::SelectFont)[1].object, nullptr);
    EXPECT_EQ(dc.CurrentFont(), nullptr);
    EXPECT_EQ(dc.CallsOf(Op::ExtTextOut)[0].points, (std::vector<CPoint>{{-10, 5}})) << "truncated toward zero";
}

// A null surface must draw nothing, and the lifeforms' place, energy and size must stay as they
// were.
TEST_F(LifeformDraw, NullSurfaceDrawsNothingAndChangesNothing)
{
    CAnimal& animal = Animal(10, 20, 300);
    CFood& food = Food(30, 40, 7);
    animal.Draw(nullptr);
    food.Draw(nullptr);
    EXPECT_EQ(animal.m_dX, 10.0);
    EXPECT_EQ(animal.m_nEnergy, 300);
    EXPECT_EQ(food.m_dSize, 1.0);
}

} // namespace
