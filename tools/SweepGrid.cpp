/*
 * Turns parsed sweep options into the list of runs: every combination of axis values crossed with
 * every seed. Count multiplies the sizes with an overflow guard, and Build walks run numbers 0 to
 * count-1, decoding each one into value indexes. For each run it assembles zolvane-sim's
 * arguments, names the CSV from the values and seed, and resolves settings by parsing those same
 * arguments with SimOptionParser. As a result, each run's settings match what zolvane-sim would
 * produce from its command.
 */
#include "SweepGrid.h"

#include <filesystem>
#include <limits>
#include <set>
#include <string_view>

#include "Quoted.h"
#include "SimOptionParser.h"

namespace {

std::string Absolute(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    // When absolute fails it returns an empty path, and the path is then kept exactly as given.
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

using Runs = OutcomeOf<std::vector<SweepRun>>;

} // namespace

std::size_t SweepGrid::Count(const SweepOptions& options)
{
    std::size_t count = options.seeds.size();
    for (const SweepAxis& axis : options.axes) {
        // Checks before multiplying so count never wraps; an empty axis, or no seeds (count starts
        // at 0), also yields 0 runs, and Build's loop then never divides by the seed count.
        if (axis.values.empty() || count > std::numeric_limits<std::size_t>::max() / axis.values.size())
            return 0;
        count *= axis.values.size();
    }
    return count;
}

Runs SweepGrid::Build(const SweepOptions& options, const std::string& absoluteOutDir)
{
    const std::size_t count = Count(options);
    std::vector<SweepRun> runs;
    runs.reserve(count);
    std::set<std::string> names;
    const SimOptionParser simParser;
    std::vector<std::size_t> index(options.axes.size(), 0);
    for (std::size_t n = 0; n < count; ++n) {
        // Mixed-radix digits of n: the last option and the seed turn fastest.
        std::size_t rest = n / options.seeds.size();
        // Example with 2 seeds and axis sizes 3 and 2: n=5 gives seed 5%2=1, rest 2, last axis
        // 2%2=0, rest 1, first axis 1%3=1.
        for (std::size_t a = options.axes.size(); a-- > 0;) {
            index[a] = rest % options.axes[a].values.size();
            rest /= options.axes[a].values.size();
        }
        const std::string& seed = options.seeds[n % options.seeds.size()];

        SweepRun run;
        std::string name;
        for (std::size_t a = 0; a < options.axes.size(); ++a) {
            const SweepAxis& axis = options.axes[a];
            const std::string& value = axis.values[index[a]];
            const bool isPath = axis.option == "--params";
            if (isPath)
                run.paramsText = value;
            // The CSV name uses the --params value as given, while the command gets it absolute,
            // so the command works from any working folder.
            run.simArgs.insert(run.simArgs.end(), {axis.option, isPath ? Absolute(value) : value});
            name += NameValue(axis.option, value) + "_";
        }
        name += "seed=" + seed + ".csv";
        // Parameter files with the same stem in different folders produce the same name, for
        // example.
        if (!names.insert(name).second)
            return Runs::Refused("two runs would both write " + Quoted(name) +
                                 " (parameter files with the same name?)");
        run.csvPath = (std::filesystem::path(absoluteOutDir) / name).string();
        run.simArgs.insert(run.simArgs.end(),
                           {"--steps", options.steps, "--seed", seed, "--quiet", "--output", run.csvPath});
        // --continue makes a restarted run resume from the .state file kept beside its CSV.
        if (!options.checkpointEvery.empty())
            run.simArgs.insert(run.simArgs.end(), {"--checkpoint", StatePath(run.csvPath), "--checkpoint-every",
                                                   options.checkpointEvery, "--continue"});

        const std::vector<std::string_view> views(run.simArgs.begin(), run.simArgs.end());
        const ParseOutcome parsed = simParser.Parse(views);
        const Outcome resolved = parsed.Ok() ? run.settings.Resolve(parsed.options) : Outcome(parsed);
        if (!resolved.Ok())
            return Runs::Refused(resolved.strError);
        runs.push_back(std::move(run));
    }
    return Runs::Done(std::move(runs));
}

// Beside the run's CSV, under the same name: "seed=3.csv", "seed=3.state".
std::string SweepGrid::StatePath(const std::string& csvPath)
{
    return std::filesystem::path(csvPath).replace_extension(".state").string();
}

std::string SweepGrid::NameValue(const std::string& option, const std::string& value)
{
    // Drops the leading "--"; for example "--params" with "runs/a.txt" gives "params=a".
    const std::string key = option.substr(2);
    if (option == "--params")
        return key + "=" + std::filesystem::path(value).stem().string();
    return key + "=" + value;
}
