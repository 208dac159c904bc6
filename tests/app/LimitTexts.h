#pragma once
#include <QString>
#include <cstdint>

// What the window says once a run has reached the population limit: the
// notice in full, and the short form the status bar shows.
inline QString LimitNotice(std::int32_t nCount, std::int32_t nLimit)
{
    return QStringLiteral("Population limit reached: %1 lifeforms (the limit is %2). "
                          "Stepping has stopped; the population stays on screen until Reset.")
        .arg(nCount)
        .arg(nLimit);
}

inline QString LimitStatus(std::int32_t nCount)
{
    return QStringLiteral("Population limit reached: %1 lifeforms, stepping stopped").arg(nCount);
}
