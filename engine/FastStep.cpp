#include "FastStep.h"

#include "SimulationStep.h"

// Placeholder until the indexed step lands: forwards to the literal step.
void SimulateStepFast(CLifeformList& list) { SimulateStep(list); }
