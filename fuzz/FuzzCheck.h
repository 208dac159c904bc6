#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run as a crash, so that libFuzzer keeps the
// input that broke it and prints its stack.
inline void FuzzCheck(bool bHolds, const char* pszWhat)
{
    if (bHolds)
        return;
    std::fprintf(stderr, "broken invariant: %s\n", pszWhat);
    std::abort();
}
