#include "FastStep.h"

#include "CLifeformList.h"
#include "IndexedPass.h"
#include "SimulationStep.h"

void SimulateStepFast(CLifeformList& list)
{
    if (list.m_nCount == 0)
        return;
    // Kept per thread so that its buffers outlive one step.
    thread_local IndexedPass t_pass;
    if (!t_pass.Run(list))
        SimulateStep(list);
}
