/*
 * Builds zolvane-sweep's option table on top of zolvane-sim's own options. Each swept option wraps
 * the matching zolvane-sim option: its text is expanded into a list or range, and every value is
 * tried against zolvane-sim's apply. --seeds, --steps and --checkpoint-every reuse zolvane-sim's
 * checks in the same way, while --out, --jobs, --list and --quiet are sweep-only. The wrapping
 * lambdas hold references to Options owned by m_simParser, which is why the parser cannot be
 * copied. m_simParser must also be built before m_table, which the member order guarantees.
 */
#include "SweepOptionParser.h"

#include <algorithm>
#include <charconv>

#include "ValueList.h"

namespace {

constexpr unsigned MAX_JOBS = 1024;

// What a swept option takes: zolvane-sim's value, or several of them.
std::string SweptAccepts(const SimOptionParser::Option& simOption)
{
    // A value name of "N" marks a numeric option, the only kind that may also take a
    // from:to[:step] range.
    const bool numeric = simOption.valueName == "N";
    return simOption.accepts + (numeric ? " (one, a list a,b,c or a range from:to[:step])" : " (one or a list a,b,c)");
}

using SweptValues = OutcomeOf<std::vector<std::string>>;

// The values of one option from its text, each checked by zolvane-sim's own
// option.
SweptValues ExpandChecked(const SimOptionParser::Option& simOption, std::string_view text)
{
    const bool numeric = simOption.valueName == "N";
    const std::string takes = simOption.name + " takes " + SweptAccepts(simOption);
    // MAX_RUNS caps the values of one option, since a single axis with more values would already
    // exceed the run limit.
    SweptValues expanded = ValueList::Expand(text, numeric, SweepOptionParser::MAX_RUNS);
    if (!expanded.Ok())
        return SweptValues::Refused(takes + ", not " + Quoted(text) + ": it holds " + expanded.strError);
    SimOptions scratch;
    // Applying each value to a throwaway SimOptions only checks it; the text itself is kept. When
    // the text was a list, the error names both the bad value and the list it came from.
    for (const std::string& value : expanded.value) {
        if (!simOption.apply(scratch, value).Ok())
            return SweptValues::Refused(takes + ", not " + Quoted(value) +
                                        (value == text ? "" : " (in " + Quoted(text) + ")"));
    }
    return expanded;
}

SweepOptionParser::Option FlagOption(std::string name, std::string help, bool SweepOptions::*field)
{
    // The pointer to member lets one helper set any bool field; a flag ignores its value text.
    return {std::move(name), "", "no value", std::move(help), [field](SweepOptions& o, std::string_view) {
                o.*field = true;
                return Outcome::Done();
            }};
}

} // namespace

// The order here sets the order of axes in SweepOptions, which in turn sets the grid order and the
// field order in CSV names.
const std::vector<std::string>& SweepOptionParser::SweptOptions()
{
    static const std::vector<std::string> names{"--params",
                                                "--animals",
                                                "--food",
                                                "--food-raise-speed",
                                                "--hungry-level",
                                                "--reproduction-level",
                                                "--segmentation-level",
                                                "--randomize",
                                                "--max-population",
                                                "--engine"};
    return names;
}

// TableOfOptions reads m_simParser, which is declared before m_table and so is already constructed
// at this point.
SweepOptionParser::SweepOptionParser() : m_table("zolvane-sweep", TableOfOptions()) {}

std::vector<SweepOptionParser::Option> SweepOptionParser::TableOfOptions() const
{
    std::vector<Option> options;
    for (const std::string& name : SweptOptions())
        options.push_back(AxisOption(*m_simParser.Find(name)));
    const SimOptionParser::Option& seed = *m_simParser.Find("--seed");
    const SimOptionParser::Option& steps = *m_simParser.Find("--steps");

    options.push_back({"--seeds", "LIST", SweptAccepts(seed), "the random seeds of every combination (default 1)",
                       [&seed](SweepOptions& o, std::string_view text) {
                           SweptValues seeds = ExpandChecked(seed, text);
                           if (!seeds.Ok())
                               return Outcome::Refused(seeds.strError.replace(0, seed.name.size(), "--seeds"));
                           o.seeds = std::move(seeds.value);
                           return Outcome::Done();
                       }});
    options.push_back(
        PassedOnNumber(steps, "steps of every run (default 1000)", &SimOptions::steps, &SweepOptions::steps));
    options.push_back(PassedOnNumber(*m_simParser.Find("--checkpoint-every"),
                                     "each run keeps its state beside its CSV every N steps, and a run started again "
                                     "(a requeued batch job) goes on from it",
                                     &SimOptions::checkpointEvery, &SweepOptions::checkpointEvery));
    // An empty folder is refused here, while a missing --out is reported only later, by Parse.
    options.push_back({"--out", "DIR", "a folder", "the folder of the run CSVs and summary.csv (created if missing)",
                       [](SweepOptions& o, std::string_view text) {
                           if (text.empty())
                               return Outcome::Refused("--out takes a folder, not \"\"");
                           o.outDir = std::string(text);
                           return Outcome::Done();
                       }});
    options.push_back({"--jobs", "N", "a whole number from 1 to " + std::to_string(MAX_JOBS),
                       "runs at the same time (default: one per processor)",
                       [](SweepOptions& o, std::string_view text) {
                           unsigned value = 0;
                           const char* end = text.data() + text.size();
                           // Rejects empty text, non-digits, trailing characters (for example
                           // "4x"), values that overflow unsigned, and values outside 1 to
                           // MAX_JOBS.
                           const auto [ptr, ec] = std::from_chars(text.data(), end, value);
                           if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > MAX_JOBS)
                               return Outcome::Refused("--jobs takes a whole number from 1 to " +
                                                       std::to_string(MAX_JOBS) + ", not " + Quoted(text));
                           o.jobs = value;
                           return Outcome::Done();
                       }});
    options.push_back(FlagOption("--list", "print one zolvane-sim command per run still to do, and run nothing",
                                 &SweepOptions::list));
    options.push_back(FlagOption("--quiet", "no progress bar on a terminal", &SweepOptions::quiet));
    return options;
}

// A number every run is given as it stands, checked as zolvane-sim checks it.
SweepOptionParser::Option SweepOptionParser::PassedOnNumber(const SimOptionParser::Option& simOption,
                                                            const char* pszHelp, std::int64_t SimOptions::*simField,
                                                            std::string SweepOptions::*field)
{
    // The value is stored as the parsed number printed back, rather than as typed, so every run
    // receives the same normalised text.
    return {simOption.name, "N", simOption.accepts, pszHelp,
            [&simOption, simField, field](SweepOptions& o, std::string_view text) {
                SimOptions scratch;
                Outcome result = simOption.apply(scratch, text);
                if (result.Ok())
                    o.*field = std::to_string(scratch.*simField);
                return result;
            }};
}

SweepOptionParser::Option SweepOptionParser::AxisOption(const SimOptionParser::Option& simOption) const
{
    const std::string valueName = simOption.valueName == "N" ? "LIST" : simOption.valueName + ",...";
    return {simOption.name, valueName, SweptAccepts(simOption), simOption.help,
            [&simOption](SweepOptions& o, std::string_view text) {
                SweptValues values = ExpandChecked(simOption, text);
                if (!values.Ok())
                    return Outcome::Refused(values.strError);
                const auto& order = SweptOptions();
                const auto rank = [&order](const SweepAxis& axis) {
                    return std::find(order.begin(), order.end(), axis.option) - order.begin();
                };
                // A repeated option replaces its earlier values instead of adding a second axis.
                std::erase_if(o.axes, [&simOption](const SweepAxis& axis) { return axis.option == simOption.name; });
                o.axes.push_back({simOption.name, std::move(values.value)});
                // Stable sort by rank in SweptOptions, so the axis order does not depend on the
                // order options were typed.
                std::stable_sort(o.axes.begin(), o.axes.end(),
                                 [&rank](const SweepAxis& a, const SweepAxis& b) { return rank(a) < rank(b); });
                return Outcome::Done();
            }};
}

SweepParseOutcome SweepOptionParser::Parse(std::span<const std::string_view> args) const
{
    SweepParseOutcome parsed = m_table.Parse(args);
    // Missing --out is an error only for a parse that otherwise succeeded, and not when help was
    // asked for.
    if (parsed.Ok() && !parsed.showHelp && parsed.options.outDir.empty())
        parsed.strError = "--out DIR is missing: the folder for the run CSVs and summary.csv";
    return parsed;
}

std::string SweepOptionParser::Usage() const
{
    return m_table.Usage("Usage: zolvane-sweep [OPTION]... --out DIR\n"
                         "Runs zolvane-sim over every combination of the given values and seeds, on all\n"
                         "processors, writing one CSV per run into DIR and then DIR/summary.csv. Runs whose\n"
                         "CSV is already in DIR are not run again. A swept option takes one value, a list\n"
                         "a,b,c or, for numbers, a range from:to or from:to:step (to included when a step\n"
                         "lands on it): --food-raise-speed 0:100:10 --hungry-level 200,400 --seeds 1:20\n",
                         "Exit status: 0 when every run is in DIR and the summary was written, 1 when a run\n"
                         "or the summary could not be written or a CSV in DIR is not a whole run, 2 for bad input.\n");
}
