/*
 * Runs the zolvane-sim program with --dump and compares each JSON line it writes, read back
 * through DumpLine::Parse, with an EngineRun stepped in this process. All fields must match
 * exactly. The tests check the seeded first animal, both --engine choices step by step, and which
 * steps --dump-every writes. The SimDump fixture owns the scratch folder the dump goes into, and
 * the parameterized fixtures derive from it so they share DumpOf.
 */
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLifeform.h"
#include "DumpLine.h"
#include "EngineRun.h"
#include "TestedPrograms.h"
#include "ScratchFolder.h"

namespace {

// Exact equality of every number, doubles included (the dump is meant to
// read back bit for bit).
void ExpectSameState(const std::vector<DumpedLifeform>& dumped, const std::vector<DumpedLifeform>& engine,
                     std::int64_t step)
{
    // Sizes are asserted first so the loop can index both lists.
    ASSERT_EQ(dumped.size(), engine.size()) << "step " << step;
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const DumpedLifeform& d = dumped[i];
        const DumpedLifeform& e = engine[i];
        // Attaches the step and list index to every failure reported inside this iteration.
        SCOPED_TRACE("step " + std::to_string(step) + ", lifeform " + std::to_string(i));
        EXPECT_EQ(d.kind, e.kind);
        EXPECT_EQ(d.x, e.x);
        EXPECT_EQ(d.y, e.y);
        EXPECT_EQ(d.energy, e.energy);
        EXPECT_EQ(d.age, e.age);
        EXPECT_EQ(d.size, e.size);
        EXPECT_EQ(d.heading, e.heading);
        EXPECT_EQ(d.speed, e.speed);
    }
}

class SimDump : public testing::Test {
protected:
    // Runs the program with a dump and returns the dump's lines.
    std::vector<std::string> DumpOf(std::vector<std::string> args)
    {
        // EXPECT rather than ASSERT lets a failed run still return whatever lines exist. A dump
        // that is not empty must end with a newline.
        const std::string path = folder.PathOf("dump.jsonl");
        args.insert(args.end(), {"--dump", path});
        const ProcessResult result = SIM.Run(args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const std::string text = ScratchFolder::ReadFile(path);
        EXPECT_TRUE(!text.empty() && text.back() == '\n');
        return SplitLines(text);
    }

    ScratchFolder folder;
};

TEST_F(SimDump, TheFirstLineOfATinyRunIsTheSeededAnimal)
{
    const std::vector<std::string> lines = DumpOf({"--animals", "1", "--food", "0", "--seed", "1", "--steps", "0"});
    ASSERT_EQ(lines.size(), 1u);
    // The line must begin with the step key and its value.
    EXPECT_EQ(lines[0].rfind("{\"step\":0,", 0), 0u) << lines[0];
    const auto parsed = DumpLine::Parse(lines[0]);
    ASSERT_TRUE(parsed) << lines[0];
    EXPECT_EQ(parsed->step, 0);

    // The argument order is record, seed, animal count, food count, the same order as at the
    // 12-animal call below.
    const EngineRun engine(SimParameters{}, 1, 1, 0);
    ExpectSameState(parsed->lifeforms, engine.State(), 0);

    // The well-known first animal of a run from state 1.
    ASSERT_EQ(parsed->lifeforms.size(), 1u);
    const DumpedLifeform& animal = parsed->lifeforms[0];
    EXPECT_EQ(animal.kind, KIND_SEX_A);
    EXPECT_EQ(animal.x, 123.0);
    EXPECT_EQ(animal.y, 388.0);
    EXPECT_EQ(animal.energy, 500);
    EXPECT_EQ(animal.age, 0);
    EXPECT_EQ(animal.size, 1.0);
    // heading is optional; a missing value becomes 0 and fails the closeness check.
    EXPECT_NEAR(animal.heading.value_or(0), 3.6757, 1e-4);
    EXPECT_EQ(animal.speed, 2.0);
}

// Every dumped line is the engine's population after that step, in list
// order, both for the reference step and for the fast one.
class SimDumpEngine : public SimDump, public testing::WithParamInterface<const char*> {};

TEST_P(SimDumpEngine, EveryLineIsTheEngineStateAfterItsStep)
{
    const std::int64_t steps = 120;
    const std::vector<std::string> lines =
        DumpOf({"--engine", GetParam(), "--animals", "12", "--food", "40", "--food-raise-speed", "60", "--seed", "777",
                "--steps", std::to_string(steps)});
    // One line for the seeding at step 0 plus one per step.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(steps + 1));

    SimParameters record;
    record.nFoodRaiseSpeed = 60;
    EngineRun engine(record, 777, 12, 40);
    for (std::int64_t step = 0; step <= steps; ++step) {
        // The engine is stepped before each comparison except the first, so line k is checked
        // against the state after k steps.
        if (step > 0)
            engine.Step();
        const auto parsed = DumpLine::Parse(lines[step]);
        ASSERT_TRUE(parsed) << lines[step];
        EXPECT_EQ(parsed->step, step);
        ExpectSameState(parsed->lifeforms, engine.State(), step);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SimDumpEngine, testing::Values("reference", "fast"),
                         [](const testing::TestParamInfo<const char*>& tested) { return std::string(tested.param); });

struct DumpEveryCase {
    std::int64_t every;
    std::int64_t steps;
    std::vector<std::int64_t> dumpedSteps;
};

void PrintTo(const DumpEveryCase& c, std::ostream* os) { *os << "every " << c.every << ", " << c.steps << " steps"; }

class SimDumpEvery : public SimDump, public testing::WithParamInterface<DumpEveryCase> {};

// Parses every line and compares the list of step numbers, in order, with the expected one.
TEST_P(SimDumpEvery, DumpsStepZeroEveryKthStepAndTheLastOnce)
{
    const DumpEveryCase& c = GetParam();
    const std::vector<std::string> lines = DumpOf(
        {"--animals", "2", "--food", "2", "--steps", std::to_string(c.steps), "--dump-every", std::to_string(c.every)});
    std::vector<std::int64_t> steps;
    for (const std::string& line : lines) {
        const auto parsed = DumpLine::Parse(line);
        ASSERT_TRUE(parsed) << line;
        steps.push_back(parsed->step);
    }
    EXPECT_EQ(steps, c.dumpedSteps);
}

// Every 3 over 7 steps gives 0, 3 and 6 plus the final 7. When the last step is already a multiple
// (6), it is not written twice. An interval longer than the run gives 0 and the last step, a
// zero-step run writes step 0 once, and the largest accepted interval still gives 0 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, SimDumpEvery,
                         testing::Values(DumpEveryCase{3, 7, {0, 3, 6, 7}}, DumpEveryCase{3, 6, {0, 3, 6}},
                                         DumpEveryCase{1, 3, {0, 1, 2, 3}}, DumpEveryCase{5, 3, {0, 3}},
                                         DumpEveryCase{4, 0, {0}}, DumpEveryCase{2147483647, 2, {0, 2}}),
                         [](const testing::TestParamInfo<DumpEveryCase>& tested) {
                             // Names are built from the two numbers, which keeps them unique and
                             // made of letters and digits only, as gtest requires.
                             return "Every" + std::to_string(tested.param.every) + "Steps" +
                                    std::to_string(tested.param.steps);
                         });

} // namespace
