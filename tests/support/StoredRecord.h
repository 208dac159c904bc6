#pragma once
#include <cstdint>
#include <vector>

#include "RecordCodec.h"
#include "SimParameters.h"

// A record's 32 bytes as a ".sim" file holds them, for tests that write one.
inline std::vector<std::uint8_t> StoredRecord(const SimParameters& record)
{
    const auto bytes = RecordCodec::Encode(record);
    return {bytes.begin(), bytes.end()};
}
