#include "SimOptionParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr std::string_view HELP_OPTION = "--help";
constexpr std::size_t USAGE_OPTION_COLUMN = 30;

// The whole text as a decimal integer within [min, max]: no sign but '-',
// no spaces, no trailing characters.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::string WholeNumberRange(std::int64_t min, std::int64_t max)
{
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

template <typename Setter>
SimOptionParser::Option WholeNumberOption(std::string name, std::int64_t min, std::int64_t max, std::string help,
                                          Setter set)
{
    return {std::move(name), "N", WholeNumberRange(min, max), std::move(help),
            [min, max, set](SimOptions& options, std::string_view text) {
                const std::optional<std::int64_t> value = ParseWholeNumber(text, min, max);
                if (value)
                    set(options, *value);
                return value.has_value();
            }};
}

// A tuning field of the record: any 32-bit signed value.
SimOptionParser::Option RecordFieldOption(std::string name, std::string help,
                                          std::optional<std::int32_t> SimOptions::*field)
{
    return WholeNumberOption(std::move(name), std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), std::move(help),
                             [field](SimOptions& o, std::int64_t v) { o.*field = static_cast<std::int32_t>(v); });
}

SimOptionParser::Option FileOption(std::string name, std::string accepts, std::string help,
                                   std::optional<std::string> SimOptions::*field)
{
    return {std::move(name), "FILE", std::move(accepts), std::move(help),
            [field](SimOptions& o, std::string_view path) {
                if (path.empty())
                    return false;
                o.*field = std::string(path);
                return true;
            }};
}

SimOptionParser::Option FlagOption(std::string name, std::string help, bool SimOptions::*field)
{
    return {std::move(name), "", "no value", std::move(help), [field](SimOptions& o, std::string_view) {
                o.*field = true;
                return true;
            }};
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

SimOptionParser::SimOptionParser()
{
    const std::int64_t maxCount = MAX_SEED_COUNT;
    const std::int64_t maxInt32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t maxUint32 = std::numeric_limits<std::uint32_t>::max();
    m_options = {
        FileOption("--params", "a readable \".sim\" parameter file",
                   "read the parameter record from a .sim file", &SimOptions::paramsPath),
        WholeNumberOption("--animals", 0, maxCount, "animals to seed (default: the record's, 25)",
                          [](SimOptions& o, std::int64_t v) { o.animals = static_cast<std::uint32_t>(v); }),
        WholeNumberOption("--food", 0, maxCount, "food plants to seed (default: the record's, 25)",
                          [](SimOptions& o, std::int64_t v) { o.food = static_cast<std::uint32_t>(v); }),
        WholeNumberOption("--steps", 0, maxInt32, "steps to run (default 1000)",
                          [](SimOptions& o, std::int64_t v) { o.steps = v; }),
        WholeNumberOption("--seed", 0, maxUint32, "starting state of the random source (default 1)",
                          [](SimOptions& o, std::int64_t v) { o.seed = static_cast<std::uint32_t>(v); }),
        RecordFieldOption("--food-raise-speed", "set the record's food raise speed", &SimOptions::foodRaiseSpeed),
        RecordFieldOption("--hungry-level", "set the record's animal hungry level", &SimOptions::hungryLevel),
        RecordFieldOption("--reproduction-level", "set the record's animal reproduction level",
                          &SimOptions::reproductionLevel),
        RecordFieldOption("--segmentation-level", "set the record's food segmentation level",
                          &SimOptions::segmentationLevel),
        RecordFieldOption("--randomize", "set the record's randomize flag (non-zero: noisy levels)",
                          &SimOptions::randomize),
        FileOption("--dump", "a file name to write", "write every lifeform as JSON Lines to FILE",
                   &SimOptions::dumpPath),
        WholeNumberOption("--dump-every", 1, maxInt32, "dump after every N-th step (default 1)",
                          [](SimOptions& o, std::int64_t v) { o.dumpEvery = v; }),
        {"--engine", "reference|fast", "reference or fast", "the step to run (default fast; both give the same run)",
         [](SimOptions& o, std::string_view v) {
             if (v == "reference")
                 o.engine = StepEngine::Reference;
             else if (v == "fast")
                 o.engine = StepEngine::Fast;
             else
                 return false;
             return true;
         }},
        WholeNumberOption("--max-population", 1, MAX_POPULATION_LIMIT,
                          "stop stepping once the population has reached N (default 1000000)",
                          [](SimOptions& o, std::int64_t v) { o.maxPopulation = v; }),
        FileOption("--output", "a file name to write",
                   "write the CSV to FILE (whole or not at all), not to standard output", &SimOptions::outputPath),
        FileOption("--plot", "a file name to write", "draw both population curves of the run as a PNG image",
                   &SimOptions::plotPath),
        {"--plot-scale", "linear|log", "linear or log", "the plot's count axis (default linear)",
         [](SimOptions& o, std::string_view v) {
             if (v == "linear")
                 o.plotScale = PlotScale::Linear;
             else if (v == "log")
                 o.plotScale = PlotScale::Logarithmic;
             else
                 return false;
             return true;
         }},
        FlagOption("--hash", "add a column with a fingerprint of the whole state after each step",
                   &SimOptions::withFingerprint),
        FileOption("--replay", "a run journal exported by the desktop program",
                   "make the journal's run again and check its end line", &SimOptions::replayPath),
        FlagOption("--quiet", "no progress bar on a terminal", &SimOptions::quiet),
        {std::string(HELP_OPTION), "", "no value", "print this help and exit", [](SimOptions&, std::string_view) {
             return true;
         }},
    };
}

const SimOptionParser::Option* SimOptionParser::Find(std::string_view name) const
{
    for (const Option& option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

ParseOutcome SimOptionParser::Parse(std::span<const std::string_view> args) const
{
    ParseOutcome outcome;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            outcome.error = "unexpected argument " + Quoted(arg) + "; zolvane-sim --help lists the options";
            return outcome;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = Find(name);
        if (option == nullptr) {
            outcome.error = "unknown option " + Quoted(name) + "; zolvane-sim --help lists the options";
            return outcome;
        }
        const bool isFlag = option->valueName.empty();
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            if (isFlag) {
                outcome.error = option->name + " takes no value, not " + Quoted(value);
                return outcome;
            }
        } else if (!isFlag) {
            // A following option is never taken as a value: "--dump --steps 5"
            // is a missing file name, not a file called "--steps".
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                outcome.error = option->name + " takes " + option->accepts + ", but no value was given";
                return outcome;
            }
            value = args[++i];
        }
        if (!option->apply(outcome.options, value)) {
            outcome.error = option->name + " takes " + option->accepts + ", not " + Quoted(value);
            return outcome;
        }
        if (name == HELP_OPTION) {
            outcome.showHelp = true;
            return outcome;
        }
    }
    return outcome;
}

std::string SimOptionParser::Usage() const
{
    std::string text =
        "Usage: zolvane-sim [OPTION]...\n"
        "Runs the Zolvane simulation without a window. Prints, as CSV on standard\n"
        "output, the numbers of animals and food plants after seeding (step 0) and\n"
        "after every step. Options take their value as \"--name VALUE\" or \"--name=VALUE\".\n"
        "\n";
    for (const Option& option : m_options) {
        std::string left = "  " + option.name;
        if (!option.valueName.empty())
            left += " " + option.valueName;
        left.resize(std::max(left.size() + 1, USAGE_OPTION_COLUMN), ' ');
        text += left + option.help + "\n";
    }
    text += "\nExit status: 0 on success, 1 when an output could not be written, 2 for bad input,\n"
            "3 when the population reached --max-population before the last step (the output\n"
            "then ends at that step), 4 when a --replay does not end with its journal's fingerprint.\n";
    return text;
}
