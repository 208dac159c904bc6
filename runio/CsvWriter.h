#pragma once
#include <cstdint>

#include "PopulationCount.h"

class BufferedWriter;
class CLifeformList;

// A run's CSV: the header "step,animals,food", then one line per step with
// the counts as they stand after that step. With the fingerprint column the
// header gains ",hash" and each line the state's fingerprint as 16 lowercase
// hexadecimal digits.
class CsvWriter {
public:
    explicit CsvWriter(BufferedWriter& out, bool withFingerprint = false)
        : m_out(out), m_withFingerprint(withFingerprint)
    {
    }

    void WriteHeader();
    // The list is read only for the fingerprint.
    void WriteStep(std::int64_t step, const PopulationCount& count, const CLifeformList& list);
    // A line of counts alone, for a history kept without the population
    // (a writer without the fingerprint column).
    void WriteCounts(std::int64_t step, const PopulationCount& count);
    bool Failed() const;

private:
    void WriteCountFields(std::int64_t step, const PopulationCount& count);
    void WriteNumber(std::int64_t value);
    void WriteHex(std::uint64_t value);

    BufferedWriter& m_out;
    bool m_withFingerprint;
};
