/*
 * Builds zolvane-sim's table of options: each row pairs a name, a value name, a description of
 * what it accepts and its help with an apply function that reads the value's text into one
 * SimOptions field. The helpers build on one another: CheckedOption turns a yes/no check into an
 * Outcome, refusing through the row's own Refusal, while WholeNumberOption, RecordFieldOption,
 * FileOption and ChoiceOption each supply that check; FlagOption needs no value at all. The table
 * is built once, in the constructor, and Parse, Find and Usage all read that one copy.
 */
#include "SimOptionParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Option = SimOptionParser::Option;

// The whole text as a decimal integer within [min, max]: no sign but '-',
// no spaces, no trailing characters.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max)
{
    // from_chars leaves value as it was when it fails, but a failed parse is refused below anyway,
    // so the starting 0 never passes as a result.
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // For integers from_chars takes an optional leading '-' only: "+5", " 5" and "" give
    // invalid_argument, and a number too large for int64 gives result_out_of_range.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Each way of failing ends the same: "12x" stops at 'x' so ptr is not end, and "0" with min 1
    // parses but is below the range.
    if (ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

// The accepts text of a whole-number row; WholeNumberRange(1, 10) gives "a whole number from 1 to
// 10".
std::string WholeNumberRange(std::int64_t min, std::int64_t max)
{
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// An option whose value passes when take accepts it.
template <typename Take>
Option CheckedOption(std::string name, std::string valueName, std::string accepts, std::string help, Take take)
{
    // apply starts null and is filled in next; the lambda holds a copy of the row taken at that
    // point, so a refusal can name the row without the row referring to itself.
    Option option{std::move(name), std::move(valueName), std::move(accepts), std::move(help), nullptr};
    // take reports only true or false; a false becomes the refusal Outcome for the text that was
    // given.
    option.apply = [take, refusal = option](SimOptions& options, std::string_view text) {
        return take(options, text) ? Outcome::Done() : refusal.Refusal(text);
    };
    return option;
}

template <typename Setter>
Option WholeNumberOption(std::string name, std::int64_t min, std::int64_t max, std::string help, Setter set)
{
    // Every whole-number row shows "N" as its value name and its range as the accepts text.
    return CheckedOption(std::move(name), "N", WholeNumberRange(min, max), std::move(help),
                         [min, max, set](SimOptions& options, std::string_view text) {
                             // The bounds are checked while parsing, so set only ever sees a value
                             // inside [min, max].
                             const std::optional<std::int64_t> value = ParseWholeNumber(text, min, max);
                             // A refused value leaves options as they were, so an earlier valid
                             // value of the same option is kept.
                             if (value)
                                 set(options, *value);
                             return value.has_value();
                         });
}

// A tuning field of the record: any 32-bit signed value.
Option RecordFieldOption(std::string name, std::string help, std::optional<std::int32_t> SimOptions::*field)
{
    // The range is exactly int32's, so the cast in the setter cannot change the value; 2147483648
    // is refused by the parse instead.
    return WholeNumberOption(std::move(name), std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), std::move(help),
                             [field](SimOptions& o, std::int64_t v) { o.*field = static_cast<std::int32_t>(v); });
}

Option FileOption(std::string name, std::string accepts, std::string help,
                  std::optional<std::string> SimOptions::*field)
{
    return CheckedOption(std::move(name), "FILE", std::move(accepts), std::move(help),
                         [field](SimOptions& o, std::string_view path) {
                             // "--params=" and the like are refused here; any other text is stored
                             // as given, and nothing here opens the file.
                             if (path.empty())
                                 return false;
                             o.*field = std::string(path);
                             return true;
                         });
}

// One of a few words, each standing for a value of the field.
template <typename Value>
Option ChoiceOption(std::string name, std::string valueName, std::string accepts, std::string help,
                    std::vector<std::pair<std::string, Value>> choices, Value SimOptions::*field)
{
    return CheckedOption(std::move(name), std::move(valueName), std::move(accepts), std::move(help),
                         [choices, field](SimOptions& o, std::string_view text) {
                             // Words are matched exactly and in the order given, so "Fast" is
                             // refused for --engine.
                             for (const auto& [word, value] : choices) {
                                 if (text == word) {
                                     o.*field = value;
                                     return true;
                                 }
                             }
                             return false;
                         });
}

Option FlagOption(std::string name, std::string help, bool SimOptions::*field)
{
    // The value name is empty and the apply ignores the text, so giving the flag twice just sets
    // the field again.
    return {std::move(name), "", "no value", std::move(help), [field](SimOptions& o, std::string_view) {
                o.*field = true;
                return Outcome::Done();
            }};
}

} // namespace

// The table is built once per parser; TableOfOptions is static and reads no state.
SimOptionParser::SimOptionParser() : m_table("zolvane-sim", TableOfOptions()) {}

std::vector<SimOptionParser::Option> SimOptionParser::TableOfOptions()
{
    // The bounds are widened to int64 to fit ParseWholeNumber; 4294967295 fits, so --seed takes
    // every uint32 value and its cast cannot wrap.
    const std::int64_t maxCount = MAX_SEED_COUNT;
    const std::int64_t maxInt32 = std::numeric_limits<std::int32_t>::max();
    const std::int64_t maxUint32 = std::numeric_limits<std::uint32_t>::max();
    // Each default named in a help text must match the field's initial value in SimOptions;
    // --max-population builds its text from DEFAULT_POPULATION_LIMIT so the two cannot drift
    // apart.
    return {
        FileOption("--params", "a readable \".sim\" parameter file", "read the parameter record from a .sim file",
                   &SimOptions::paramsPath),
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
        ChoiceOption<StepKind>("--engine", "reference|fast", "reference or fast",
                               "the step to run (default fast; both give the same run)",
                               {{"reference", StepKind::Reference}, {"fast", StepKind::Fast}}, &SimOptions::engine),
        WholeNumberOption("--max-population", 1, MAX_POPULATION_LIMIT,
                          "stop stepping once the population has reached N (default " +
                              std::to_string(DEFAULT_POPULATION_LIMIT) + ")",
                          [](SimOptions& o, std::int64_t v) { o.maxPopulation = v; }),
        FileOption("--output", "a file name to write",
                   "write the CSV to FILE (whole or not at all), not to standard output", &SimOptions::outputPath),
        FileOption("--plot", "a file name to write", "draw both population curves of the run as a PNG image",
                   &SimOptions::plotPath),
        ChoiceOption<PlotScale>("--plot-scale", "linear|log", "linear or log", "the plot's count axis (default linear)",
                                {{"linear", PlotScale::Linear}, {"log", PlotScale::Logarithmic}},
                                &SimOptions::plotScale),
        FlagOption("--hash", "add a column with a fingerprint of the whole state after each step",
                   &SimOptions::withFingerprint),
        FileOption("--replay", "a run journal exported by the desktop program",
                   "make the journal's run again and check its end line", &SimOptions::replayPath),
        FileOption("--checkpoint", "a file name to write",
                   "write the whole state of the run to FILE (whole or not at all) after the last step",
                   &SimOptions::checkpointPath),
        WholeNumberOption("--checkpoint-every", 1, maxInt32, "with --checkpoint, also after every N-th step",
                          [](SimOptions& o, std::int64_t v) { o.checkpointEvery = v; }),
        FileOption("--resume", "a state file or a run journal",
                   "go on from a state written by --checkpoint or the window, or from a journal's end, for --steps "
                   "more steps",
                   &SimOptions::resumePath),
        FlagOption("--continue",
                   "with --checkpoint: when FILE holds a state of this run, go on from it (a restarted batch job)",
                   &SimOptions::continueRun),
        FlagOption("--quiet", "no progress bar on a terminal", &SimOptions::quiet),
    };
}

// The exit-status text lists 3 and 4, which must stay equal to SimCommand's EXIT_POPULATION_LIMIT
// and EXIT_REPLAY_DIFFERS.
std::string SimOptionParser::Usage() const
{
    return m_table.Usage("Usage: zolvane-sim [OPTION]...\n"
                         "Runs the Zolvane simulation without a window. Prints, as CSV on standard\n"
                         "output, the numbers of animals and food plants after seeding (step 0) and\n"
                         "after every step. Options take their value as \"--name VALUE\" or \"--name=VALUE\".\n",
                         "Exit status: 0 on success, 1 when an output could not be written, 2 for bad input,\n"
                         "3 when the population reached --max-population before the last step (the output\n"
                         "then ends at that step), 4 when a --replay does not end with its journal's fingerprint.\n");
}
