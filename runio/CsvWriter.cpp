/*
 * Formats CSV lines into a BufferedWriter: numbers as decimal through std::to_chars, and the
 * optional fingerprint as fixed-width hex. Write errors are not checked per line; Failed reads the
 * writer's remembered failure.
 */
#include "CsvWriter.h"

#include <charconv>

#include "BufferedWriter.h"
#include "StateFingerprint.h"

void CsvWriter::WriteHeader() { m_out.Write(m_withFingerprint ? "step,animals,food,hash\n" : "step,animals,food\n"); }

void CsvWriter::WriteStep(std::int64_t step, const PopulationCount& count, const CLifeformList& list)
{
    WriteCountFields(step, count);
    // The hash field follows the counts, matching the column order of WriteHeader.
    if (m_withFingerprint) {
        m_out.Put(',');
        WriteHex(StateFingerprint(list));
    }
    m_out.Put('\n');
}

void CsvWriter::WriteCounts(std::int64_t step, const PopulationCount& count)
{
    WriteCountFields(step, count);
    m_out.Put('\n');
}

void CsvWriter::WriteCountFields(std::int64_t step, const PopulationCount& count)
{
    WriteNumber(step);
    m_out.Put(',');
    WriteNumber(count.animals);
    m_out.Put(',');
    WriteNumber(count.food);
}

bool CsvWriter::Failed() const { return m_out.Failed(); }

void CsvWriter::WriteNumber(std::int64_t value)
{
    // 24 characters hold any int64, whose longest form is 20 characters, so to_chars cannot run
    // out of room.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_out.Write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void CsvWriter::WriteHex(std::uint64_t value)
{
    // Always 16 digits, so that lines of two runs line up for comparison.
    char text[16];
    // Digits are filled from the right, one low nibble at a time. For example, 0xab gives
    // "00000000000000ab".
    for (int i = 15; i >= 0; --i) {
        text[i] = "0123456789abcdef"[value & 0xFu];
        value >>= 4;
    }
    m_out.Write(std::string_view(text, sizeof text));
}
