/*
 * Holds the control panel's form as a fixed table of controls, each with its id, name, kind,
 * caption, rectangle in dialog units and, for a caption, the id of the control it names. The
 * table's order is the template order that the form builder walks twice: once to create and place
 * each widget, then again to chain the tab order and stack the controls. Lookups by id go through
 * Control, which the builder also uses to find a built widget by the name stored here.
 */
#include "FormTemplate.h"

#include <algorithm>
#include <cassert>

namespace {

using Kind = FormControl::Kind;

// Rows with id -1 are captions and group boxes, which get no object name. A caption may come
// before its control: "Steps per second" at {444, 18, 66, 8} names the edit at {510, 18, 36, 12}
// listed just before it, while "Food segmentation level" comes before its slider. The world's
// right edge is 6 + 426 = 432 units, so every control at x 444 lies right of it and moves with the
// world's growth.
constexpr FormControl CONTROLS[] = {
    {FormTemplate::IDC_WORLD, "IDC_WORLD", Kind::World, "", {6, 6, 426, 318}},
    {FormTemplate::IDC_START, "IDC_START", Kind::PushButton, "Start", {444, 246, 102, 18}},
    {FormTemplate::IDC_STEPS_PER_SECOND, "IDC_STEPS_PER_SECOND", Kind::Edit, "", {510, 18, 36, 12}},
    {-1, "", Kind::Static, "Steps per second", {444, 18, 66, 8}, FormTemplate::IDC_STEPS_PER_SECOND},
    {FormTemplate::IDC_ANIMAL_POPULATION, "IDC_ANIMAL_POPULATION", Kind::Edit, "", {510, 36, 36, 12}},
    {-1, "", Kind::Static, "Animal population", {444, 36, 66, 8}, FormTemplate::IDC_ANIMAL_POPULATION},
    {FormTemplate::IDC_FOOD_RAISE_SPEED, "IDC_FOOD_RAISE_SPEED", Kind::Slider, "", {444, 120, 102, 12}},
    {FormTemplate::IDC_HUNGRY_LEVEL, "IDC_HUNGRY_LEVEL", Kind::Slider, "", {444, 180, 102, 12}},
    {FormTemplate::IDC_REPRODUCTION_LEVEL, "IDC_REPRODUCTION_LEVEL", Kind::Slider, "", {444, 210, 102, 12}},
    {-1, "", Kind::Static, "Food raise speed", {444, 108, 102, 8}, FormTemplate::IDC_FOOD_RAISE_SPEED},
    {-1, "", Kind::Static, "Animal hungry level", {444, 168, 102, 8}, FormTemplate::IDC_HUNGRY_LEVEL},
    {-1, "", Kind::Static, "Animal reproduction level", {444, 198, 102, 8}, FormTemplate::IDC_REPRODUCTION_LEVEL},
    {-1, "", Kind::Static, "Food segmentation level", {444, 138, 102, 8}, FormTemplate::IDC_SEGMENTATION_LEVEL},
    {FormTemplate::IDC_SEGMENTATION_LEVEL, "IDC_SEGMENTATION_LEVEL", Kind::Slider, "", {444, 150, 102, 12}},
    {FormTemplate::IDC_RANDOMIZE, "IDC_RANDOMIZE", Kind::CheckBox, "Randomize these values", {444, 228, 102, 8}},
    {FormTemplate::IDC_REFRESH, "IDC_REFRESH", Kind::PushButton, "Refresh", {444, 72, 102, 12}},
    {FormTemplate::IDC_DIAGRAM, "IDC_DIAGRAM", Kind::Diagram, "Diagram", {6, 330, 546, 138}},
    {FormTemplate::IDC_DISABLE_VIEW, "IDC_DISABLE_VIEW", Kind::CheckBox, "Disable view", {438, 312, 114, 8}},
    {FormTemplate::IDC_FOOD_POPULATION, "IDC_FOOD_POPULATION", Kind::Edit, "", {510, 54, 36, 12}},
    {-1, "", Kind::Static, "Food population", {444, 54, 66, 8}, FormTemplate::IDC_FOOD_POPULATION},
    {-1, "", Kind::GroupBox, "Initial values", {438, 6, 114, 84}},
    {-1, "", Kind::GroupBox, "Simulation parameters", {438, 96, 114, 192}},
    {FormTemplate::IDC_RESET, "IDC_RESET", Kind::PushButton, "Reset", {444, 270, 102, 12}},
};

} // namespace

// The span views the static array, so it stays valid for the whole run and keeps template order.
std::span<const FormControl> FormTemplate::Controls() { return CONTROLS; }

const FormControl& FormTemplate::Control(int nId)
{
    // Linear search: the first row whose id matches is returned.
    const auto* it = std::find_if(std::begin(CONTROLS), std::end(CONTROLS),
                                  [nId](const FormControl& control) { return control.nId == nId; });
    assert(it != std::end(CONTROLS) && "every id asked for is one of the template's");
    return *it;
}
