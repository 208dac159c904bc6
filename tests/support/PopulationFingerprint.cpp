#include "PopulationFingerprint.h"

#include "StateFingerprint.h"

// The engine's own fingerprint, the one zolvane-sim prints with --hash, so
// that the pinned values here also pin what users compare between machines.
std::uint64_t PopulationFingerprint(const CLifeformList& list) { return StateFingerprint(list); }
