#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PopulationCount.h"

// The counts of a whole run, kept for the plot: two 32-bit numbers a step
// (a population never holds more lifeforms than a 32-bit count).
class PopulationHistory {
public:
    struct Sample {
        std::int32_t animals = 0;
        std::int32_t food = 0;
    };
    struct Range {
        std::int32_t low = 0;
        std::int32_t high = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    // What one pixel column of a long run shows of each series.
    struct Column {
        Range animals;
        Range food;
        friend bool operator==(const Column&, const Column&) = default;
    };

    // Samples arrive in step order from step 0.
    void OnStep(std::int64_t step, const PopulationCount& count);

    std::size_t Size() const { return m_samples.size(); }
    // The run went back: only the first nSize samples stay.
    void KeepFirst(std::size_t nSize)
    {
        if (nSize < m_samples.size())
            m_samples.resize(nSize);
    }
    const Sample& At(std::size_t step) const { return m_samples[step]; }
    // The largest count of either series; 0 for an empty history.
    std::int32_t Peak() const;

    // The samples shared out over nColumns columns (at most one column per
    // sample): column c covers the steps from c*n/nColumns up to the next
    // column's first, and its ranges also reach the last sample of the column
    // before, so that drawn as vertical strokes the curve has no gaps and a
    // one-step spike keeps its full height however long the run.
    std::vector<Column> Columns(std::size_t nColumns) const;

private:
    static void Widen(Range& range, std::int32_t value);

    std::vector<Sample> m_samples;
};
