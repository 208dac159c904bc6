#pragma once

// Which step advances a population. Both give the same trajectory bit for
// bit: the reference step lets every lifeform perceive every other one
// (SimulateStep), the fast step answers the animals' perception from grids
// (FastStep).
enum class StepKind {
    Reference,
    Fast,
};
