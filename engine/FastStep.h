#pragma once

class CLifeformList;

// The same step as SimulateStep, bit for bit: the same random draws in the
// same order and the same list afterwards, in near-linear time.
void SimulateStepFast(CLifeformList& list);
