#pragma once
#include <cstdint>

class BufferedWriter;
class CLifeform;
class CLifeformList;

// Snapshots of the whole population as JSON Lines, one line per dumped step:
// {"step":K,"lifeforms":[[kind,x,y,energy,age,size],...]}, in list order from
// the head, animals with heading and speed appended. Doubles are written in
// the shortest form that reads back to the same double, so a snapshot can be
// compared bit for bit with another run.
class JsonLinesDumper {
public:
    explicit JsonLinesDumper(BufferedWriter& out) : m_out(out) {}

    void WriteSnapshot(std::int64_t step, const CLifeformList& list);
    bool Failed() const;

private:
    void WriteLifeform(const CLifeform& lifeform);
    void WriteInteger(std::int64_t value);
    void WriteDouble(double value);

    BufferedWriter& m_out;
};
