#include "SweepCommand.h"

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "AtomicFile.h"
#include "BufferedWriter.h"
#include "ProgressMeter.h"
#include "ShellWords.h"
#include "SweepExecutor.h"
#include "SweepGrid.h"
#include "SweepOptionParser.h"
#include "SweepSummary.h"

namespace {

constexpr const char* PROGRAM_NAME = "zolvane-sweep";
constexpr const char* SUMMARY_NAME = "summary.csv";

// The folder made absolute: the listed commands may run anywhere.
std::string AbsoluteFolder(const std::string& dir)
{
    std::error_code error;
    std::string text = std::filesystem::absolute(dir, error).lexically_normal().string();
    if (error)
        return dir;
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Creates the folder if missing; an empty string when it is there.
std::string CreateFolder(const std::string& given, const std::string& absolute)
{
    std::error_code error;
    std::filesystem::create_directories(absolute, error);
    if (!error && !std::filesystem::is_directory(absolute, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        return {};
    return "--out takes a folder to write into, not \"" + given + "\": " + error.message();
}

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

} // namespace

int SweepCommand::Execute(std::span<const std::string_view> args)
{
    const SweepOptionParser parser;
    const SweepParseOutcome parsed = parser.Parse(args);
    if (!parsed.Ok())
        return ReportBadInput(parsed.error);
    if (parsed.showHelp)
        return ShowHelp(parser.Usage());
    const SweepOptions& options = parsed.options;

    const std::size_t count = SweepGrid::Count(options);
    if (count == 0 || count > SweepOptionParser::MAX_RUNS)
        return ReportBadInput("the sweep would make " + (count == 0 ? std::string("too many") : std::to_string(count)) +
                              " runs; it may make at most " + std::to_string(SweepOptionParser::MAX_RUNS));
    std::string reason;
    const std::string outDir = AbsoluteFolder(options.outDir);
    const std::vector<SweepRun> runs = SweepGrid::Build(options, outDir, reason);
    if (runs.empty())
        return ReportBadInput(reason);
    reason = CreateFolder(options.outDir, outDir);
    if (!reason.empty())
        return ReportBadInput(reason);

    // A run whose CSV is there was made before; temporary files do not count.
    std::vector<const SweepRun*> pending;
    for (const SweepRun& run : runs) {
        std::error_code ignored;
        if (!std::filesystem::exists(run.csvPath, ignored))
            pending.push_back(&run);
    }
    if (options.list)
        return ListCommands(pending);
    return RunAndSummarise(options, runs, pending, outDir);
}

int SweepCommand::ListCommands(const std::vector<const SweepRun*>& pending) const
{
    if (::access(m_simPath.c_str(), X_OK) != 0) {
        ReportError("zolvane-sim is not where the listed commands would call it: \"" + m_simPath + "\"");
        return EXIT_FAILED;
    }
    BufferedWriter out(STDOUT_FILENO, "standard output");
    for (const SweepRun* pRun : pending) {
        std::vector<std::string> words{m_simPath};
        words.insert(words.end(), pRun->simArgs.begin(), pRun->simArgs.end());
        out.Write(ShellWords::Join(words));
        out.Put('\n');
    }
    if (out.Close())
        return EXIT_OK;
    ReportError(out.ErrorText());
    return EXIT_FAILED;
}

int SweepCommand::RunAndSummarise(const SweepOptions& options, const std::vector<SweepRun>& runs,
                                  const std::vector<const SweepRun*>& pending, const std::string& outDir) const
{
    ProgressMeter progress = ProgressMeter::ForStandardError(options.quiet, "runs", "");
    const std::vector<std::string> runErrors =
        SweepExecutor::RunAll(pending, options.jobs != 0 ? options.jobs : DefaultJobs(), progress);
    for (const std::string& error : runErrors)
        ReportError(error);
    if (!runErrors.empty())
        return EXIT_FAILED;

    std::vector<std::string> problems;
    const std::optional<std::string> summary = SweepSummary::Build(runs, problems);
    for (const std::string& problem : problems)
        ReportError(problem);
    if (!summary)
        return EXIT_FAILED;
    std::string reason;
    const std::string summaryPath = outDir + "/" + SUMMARY_NAME;
    const std::unique_ptr<AtomicFile> file = AtomicFile::Create(summaryPath, reason);
    if (!file) {
        ReportError("cannot write to \"" + summaryPath + "\": " + reason);
        return EXIT_FAILED;
    }
    file->Writer().Write(*summary);
    if (!file->Commit()) {
        ReportError(file->ErrorText());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

int SweepCommand::ShowHelp(const std::string& usage)
{
    BufferedWriter out(STDOUT_FILENO, "standard output");
    out.Write(usage);
    if (out.Close())
        return EXIT_OK;
    ReportError(out.ErrorText());
    return EXIT_FAILED;
}

int SweepCommand::ReportBadInput(const std::string& sentence)
{
    ReportError(sentence);
    return EXIT_BAD_INPUT;
}

void SweepCommand::ReportError(const std::string& sentence)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, sentence.c_str());
}
