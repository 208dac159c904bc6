/*
 * Writes one JSON Lines record per WriteSnapshot call. The record holds the step, then an array
 * with one inner array per lifeform in list order, which WriteLifeform builds from WriteInteger
 * and WriteDouble. Every piece is appended in order through the shared BufferedWriter, and Failed
 * passes on that writer's state.
 */
#include "JsonLinesDumper.h"

#include <charconv>
#include <cmath>

#include "BufferedWriter.h"
#include "CAnimal.h"
#include "CLifeformList.h"

void JsonLinesDumper::WriteSnapshot(std::int64_t step, const CLifeformList& list)
{
    m_out.Write("{\"step\":");
    WriteInteger(step);
    m_out.Write(",\"lifeforms\":[");
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        // A comma goes before every element except the head, so an empty list gives "lifeforms":[]
        // and no trailing comma is written.
        if (pNode != list.m_pHead)
            m_out.Put(',');
        WriteLifeform(*pNode->pLifeform);
    }
    m_out.Write("]}\n");
}

bool JsonLinesDumper::Failed() const { return m_out.Failed(); }

void JsonLinesDumper::WriteLifeform(const CLifeform& lifeform)
{
    m_out.Put('[');
    WriteInteger(lifeform.m_nKind);
    m_out.Put(',');
    WriteDouble(lifeform.m_dX);
    m_out.Put(',');
    WriteDouble(lifeform.m_dY);
    m_out.Put(',');
    WriteInteger(lifeform.m_nEnergy);
    m_out.Put(',');
    WriteInteger(lifeform.m_nAge);
    m_out.Put(',');
    WriteDouble(lifeform.m_dSize);
    // Only lifeforms whose dynamic type is CAnimal get heading and speed, so a reader tells
    // animals apart by the inner array's length: 8 numbers against 6.
    if (const auto* pAnimal = dynamic_cast<const CAnimal*>(&lifeform)) {
        m_out.Put(',');
        WriteDouble(pAnimal->m_dHeading);
        m_out.Put(',');
        WriteDouble(pAnimal->m_dSpeed);
    }
    m_out.Put(']');
}

void JsonLinesDumper::WriteInteger(std::int64_t value)
{
    char text[24];
    // With no format argument, to_chars writes the plain decimal form; 24 chars hold any int64,
    // whose longest text is 20 chars with its sign, so result.ptr always marks the end.
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_out.Write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void JsonLinesDumper::WriteDouble(double value)
{
    // JSON has no infinities or NaN; null keeps the line valid JSON.
    if (!std::isfinite(value)) {
        m_out.Write("null");
        return;
    }
    char text[32];
    // With no format argument, to_chars gives the shortest text that reads back to the same
    // double, and that text stays well under 32 chars.
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_out.Write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}
