/*
 * Implements a test lifeform that appends a line to a shared log for each Step, Perceive, Act,
 * energy or age query, and for its own destruction, so tests can read back the order of calls.
 * Step and Act run an optional script after logging. NamesInOrder and NewScriptedNode work with
 * the list's nodes and memory.
 */
#include "ScriptedLifeform.h"

#include <utility>

#include "CLifeformList.h"

namespace {
// Gives "null" for a null pointer and "?" for any lifeform that is not scripted.
std::string NameOf(const CLifeform* pLifeform)
{
    if (pLifeform == nullptr)
        return "null";
    const auto* pScripted = dynamic_cast<const ScriptedLifeform*>(pLifeform);
    return pScripted != nullptr ? pScripted->Name() : "?";
}
} // namespace

ScriptedLifeform::ScriptedLifeform(std::string strName, Log* pLog, std::int32_t nEnergy, std::int32_t nAge)
    : m_strName(std::move(strName)), m_pLog(pLog)
{
    // The base members are assigned in the body, since a derived class cannot name them in its
    // initializer list.
    m_nEnergy = nEnergy;
    m_nAge = nAge;
}

// The log must outlive every scripted lifeform; tests declare it before the list so that it is
// destroyed after the list.
ScriptedLifeform::~ScriptedLifeform() { m_pLog->push_back("~" + m_strName); }

bool ScriptedLifeform::Step()
{
    m_pLog->push_back(m_strName + ".Step");
    // The call is logged before the script runs, so anything the script logs appears after the
    // Step line.
    if (m_onStep)
        m_onStep(*this);
    return false;
}

void ScriptedLifeform::Perceive(CLifeform* pOther)
{
    m_pLog->push_back(m_strName + ".Perceive(" + NameOf(pOther) + ")");
}

bool ScriptedLifeform::Act()
{
    m_pLog->push_back(m_strName + ".Act");
    if (m_onAct)
        m_onAct(*this);
    return true;
}

std::int32_t ScriptedLifeform::GetEnergy() const
{
    m_pLog->push_back(m_strName + ".GetEnergy");
    return m_nEnergy;
}

std::int32_t ScriptedLifeform::GetAge() const
{
    m_pLog->push_back(m_strName + ".GetAge");
    return m_nAge;
}

std::vector<std::string> NamesInOrder(const CLifeformList& list)
{
    std::vector<std::string> names;
    for (const LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        names.push_back(NameOf(pNode->pLifeform));
    return names;
}

LifeformNode* NewScriptedNode(CLifeformList& list, const std::string& strName, ScriptedLifeform::Log* pLog)
{
    LifeformMemory& memory = list.Memory();
    // Both the node and the lifeform are placed in the list's memory, and pNext is null, so the
    // caller must link the node itself.
    return new (memory) LifeformNode{new (memory) ScriptedLifeform(strName, pLog), nullptr};
}
