/*
 * Writes the run's CSV through a BufferedWriter: the header, then one line per step with counts
 * from a walk over the lifeform list. Failed reports the writer's state, so callers check it after
 * writing.
 */
#include "CsvWriter.h"

#include <charconv>

#include "BufferedWriter.h"
#include "CLifeform.h"
#include "CLifeformList.h"

void CsvWriter::WriteHeader() { m_out.Write("step,animals,food\n"); }

void CsvWriter::WriteStep(std::int64_t step, const CLifeformList& list)
{
    const PopulationCount count = Count(list);
    WriteNumber(step);
    m_out.Put(',');
    WriteNumber(count.animals);
    m_out.Put(',');
    WriteNumber(count.food);
    m_out.Put('\n');
}

bool CsvWriter::Failed() const { return m_out.Failed(); }

PopulationCount CsvWriter::Count(const CLifeformList& list)
{
    PopulationCount count;
    // Walks the singly linked list from its head, and every node that is not food counts as an
    // animal.
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform->IsKind(KIND_FOOD))
            ++count.food;
        else
            ++count.animals;
    }
    return count;
}

void CsvWriter::WriteNumber(std::int64_t value)
{
    // 24 characters hold any int64, which needs at most 19 digits and a sign.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_out.Write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}
