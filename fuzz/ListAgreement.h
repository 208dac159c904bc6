#pragma once

class CLifeformList;
struct SimParameters;

// Aborts unless the two populations agree bit for bit: the same count, the
// same chain length, and in list order the same class and the same value of
// every field. Pointers are compared by where they lead: each list must point
// at itself and at its own record, and an animal's remembered lifeforms must
// sit at the same positions of their own lists.
void CheckListsAgree(const CLifeformList& reference, const SimParameters* pReferenceParams, const CLifeformList& fast,
                     const SimParameters* pFastParams);
