#pragma once
#include <functional>
#include <string>
#include <vector>

#include "CLifeform.h"
#include "CLifeformList.h"

// A lifeform that writes every call the step makes on it into a shared log
// ("B.Step", "B.Perceive(A)", "B.Act", "B.GetEnergy", "B.GetAge", "~B"),
// so a test can see the order of turns, perceptions and deletions. Step and
// Act can run a script, e.g. to give birth during a pass.
class ScriptedLifeform : public CLifeform {
public:
    using Log = std::vector<std::string>;

    ScriptedLifeform(std::string strName, Log* pLog, std::int32_t nEnergy = 100, std::int32_t nAge = 0);
    ~ScriptedLifeform() override;

    bool Step() override;
    void Perceive(CLifeform* pOther) override;
    bool Act() override;
    std::int32_t GetEnergy() const override;
    std::int32_t GetAge() const override;

    const std::string& Name() const { return m_strName; }

    std::function<void(ScriptedLifeform&)> m_onStep;
    std::function<void(ScriptedLifeform&)> m_onAct;

private:
    std::string m_strName;
    Log* m_pLog;
};

// The names of the scripted lifeforms in list order ("?" for any other lifeform).
std::vector<std::string> NamesInOrder(const CLifeformList& list);

// A new unlinked node holding a scripted lifeform, in the list's memory.
LifeformNode* NewScriptedNode(CLifeformList& list, const std::string& strName, ScriptedLifeform::Log* pLog);
