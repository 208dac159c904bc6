#pragma once
#include "ProcessRun.h"

// The programs of this build that the tests run as child processes.
inline const ProcessRun SIM(ZOLVANE_SIM_PATH);
inline const ProcessRun SWEEP(ZOLVANE_SWEEP_PATH);
