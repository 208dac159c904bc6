#pragma once

class CLifeform;

// One link of the population list. The node owns its lifeform.
struct LifeformNode {
    CLifeform* pLifeform = nullptr;
    LifeformNode* pNext = nullptr;
};
