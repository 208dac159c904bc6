#include "RunSettings.h"

#include <optional>

#include <filesystem>
#include <fstream>

#include "JournalPlayer.h"
#include "Quoted.h"
#include "RecordCodec.h"
#include "Simulation.h"
#include "StateFile.h"

namespace {

template <typename T>
void Override(T& field, const std::optional<T>& value)
{
    if (value)
        field = *value;
}

// A count from the command line, or else the record's field, which a file
// may have set to anything a 32-bit integer holds.
Outcome ResolveCount(std::uint32_t& count, const std::optional<std::uint32_t>& given, std::int32_t recordValue,
                     const char* fieldName, const char* optionName, const std::optional<std::string>& path)
{
    if (given) {
        count = *given;
        return Outcome::Done();
    }
    if (recordValue < 0 || static_cast<std::uint32_t>(recordValue) > MAX_SEED_COUNT) {
        return Outcome::Refused(std::string(fieldName) + " in " + Quoted(path.value_or("the record")) + " is " +
                                std::to_string(recordValue) + ", but " + optionName +
                                " takes a whole number from 0 to " + std::to_string(MAX_SEED_COUNT) + " (give " +
                                optionName + " to override it)");
    }
    count = static_cast<std::uint32_t>(recordValue);
    return Outcome::Done();
}

} // namespace

Outcome RunSettings::Resolve(const SimOptions& options)
{
    record = SimParameters{};
    journal.reset();
    dumpEvery = options.dumpEvery;
    engine = options.engine;
    maxPopulation = options.maxPopulation;
    checkpointPath = options.checkpointPath;
    checkpointEvery = options.checkpointEvery;
    continueRun = options.continueRun;
    if (options.replayPath)
        return LoadJournal(*options.replayPath);
    if (options.resumePath)
        return LoadResume(*options.resumePath, options);
    if (options.paramsPath) {
        Outcome loaded = LoadParamsFile(*options.paramsPath);
        if (!loaded.Ok())
            return loaded;
    }
    ApplyOverrides(options);
    steps = options.steps;
    seed = options.seed;
    Outcome counted = ResolveCounts(options);
    if (counted.Ok()) {
        runJournal.emplace();
        runJournal->Begin(seed, record, animals, food);
    }
    return counted;
}

Outcome RunSettings::LoadParamsFile(const std::string& path)
{
    const DecodeResult result = RecordCodec::ReadFile(path, record);
    if (result.Ok())
        return Outcome::Done();
    return Outcome::Refused("--params takes a readable \".sim\" parameter file, not " + Quoted(path) + ": " +
                            result.strError);
}

// The first two entries of a journal are the record at the first Start and
// that Start; they stand where --params, --animals and --food would.
Outcome RunSettings::LoadJournal(const std::string& path)
{
    JournalParse parsed = RunJournal::ReadFile(path);
    if (!parsed.Ok()) {
        std::string where = parsed.nLine > 0 ? "line " + std::to_string(parsed.nLine) + ": " : std::string();
        return Outcome::Refused("--replay takes a run journal, not " + Quoted(path) + ": " + where + parsed.strError);
    }
    journal = std::move(parsed.journal);
    runJournal = journal;
    record = journal->events[0].record;
    animals = journal->events[1].nAnimals;
    food = journal->events[1].nFood;
    seed = journal->nRandomState;
    steps = journal->nEndSteps;
    return Outcome::Done();
}

void RunSettings::ApplyOverrides(const SimOptions& options)
{
    Override(record.nFoodRaiseSpeed, options.foodRaiseSpeed);
    Override(record.nHungryLevel, options.hungryLevel);
    Override(record.nReproductionLevel, options.reproductionLevel);
    Override(record.nSegmentationLevel, options.segmentationLevel);
    Override(record.bRandomize, options.randomize);
}

Outcome RunSettings::ResolveCounts(const SimOptions& options)
{
    Outcome result = ResolveCount(animals, options.animals, record.nAnimalPopulation, "nAnimalPopulation", "--animals",
                                  options.paramsPath);
    if (result.Ok())
        result =
            ResolveCount(food, options.food, record.nFoodPopulation, "nFoodPopulation", "--food", options.paramsPath);
    return result;
}

// A state file begins with its own bytes; anything else is taken for a journal.
Outcome RunSettings::LoadResume(const std::string& path, const SimOptions& options)
{
    std::ifstream file(path, std::ios::binary);
    std::string begin(StateFile::MAGIC.size(), '\0');
    file.read(begin.data(), static_cast<std::streamsize>(begin.size()));
    if (file.gcount() == static_cast<std::streamsize>(begin.size()) && begin == StateFile::MAGIC)
        return ResumeFromState(path, options);
    return ResumeFromJournalEnd(path, options);
}

// A state whose journal runs on beyond it (a replay's checkpoint) goes on to
// the journal's end; any other goes on for --steps more steps.
Outcome RunSettings::ResumeFromState(const std::string& path, const SimOptions& options)
{
    resumed = std::make_shared<Simulation>(engine);
    StateExtras extras;
    const StateRead read = StateFile::ReadFile(path, *resumed, extras);
    if (!read.Ok())
        return Outcome::Refused("--resume takes a state file or a run journal: " + read.strError);
    firstStep = resumed->Steps();
    record = resumed->Record();
    if (extras.history.size() == static_cast<std::size_t>(firstStep) + 1)
        history = std::move(extras.history);
    steps = firstStep + options.steps;
    // The state's reader has checked that a journal it holds parses.
    if (!extras.journal.empty()) {
        JournalParse parsed = RunJournal::Parse(extras.journal);
        runJournal = parsed.journal;
        if (parsed.journal.nEndSteps > firstStep) {
            journal = std::move(parsed.journal);
            steps = journal->nEndSteps;
        }
    }
    return Outcome::Done();
}

// The journal's run made to its end, silently, and checked against its end
// line, as --replay would check it: the run goes on from there.
Outcome RunSettings::ResumeFromJournalEnd(const std::string& path, const SimOptions& options)
{
    const JournalParse parsed = RunJournal::ReadFile(path);
    if (!parsed.Ok()) {
        const std::string where = parsed.nLine > 0 ? "line " + std::to_string(parsed.nLine) + ": " : std::string();
        return Outcome::Refused("--resume takes a state file or a run journal, not " + Quoted(path) + ": " + where +
                                parsed.strError);
    }
    resumed = std::make_shared<Simulation>(engine);
    resumed->SetPopulationLimit(maxPopulation);
    JournalPlayer player(parsed.journal, *resumed);
    player.Begin();
    history.push_back(resumed->Count());
    for (std::int64_t step = 0; step < parsed.journal.nEndSteps; ++step) {
        const std::optional<PopulationCount> count = player.ApplyAfter(step) ? resumed->Step() : std::nullopt;
        if (!count)
            return Outcome::Refused("--resume cannot go on from " + Quoted(path) + ": its run reached the limit of " +
                                    std::to_string(maxPopulation) + " lifeforms at step " + std::to_string(step));
        history.push_back(*count);
    }
    player.ApplyAfter(parsed.journal.nEndSteps);
    if (resumed->Fingerprint() != parsed.journal.nEndFingerprint)
        return Outcome::Refused("--resume cannot go on from " + Quoted(path) +
                                ": its run does not end with the journal's fingerprint (the journal was edited, or it "
                                "was made by a different engine)");
    firstStep = parsed.journal.nEndSteps;
    record = resumed->Record();
    runJournal = parsed.journal;
    steps = firstStep + options.steps;
    return Outcome::Done();
}

// A run restarted by a batch system finds the checkpoint its earlier start
// left and goes on from it; a first start finds none. A checkpoint of some
// other run is refused rather than overwritten: it may be someone's work.
Outcome RunSettings::ContinueFromCheckpoint()
{
    if (!continueRun || !checkpointPath || resumed)
        return Outcome::Done();
    const std::string& path = *checkpointPath;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return Outcome::Done();
    auto simulation = std::make_shared<Simulation>(engine);
    StateExtras extras;
    const StateRead read = StateFile::ReadFile(path, *simulation, extras);
    const std::string cannot = "--continue cannot go on from " + Quoted(path) + ": ";
    if (!read.Ok())
        return Outcome::Refused(cannot + read.strError + " Remove it to start the run afresh.");
    const JournalParse held = RunJournal::Parse(extras.journal);
    if (extras.journal.empty() || !held.Ok() || !IsThisRun(held.journal))
        return Outcome::Refused(cannot + "it holds the state of another run. Remove it to start this one afresh.");
    if (simulation->Steps() > steps)
        return Outcome::Refused(cannot + "it holds step " + std::to_string(simulation->Steps()) +
                                ", beyond this run's last step " + std::to_string(steps) + ".");
    if (extras.history.size() != static_cast<std::size_t>(simulation->Steps()) + 1)
        return Outcome::Refused(cannot + "it does not hold the counts of the steps before it.");
    resumed = std::move(simulation);
    firstStep = resumed->Steps();
    history = std::move(extras.history);
    continuesCheckpoint = true;
    return Outcome::Done();
}

// The same seed, and the same entries up to the end: the opening of a run
// seeded from the options, or the whole of a replayed journal.
bool RunSettings::IsThisRun(const RunJournal& held) const
{
    return runJournal && held.nRandomState == runJournal->nRandomState && held.events == runJournal->events;
}
