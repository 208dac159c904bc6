#pragma once
#include <cstdint>

class BufferedWriter;
class CLifeformList;

// The numbers of animals and of food plants in a population.
struct PopulationCount {
    std::int64_t animals = 0;
    std::int64_t food = 0;
};

// The run's standard output: the header "step,animals,food", then one line
// per step with the counts as they stand after that step.
class CsvWriter {
public:
    explicit CsvWriter(BufferedWriter& out) : m_out(out) {}

    void WriteHeader();
    void WriteStep(std::int64_t step, const CLifeformList& list);
    bool Failed() const;

    // Food plants are the lifeforms of KIND_FOOD; every other one is an animal.
    static PopulationCount Count(const CLifeformList& list);

private:
    void WriteNumber(std::int64_t value);

    BufferedWriter& m_out;
};
