#include "SweepSummary.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "RunStatistics.h"

namespace {

std::string Optional(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SweepSummary::Header()
{
    return "params,food_raise_speed,hungry_level,reproduction_level,segmentation_level,randomize,animals,food,"
           "max_population,engine,steps,seed,final_step,final_animals,final_food,animals_died_out_at,empty_at,"
           "mean_animals,peak_animals,mean_food,peak_food,stopped_at_limit\n";
}

std::optional<std::string> SweepSummary::Line(const SweepRun& run, std::string_view csv, std::string& reason)
{
    const std::optional<RunStatistics> statistics = RunStatistics::FromCsv(csv, reason);
    if (!statistics)
        return std::nullopt;
    const RunSettings& settings = run.settings;
    const std::int64_t finalTotal = statistics->finalAnimals + statistics->finalFood;
    const bool stoppedAtLimit = statistics->finalStep < settings.steps && finalTotal >= settings.maxPopulation;
    if (statistics->finalStep > settings.steps) {
        reason = "it runs to step " + std::to_string(statistics->finalStep) + ", beyond the " +
                 std::to_string(settings.steps) + " steps of this sweep";
        return std::nullopt;
    }
    if (statistics->finalStep < settings.steps && !stoppedAtLimit) {
        reason = "it ends at step " + std::to_string(statistics->finalStep) + " of " + std::to_string(settings.steps) +
                 " below the population limit of " + std::to_string(settings.maxPopulation);
        return std::nullopt;
    }
    return Settings(run) + Results(*statistics, stoppedAtLimit);
}

std::optional<std::string> SweepSummary::Build(const std::vector<SweepRun>& runs, std::vector<std::string>& problems)
{
    std::string text = Header();
    for (const SweepRun& run : runs) {
        const std::optional<std::string> csv = ReadWholeFile(run.csvPath);
        std::string reason = "it cannot be read";
        const std::optional<std::string> line = csv ? Line(run, *csv, reason) : std::nullopt;
        if (line)
            text += *line;
        else
            problems.push_back("\"" + run.csvPath + "\" is not a whole run: " + reason +
                               " (remove it to have it run again)");
    }
    if (!problems.empty())
        return std::nullopt;
    return text;
}

std::string SweepSummary::Settings(const SweepRun& run)
{
    const RunSettings& s = run.settings;
    const SimParameters& r = s.record;
    std::string line = CsvField(run.paramsText);
    for (const std::int64_t value :
         {std::int64_t{r.nFoodRaiseSpeed}, std::int64_t{r.nHungryLevel}, std::int64_t{r.nReproductionLevel},
          std::int64_t{r.nSegmentationLevel}, std::int64_t{r.bRandomize}, std::int64_t{s.animals},
          std::int64_t{s.food}, s.maxPopulation})
        line += "," + std::to_string(value);
    line += s.engine == StepEngine::Reference ? ",reference" : ",fast";
    line += "," + std::to_string(s.steps) + "," + std::to_string(s.seed);
    return line;
}

std::string SweepSummary::Results(const RunStatistics& statistics, bool stoppedAtLimit)
{
    const std::int64_t rows = statistics.Rows();
    return "," + std::to_string(statistics.finalStep) + "," + std::to_string(statistics.finalAnimals) + "," +
           std::to_string(statistics.finalFood) + "," + Optional(statistics.animalsDiedOutAt) + "," +
           Optional(statistics.emptyAt) + "," + Mean(statistics.animalSum, rows) + "," +
           std::to_string(statistics.peakAnimals) + "," + Mean(statistics.foodSum, rows) + "," +
           std::to_string(statistics.peakFood) + "," + (stoppedAtLimit ? "1" : "0") + "\n";
}

std::string SweepSummary::Mean(std::int64_t sum, std::int64_t rows)
{
    char text[64];
    const double mean = static_cast<double>(sum) / static_cast<double>(rows);
    const auto result = std::to_chars(text, text + sizeof text, mean, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string SweepSummary::CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
