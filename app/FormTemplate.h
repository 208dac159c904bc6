#pragma once
#include <span>

#include "FormLayout.h"

// One control of the control panel's form.
struct FormControl {
    enum class Kind { World, Diagram, PushButton, Edit, Static, Slider, CheckBox, GroupBox };

    int nId;             // -1 for a control without an id
    const char* pszName; // the IDC_ name, empty for a control without an id
    Kind kind;
    const char* pszCaption;
    DialogRect rect;
    int nBuddyId = 0; // for a static text: the control it names, 0 for none
};

// Form 101, the control panel: its controls in template order, which is also
// their tab order and their stacking order (the group boxes, late in the
// order, lie behind the controls they surround).
class FormTemplate {
public:
    static constexpr int IDD_FORM = 101;
    static constexpr int IDC_WORLD = 1000;
    static constexpr int IDC_FOOD_RAISE_SPEED = 1004;
    static constexpr int IDC_HUNGRY_LEVEL = 1005;
    static constexpr int IDC_START = 1006;
    static constexpr int IDC_STEPS_PER_SECOND = 1007;
    static constexpr int IDC_ANIMAL_POPULATION = 1008;
    static constexpr int IDC_REPRODUCTION_LEVEL = 1009;
    static constexpr int IDC_SEGMENTATION_LEVEL = 1010;
    static constexpr int IDC_RANDOMIZE = 1013;
    static constexpr int IDC_REFRESH = 1014;
    static constexpr int IDC_DIAGRAM = 1015;
    static constexpr int IDC_DISABLE_VIEW = 1016;
    static constexpr int IDC_FOOD_POPULATION = 1017;
    static constexpr int IDC_RESET = 1018;

    static constexpr DialogRect FORM_RECT{0, 0, 560, 470};

    static std::span<const FormControl> Controls();
    static const FormControl& Control(int nId);
};
