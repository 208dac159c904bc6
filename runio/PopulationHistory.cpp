/*
 * Stores one Sample per OnStep call, indexed by arrival order. From those samples it derives the
 * peak that scales the plot and the low and high ranges of each pixel column.
 */
#include "PopulationHistory.h"

#include <algorithm>

void PopulationHistory::OnStep(std::int64_t, const PopulationCount& count)
{
    // The step argument is ignored, so At(step) matches a step only if OnStep is called once per
    // step, starting from step 0.
    m_samples.push_back({static_cast<std::int32_t>(count.animals), static_cast<std::int32_t>(count.food)});
}

std::int32_t PopulationHistory::Peak() const
{
    std::int32_t peak = 0;
    for (const Sample& sample : m_samples)
        peak = std::max({peak, sample.animals, sample.food});
    return peak;
}

std::vector<PopulationHistory::Column> PopulationHistory::Columns(std::size_t nColumns) const
{
    const std::size_t n = m_samples.size();
    // Clamping to n keeps every column at least one sample wide, and with no samples no column is
    // made, so m_samples[from] is never read past the end.
    nColumns = std::min(nColumns, n);
    std::vector<Column> columns;
    columns.reserve(nColumns);
    for (std::size_t c = 0; c < nColumns; ++c) {
        // Example: n=10 and nColumns=4 give firsts 0,2,5,7 and ends 2,5,7,10; columns 1 to 3 start
        // one sample earlier, at 1, 4 and 6, to overlap the previous column's last sample.
        const std::size_t first = c * n / nColumns;
        const std::size_t end = (c + 1) * n / nColumns;
        const std::size_t from = c == 0 ? first : first - 1;
        Column column{{m_samples[from].animals, m_samples[from].animals}, {m_samples[from].food, m_samples[from].food}};
        for (std::size_t i = from + 1; i < end; ++i) {
            Widen(column.animals, m_samples[i].animals);
            Widen(column.food, m_samples[i].food);
        }
        columns.push_back(column);
    }
    return columns;
}

void PopulationHistory::Widen(Range& range, std::int32_t value)
{
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
}
