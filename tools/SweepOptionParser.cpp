#include "SweepOptionParser.h"

#include <algorithm>
#include <charconv>

#include "ValueList.h"

namespace {

constexpr std::string_view HELP_OPTION = "--help";
constexpr std::size_t USAGE_OPTION_COLUMN = 30;
constexpr unsigned MAX_JOBS = 1024;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The values of one option from its text, each checked by zolvane-sim's own
// option; an empty error means they were taken.
std::string ExpandChecked(const SimOptionParser::Option& simOption, std::string_view text,
                          std::vector<std::string>& values)
{
    const bool numeric = simOption.valueName == "N";
    const std::string takes = simOption.name + " takes " + simOption.accepts +
                              (numeric ? " (one, a list a,b,c or a range from:to[:step])" : " (one or a list a,b,c)");
    std::string reason;
    const auto expanded = ValueList::Expand(text, numeric, SweepOptionParser::MAX_RUNS, reason);
    if (!expanded)
        return takes + ", not " + Quoted(text) + ": it holds " + reason;
    SimOptions scratch;
    for (const std::string& value : *expanded) {
        if (!simOption.apply(scratch, value))
            return takes + ", not " + Quoted(value) + (value == text ? "" : " (in " + Quoted(text) + ")");
    }
    values = *expanded;
    return {};
}

std::string Flag(bool SweepOptions::*field, SweepOptions& options)
{
    options.*field = true;
    return {};
}

} // namespace

const std::vector<std::string>& SweepOptionParser::SweptOptions()
{
    static const std::vector<std::string> names{
        "--params", "--animals", "--food", "--food-raise-speed", "--hungry-level", "--reproduction-level",
        "--segmentation-level", "--randomize", "--max-population", "--engine"};
    return names;
}

SweepOptionParser::SweepOptionParser()
{
    for (const std::string& name : SweptOptions()) {
        const auto& simOptions = m_simParser.Options();
        const auto simOption = std::find_if(simOptions.begin(), simOptions.end(),
                                            [&name](const SimOptionParser::Option& o) { return o.name == name; });
        m_options.push_back(AxisOption(*simOption));
    }
    const SimOptionParser::Option& seed = *std::find_if(
        m_simParser.Options().begin(), m_simParser.Options().end(),
        [](const SimOptionParser::Option& o) { return o.name == "--seed"; });
    const SimOptionParser::Option& steps = *std::find_if(
        m_simParser.Options().begin(), m_simParser.Options().end(),
        [](const SimOptionParser::Option& o) { return o.name == "--steps"; });

    m_options.push_back({"--seeds", "LIST", "the random seeds of every combination (default 1)",
                         [&seed](SweepOptions& o, std::string_view text) {
                             std::string error = ExpandChecked(seed, text, o.seeds);
                             if (!error.empty())
                                 error.replace(0, seed.name.size(), "--seeds");
                             return error;
                         }});
    m_options.push_back({"--steps", "N", "steps of every run (default 1000)",
                         [&steps](SweepOptions& o, std::string_view text) {
                             SimOptions scratch;
                             if (!steps.apply(scratch, text))
                                 return steps.name + " takes " + steps.accepts + ", not " + Quoted(text);
                             o.steps = std::to_string(scratch.steps);
                             return std::string();
                         }});
    m_options.push_back({"--out", "DIR", "the folder of the run CSVs and summary.csv (created if missing)",
                         [](SweepOptions& o, std::string_view text) {
                             if (text.empty())
                                 return std::string("--out takes a folder, not \"\"");
                             o.outDir = std::string(text);
                             return std::string();
                         }});
    m_options.push_back({"--jobs", "N", "runs at the same time (default: one per processor)",
                         [](SweepOptions& o, std::string_view text) {
                             unsigned value = 0;
                             const char* end = text.data() + text.size();
                             const auto [ptr, ec] = std::from_chars(text.data(), end, value);
                             if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > MAX_JOBS)
                                 return "--jobs takes a whole number from 1 to " + std::to_string(MAX_JOBS) +
                                        ", not " + Quoted(text);
                             o.jobs = value;
                             return std::string();
                         }});
    m_options.push_back({"--list", "", "print one zolvane-sim command per run still to do, and run nothing",
                         [](SweepOptions& o, std::string_view) { return Flag(&SweepOptions::list, o); }});
    m_options.push_back({"--quiet", "", "no progress bar on a terminal",
                         [](SweepOptions& o, std::string_view) { return Flag(&SweepOptions::quiet, o); }});
    m_options.push_back({std::string(HELP_OPTION), "", "print this help and exit",
                         [](SweepOptions&, std::string_view) { return std::string(); }});
}

SweepOptionParser::Option SweepOptionParser::AxisOption(const SimOptionParser::Option& simOption) const
{
    const std::string valueName = simOption.valueName == "N" ? "LIST" : simOption.valueName + ",...";
    return {simOption.name, valueName, simOption.help, [&simOption](SweepOptions& o, std::string_view text) {
                std::vector<std::string> values;
                std::string error = ExpandChecked(simOption, text, values);
                if (!error.empty())
                    return error;
                const auto& order = SweptOptions();
                const auto rank = [&order](const SweepAxis& axis) {
                    return std::find(order.begin(), order.end(), axis.option) - order.begin();
                };
                std::erase_if(o.axes, [&simOption](const SweepAxis& axis) { return axis.option == simOption.name; });
                o.axes.push_back({simOption.name, std::move(values)});
                std::stable_sort(o.axes.begin(), o.axes.end(),
                                 [&rank](const SweepAxis& a, const SweepAxis& b) { return rank(a) < rank(b); });
                return std::string();
            }};
}

const SweepOptionParser::Option* SweepOptionParser::Find(std::string_view name) const
{
    for (const Option& option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

SweepParseOutcome SweepOptionParser::Parse(std::span<const std::string_view> args) const
{
    SweepParseOutcome outcome;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            outcome.error = "unexpected argument " + Quoted(arg) + "; zolvane-sweep --help lists the options";
            return outcome;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = Find(name);
        if (option == nullptr) {
            outcome.error = "unknown option " + Quoted(name) + "; zolvane-sweep --help lists the options";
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
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                outcome.error = option->name + " takes a value, but none was given";
                return outcome;
            }
            value = args[++i];
        }
        outcome.error = option->apply(outcome.options, value);
        if (!outcome.Ok())
            return outcome;
        if (name == HELP_OPTION) {
            outcome.showHelp = true;
            return outcome;
        }
    }
    if (outcome.options.outDir.empty())
        outcome.error = "--out DIR is missing: the folder for the run CSVs and summary.csv";
    return outcome;
}

std::string SweepOptionParser::Usage() const
{
    std::string text =
        "Usage: zolvane-sweep [OPTION]... --out DIR\n"
        "Runs zolvane-sim over every combination of the given values and seeds, on all\n"
        "processors, writing one CSV per run into DIR and then DIR/summary.csv. Runs whose\n"
        "CSV is already in DIR are not run again. A swept option takes one value, a list\n"
        "a,b,c or, for numbers, a range from:to or from:to:step (to included when a step\n"
        "lands on it): --food-raise-speed 0:100:10 --hungry-level 200,400 --seeds 1:20\n"
        "\n";
    for (const Option& option : m_options) {
        std::string left = "  " + option.name;
        if (!option.valueName.empty())
            left += " " + option.valueName;
        left.resize(std::max(left.size() + 1, USAGE_OPTION_COLUMN), ' ');
        text += left + option.help + "\n";
    }
    text += "\nExit status: 0 when every run is in DIR and the summary was written, 1 when a run\n"
            "or the summary could not be written or a CSV in DIR is not a whole run, 2 for bad input.\n";
    return text;
}
