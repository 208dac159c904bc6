#include "RunSettings.h"

#include <optional>

#include "Quoted.h"
#include "RecordCodec.h"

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
    if (options.replayPath)
        return LoadJournal(*options.replayPath);
    if (options.paramsPath) {
        Outcome loaded = LoadParamsFile(*options.paramsPath);
        if (!loaded.Ok())
            return loaded;
    }
    ApplyOverrides(options);
    steps = options.steps;
    seed = options.seed;
    return ResolveCounts(options);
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
