/*
 * Runs a sweep of zolvane-sim runs: parses the options, bounds the number of runs, builds each
 * run's arguments and CSV path under an absolute output folder, and creates that folder only once
 * all input has passed. A run whose CSV file already exists counts as done, so a stopped sweep can
 * be started again and makes only what is left. The runs still to do are either printed as shell
 * command lines or run in parallel; after that, every run's CSV is read into summary.csv in the
 * folder, which is committed through AtomicFile only after every line has been read.
 */
#include "SweepCommand.h"

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "AtomicFile.h"
#include "BufferedWriter.h"
#include "ProgressMeter.h"
#include "Quoted.h"
#include "ShellWords.h"
#include "SweepExecutor.h"
#include "SweepGrid.h"
#include "SweepOptionParser.h"
#include "SweepSummary.h"

namespace {

constexpr const char* SUMMARY_NAME = "summary.csv";

// The folder made absolute: the listed commands may run anywhere.
std::string AbsoluteFolder(const std::string& dir)
{
    std::error_code error;
    // lexically_normal drops "." and ".." parts: "out/" becomes the working folder followed by
    // "/out/", and the trailing '/' is removed below.
    std::string text = std::filesystem::absolute(dir, error).lexically_normal().string();
    // When the folder cannot be made absolute, the given text is used as it stands.
    if (error)
        return dir;
    // The size check keeps the root "/" from being cut to an empty string.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Creates the folder if missing.
Outcome CreateFolder(const std::string& given, const std::string& absolute)
{
    std::error_code error;
    std::filesystem::create_directories(absolute, error);
    // A path that exists but is not a folder is refused here even when create_directories reported
    // nothing; an error from is_directory itself is kept.
    if (!error && !std::filesystem::is_directory(absolute, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        return Outcome::Done();
    return Outcome::Refused("--out takes a folder to write into, not " + Quoted(given) + ": " + error.message());
}

// hardware_concurrency may return 0 when the count is unknown, so at least one job is used.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

} // namespace

int SweepCommand::Execute(std::span<const std::string_view> args)
{
    const SweepOptionParser parser;
    const SweepParseOutcome parsed = parser.Parse(args);
    if (!parsed.Ok())
        return m_messages.BadInput(parsed.strError);
    if (parsed.showHelp)
        return m_messages.ShowHelp(parser.Usage());
    const SweepOptions& options = parsed.options;

    const std::size_t count = SweepGrid::Count(options);
    // A count of 0 is reported as "too many" runs, never as an empty sweep.
    if (count == 0 || count > SweepOptionParser::MAX_RUNS)
        return m_messages.BadInput("the sweep would make " +
                                   (count == 0 ? std::string("too many") : std::to_string(count)) +
                                   " runs; it may make at most " + std::to_string(SweepOptionParser::MAX_RUNS));
    // The folder is made absolute before Build, so the paths inside each run's arguments work from
    // any working folder.
    const std::string outDir = AbsoluteFolder(options.outDir);
    const OutcomeOf<std::vector<SweepRun>> built = SweepGrid::Build(options, outDir);
    if (!built.Ok())
        return m_messages.BadInput(built.strError);
    const std::vector<SweepRun>& runs = built.value;
    // The folder is created only after the grid has been built, so refused input leaves nothing on
    // disk.
    const Outcome created = CreateFolder(options.outDir, outDir);
    if (!created.Ok())
        return m_messages.BadInput(created.strError);

    // A run whose CSV is there was made before; temporary files do not count.
    std::vector<const SweepRun*> pending;
    for (const SweepRun& run : runs) {
        std::error_code ignored;
        // If existence cannot be checked, exists returns false and the run stays pending.
        if (!std::filesystem::exists(run.csvPath, ignored))
            pending.push_back(&run);
    }
    if (options.list)
        return ListCommands(pending);
    return RunAndSummarise(options, runs, pending, outDir);
}

int SweepCommand::ListCommands(const std::vector<const SweepRun*>& pending) const
{
    // The path is checked before anything is printed, so a listing is never left half written.
    if (::access(m_simPath.c_str(), X_OK) != 0) {
        m_messages.Error("zolvane-sim is not where the listed commands would call it: " + Quoted(m_simPath));
        return EXIT_FAILED;
    }
    BufferedWriter out(STDOUT_FILENO, "standard output");
    for (const SweepRun* pRun : pending) {
        std::vector<std::string> words{m_simPath};
        words.insert(words.end(), pRun->simArgs.begin(), pRun->simArgs.end());
        // ShellWords::Join quotes each word, so a listed line can be run by a shell as it stands.
        out.Write(ShellWords::Join(words));
        out.Put('\n');
    }
    // Close reports a write error hit at any point in the listing, so a partly written list ends
    // with EXIT_FAILED.
    if (out.Close())
        return EXIT_OK;
    m_messages.Error(out.ErrorText());
    return EXIT_FAILED;
}

int SweepCommand::RunAndSummarise(const SweepOptions& options, const std::vector<SweepRun>& runs,
                                  const std::vector<const SweepRun*>& pending, const std::string& outDir) const
{
    ProgressMeter progress = ProgressMeter::ForStandardError(options.quiet, "runs", "");
    const std::vector<std::string> runErrors =
        SweepExecutor::RunAll(pending, options.jobs != 0 ? options.jobs : DefaultJobs(), progress);
    for (const std::string& error : runErrors)
        m_messages.Error(error);
    // Any failed run stops here, before the summary, so no summary.csv is written.
    if (!runErrors.empty())
        return EXIT_FAILED;

    // Every run that is not whole is named, not just the first.
    std::string summary = SweepSummary::Header();
    bool whole = true;
    // All runs are read, not only the pending ones, so runs made by an earlier start are
    // summarised as well.
    for (const SweepRun& run : runs) {
        const OutcomeOf<std::string> line = SweepSummary::LineFromFile(run);
        if (!line.Ok())
            m_messages.Error(line.strError);
        whole = whole && line.Ok();
        summary += line.value;
    }
    if (!whole)
        return EXIT_FAILED;
    const std::string summaryPath = outDir + "/" + SUMMARY_NAME;
    // The summary goes to a new AtomicFile and appears only when Commit succeeds.
    const OutcomeOf<std::unique_ptr<AtomicFile>> created = AtomicFile::Create(summaryPath);
    if (!created.Ok()) {
        m_messages.Error("cannot write to " + Quoted(summaryPath) + ": " + created.strError);
        return EXIT_FAILED;
    }
    const std::unique_ptr<AtomicFile>& file = created.value;
    file->Writer().Write(summary);
    if (!file->Commit()) {
        m_messages.Error(file->ErrorText());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
