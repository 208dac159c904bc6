#include "FastStep.h"

#include "CLifeformList.h"
#include "IndexedPass.h"
#include "SimulationStep.h"

void SimulateStepFast(CLifeformList& list)
{
    if (list.m_nCount == 0)
        return;
    // Kept per thread: its index of the list outlives one step, so that the
    // next step over the same list need not build it again.
    thread_local IndexedPass t_pass;
    if (!t_pass.Run(list))
        SimulateStep(list);
}
