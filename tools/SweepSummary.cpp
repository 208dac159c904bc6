/*
 * Builds summary.csv lines from finished run CSVs. LineFromFile reads a run's CSV whole and passes
 * it to Line. Line computes statistics with RunStatistics::FromCsv and checks that the run reached
 * its step count or stopped at the population limit. It then joins the Settings columns and the
 * Results columns, in the same order as Header. Any refusal is reported through LineFromFile
 * together with the file's path.
 */
#include "SweepSummary.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "Quoted.h"
#include "RunStatistics.h"

namespace {

std::string Optional(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }

OutcomeOf<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the bytes unchanged, so the text passed to FromCsv is the file as written.
    if (!in)
        return OutcomeOf<std::string>::Refused("it cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return OutcomeOf<std::string>::Done(text.str());
}

} // namespace

std::string SweepSummary::Header()
{
    return "params,food_raise_speed,hungry_level,reproduction_level,segmentation_level,randomize,animals,food,"
           "max_population,engine,steps,seed,final_step,final_animals,final_food,animals_died_out_at,empty_at,"
           "mean_animals,peak_animals,mean_food,peak_food,stopped_at_limit\n";
}

OutcomeOf<std::string> SweepSummary::Line(const SweepRun& run, std::string_view csv)
{
    const OutcomeOf<RunStatistics> read = RunStatistics::FromCsv(csv);
    if (!read.Ok())
        return OutcomeOf<std::string>::Refused(read.strError);
    const RunStatistics& statistics = read.value;
    const RunSettings& settings = run.settings;
    const std::int64_t finalTotal = statistics.finalAnimals + statistics.finalFood;
    // Example with steps 1000: a final step of 700 with animals plus food at or above
    // maxPopulation counts as stopped at the limit and is accepted. A final step of 700 below the
    // limit is refused as cut short, and a final step of 1200 is refused as too long.
    const bool stoppedAtLimit = statistics.finalStep < settings.steps && finalTotal >= settings.maxPopulation;
    if (statistics.finalStep > settings.steps)
        return OutcomeOf<std::string>::Refused("it runs to step " + std::to_string(statistics.finalStep) +
                                               ", beyond the " + std::to_string(settings.steps) +
                                               " steps of this sweep");
    if (statistics.finalStep < settings.steps && !stoppedAtLimit)
        return OutcomeOf<std::string>::Refused("it ends at step " + std::to_string(statistics.finalStep) + " of " +
                                               std::to_string(settings.steps) + " below the population limit of " +
                                               std::to_string(settings.maxPopulation));
    return OutcomeOf<std::string>::Done(Settings(run) + Results(statistics, stoppedAtLimit));
}

OutcomeOf<std::string> SweepSummary::LineFromFile(const SweepRun& run)
{
    const OutcomeOf<std::string> csv = ReadWholeFile(run.csvPath);
    // A read failure is passed along as the refusal, so both kinds of failure get the same
    // sentence naming the file.
    const OutcomeOf<std::string> line = csv.Ok() ? Line(run, csv.value) : csv;
    if (line.Ok())
        return line;
    return OutcomeOf<std::string>::Refused(Quoted(run.csvPath) + " is not a whole run: " + line.strError +
                                           " (remove it to have it run again)");
}

std::string SweepSummary::Settings(const SweepRun& run)
{
    const RunSettings& s = run.settings;
    const SimParameters& r = s.record;
    std::string line = CsvField(run.paramsText);
    // Every value is widened to int64 so the braced list has one element type; the order matches
    // Header from food_raise_speed to max_population.
    for (const std::int64_t value :
         {std::int64_t{r.nFoodRaiseSpeed}, std::int64_t{r.nHungryLevel}, std::int64_t{r.nReproductionLevel},
          std::int64_t{r.nSegmentationLevel}, std::int64_t{r.bRandomize}, std::int64_t{s.animals}, std::int64_t{s.food},
          s.maxPopulation})
        line += "," + std::to_string(value);
    line += s.engine == StepKind::Reference ? ",reference" : ",fast";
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
    // Fixed format with three decimals; for example, a sum of 1001 over 3 rows gives "333.667".
    const auto result = std::to_chars(text, text + sizeof text, mean, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string SweepSummary::CsvField(const std::string& text)
{
    // Quotes only when needed, doubling inner quotes: a,b becomes "a,b" and say"hi" becomes
    // "say""hi""".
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
