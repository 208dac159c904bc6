/*
 * Carries out one simulator command line in a fixed order. The options are parsed and checked for
 * conflicts, the settings are resolved (and, with --continue, taken up again from a checkpoint),
 * and only then are the output files opened, so a bad input leaves no files behind. Run then
 * drives SimRunner, which writes the CSV, the optional dump, the plot history and any checkpoints.
 * Afterwards every output is closed or committed, and each failure is mapped to an exit status.
 * The plot renderer is passed in and may be empty, in which case --plot is refused.
 */
#include "SimCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "AtomicFile.h"
#include "CsvWriter.h"
#include "JsonLinesDumper.h"
#include "PopulationHistory.h"
#include "ProgressMeter.h"
#include "Quoted.h"
#include "RunSettings.h"
#include "SimOptionParser.h"
#include "SimRunner.h"

namespace {

// The options that set a run: a journal and a state already hold them.
constexpr std::string_view RUN_SETTINGS[] = {
    "--params",
    "--animals",
    "--food",
    "--seed",
    "--food-raise-speed",
    "--hungry-level",
    "--reproduction-level",
    "--segmentation-level",
    "--randomize",
};
// A journal holds its length too; a state goes on for --steps more.
constexpr std::string_view REPLAY_CONFLICTS[] = {"--steps", "--resume"};
// --steps is not in this list, because a resumed run goes on for --steps more steps.
constexpr std::string_view RESUME_CONFLICTS[] = {"--replay", "--continue"};

// A value never starts with "--", so every such argument names an option.
Outcome Conflict(std::span<const std::string_view> args, std::string_view option,
                 std::span<const std::string_view> conflicts, std::string_view source)
{
    for (const std::string_view arg : args) {
        // The option name is the part before '=': "--seed=5" gives "--seed". A value given as a
        // separate argument, such as "5", matches no option name.
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto conflicts_with = [name](std::string_view conflict) { return name == conflict; };
        if (std::ranges::any_of(RUN_SETTINGS, conflicts_with) || std::ranges::any_of(conflicts, conflicts_with))
            return Outcome::Refused(std::string(option) + " takes the run's values from " + std::string(source) +
                                    ", so " + std::string(name) + " cannot be given with it");
    }
    return Outcome::Done();
}

// Only the first conflict found is reported. Replay is checked before resume, so giving --replay
// together with --resume is caught as --resume conflicting with --replay.
Outcome OptionConflict(std::span<const std::string_view> args, const SimOptions& options)
{
    if (options.replayPath)
        return Conflict(args, "--replay", REPLAY_CONFLICTS, "the journal");
    if (options.resumePath)
        return Conflict(args, "--resume", RESUME_CONFLICTS, "the state it goes on from");
    if (options.checkpointEvery > 0 && !options.checkpointPath)
        return Outcome::Refused("--checkpoint-every needs --checkpoint, the file to write the state to");
    if (options.continueRun && !options.checkpointPath)
        return Outcome::Refused("--continue needs --checkpoint, the file to go on from");
    // The fingerprints and lifeforms of the steps before a checkpoint are
    // not in it, so a run taken up again could not write them.
    if (options.continueRun && options.withFingerprint)
        return Outcome::Refused("--continue writes the earlier steps from the checkpoint, which keeps no fingerprints, "
                                "so --hash cannot be given with it");
    if (options.continueRun && options.dumpPath)
        return Outcome::Refused("--continue writes the earlier steps from the checkpoint, which keeps no lifeforms, "
                                "so --dump cannot be given with it");
    return Outcome::Done();
}

std::string Hex16(std::uint64_t value)
{
    // Sixteen zero-padded hex digits plus the terminator: 255 gives "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

Outcome CannotCreate(const char* option, const std::string& path, const std::string& reason)
{
    return Outcome::Refused(std::string(option) + " takes a file name to write, not " + Quoted(path) + ": " + reason);
}

} // namespace

// The renderer may be empty; Execute refuses --plot in that case before anything is resolved or
// opened.
SimCommand::SimCommand(PlotRenderer renderPlot) : m_renderPlot(std::move(renderPlot)) {}

SimCommand::~SimCommand() = default;

int SimCommand::Execute(std::span<const std::string_view> args)
{
    const SimOptionParser parser;
    const ParseOutcome parsed = parser.Parse(args);
    if (!parsed.Ok())
        return m_messages.BadInput(parsed.strError);
    if (parsed.showHelp)
        return m_messages.ShowHelp(parser.Usage());
    const Outcome conflict = OptionConflict(args, parsed.options);
    if (!conflict.Ok())
        return m_messages.BadInput(conflict.strError);
    // This is checked before the settings are resolved, so no journal is replayed and no file is
    // created for a plot that cannot be drawn.
    if (parsed.options.plotPath && !m_renderPlot)
        return m_messages.BadInput("--plot is not available: this zolvane-sim was built without Qt");

    RunSettings settings;
    Outcome resolved = settings.Resolve(parsed.options);
    // ContinueFromCheckpoint runs only after Resolve succeeds, because it compares the checkpoint
    // against the run's journal and last step, which Resolve sets.
    if (resolved.Ok())
        resolved = settings.ContinueFromCheckpoint();
    if (!resolved.Ok())
        return m_messages.BadInput(resolved.strError);
    if (parsed.options.plotPath && settings.resumed && settings.history.empty())
        return m_messages.BadInput("--plot draws the whole run, but the state in " +
                                   Quoted(*parsed.options.resumePath) +
                                   " does not hold the counts of its steps before it");
    // The outputs are opened only after every input check has passed.
    const Outcome opened = OpenOutputs(parsed.options);
    if (!opened.Ok())
        return m_messages.BadInput(opened.strError);
    // This is a message, not a failure: the run carries on from the checkpoint's step.
    if (settings.continuesCheckpoint)
        m_messages.Error("going on from step " + std::to_string(settings.firstStep) + " of " +
                         Quoted(*parsed.options.checkpointPath));
    return Run(parsed.options, settings);
}

// The files that vanish on failure come first, so that a later refusal
// leaves nothing behind but, at most, nothing at all.
Outcome SimCommand::OpenOutputs(const SimOptions& options)
{
    if (options.outputPath) {
        auto created = AtomicFile::Create(*options.outputPath);
        if (!created.Ok())
            return CannotCreate("--output", *options.outputPath, created.strError);
        m_csvFile = std::move(created.value);
    }
    if (options.plotPath) {
        auto created = AtomicFile::Create(*options.plotPath);
        if (!created.Ok())
            return CannotCreate("--plot", *options.plotPath, created.strError);
        m_plotFile = std::move(created.value);
    }
    if (options.checkpointPath) {
        // Only a trial: each checkpoint is written whole when it is due.
        auto created = AtomicFile::Create(*options.checkpointPath);
        if (!created.Ok())
            return CannotCreate("--checkpoint", *options.checkpointPath, created.strError);
        // The creation test has passed, so the trial file is discarded at once; SimRunner writes
        // each checkpoint later.
        created.value->Discard();
    }
    if (options.dumpPath) {
        auto created = BufferedWriter::CreateFile(*options.dumpPath);
        if (!created.Ok())
            return CannotCreate("--dump", *options.dumpPath, created.strError);
        m_dumpFile = std::move(created.value);
    }
    return Outcome::Done();
}

int SimCommand::Run(const SimOptions& options, const RunSettings& settings)
{
    BufferedWriter standardOutput(STDOUT_FILENO, "standard output");
    // Without --output, the CSV goes to standard output.
    BufferedWriter& csvOut = m_csvFile ? m_csvFile->Writer() : standardOutput;
    CsvWriter csv(csvOut, options.withFingerprint);
    std::unique_ptr<JsonLinesDumper> dumper;
    if (m_dumpFile)
        dumper = std::make_unique<JsonLinesDumper>(*m_dumpFile);
    PopulationHistory history;
    ProgressMeter progress = ProgressMeter::ForStandardError(options.quiet, "steps", "population");

    csv.WriteHeader();
    SimRunner runner(settings, csv, dumper.get());
    // The history is gathered only when a plot is to be drawn.
    if (m_plotFile)
        runner.SetHistory(history);
    runner.SetProgress(progress);
    const RunOutcome outcome = runner.Run();

    int status = EXIT_OK;
    // This suffix is added to each write error so the reader knows the output is partial; for
    // example, stopping at step 40 of 100 gives " (the run stopped after step 40)".
    const std::string stopped = outcome.lastStep < settings.steps
                                    ? " (the run stopped after step " + std::to_string(outcome.lastStep) + ")"
                                    : std::string();
    // Each output is finished in turn even after an earlier one fails, so every error is reported;
    // any write failure yields EXIT_WRITE_FAILED.
    if (m_plotFile && !WritePlot(history, options, settings, outcome))
        status = EXIT_WRITE_FAILED;
    if (m_dumpFile && !m_dumpFile->Close()) {
        m_messages.Error(m_dumpFile->ErrorText() + stopped);
        status = EXIT_WRITE_FAILED;
    }
    const bool csvWritten = m_csvFile ? m_csvFile->Commit() : standardOutput.Close();
    if (!csvWritten) {
        m_messages.Error((m_csvFile ? m_csvFile->ErrorText() : standardOutput.ErrorText()) + stopped);
        status = EXIT_WRITE_FAILED;
    }
    if (!runner.CheckpointError().empty()) {
        m_messages.Error(runner.CheckpointError() + stopped);
        status = EXIT_WRITE_FAILED;
    }
    // A replay mismatch sets the status only if no write failed, because a write failure takes
    // precedence.
    if (!CheckReplayEnd(options, settings, outcome) && status == EXIT_OK)
        status = EXIT_REPLAY_DIFFERS;
    // The limit is always reported, but its status is used only when nothing else failed.
    if (outcome.reachedLimit) {
        m_messages.Error("the population reached the limit of " + std::to_string(settings.maxPopulation) +
                         " lifeforms at step " + std::to_string(outcome.lastStep) + "; the run stopped there");
        if (status == EXIT_OK)
            status = EXIT_POPULATION_LIMIT;
    }
    return status;
}

// A replay that ran to the end must end where the journal says, to the bit:
// otherwise the journal was edited, or this engine differs from the one
// that made it. A run cut short by a failed output or the limit is not checked.
bool SimCommand::CheckReplayEnd(const SimOptions& options, const RunSettings& settings, const RunOutcome& outcome)
{
    // Returns true when there is nothing to check: no journal, a stop at the limit, a run that
    // ended before the journal's last step, or a matching fingerprint.
    if (!settings.journal || outcome.reachedLimit || outcome.lastStep != settings.steps ||
        outcome.fingerprint == settings.journal->nEndFingerprint)
        return true;
    // The journal comes either from --replay or from a resumed state whose journal runs on beyond
    // it, so the path is taken from whichever option was given.
    const std::string& path = options.replayPath ? *options.replayPath : *options.resumePath;
    m_messages.Error("the replay of " + Quoted(path) + " ends at step " + std::to_string(outcome.lastStep) +
                     " with the fingerprint " + Hex16(outcome.fingerprint) + ", but the journal's end line says " +
                     Hex16(settings.journal->nEndFingerprint) +
                     ": the journal was edited, or it was made by a different engine");
    return false;
}

bool SimCommand::WritePlot(const PopulationHistory& history, const SimOptions& options, const RunSettings& settings,
                           const RunOutcome& outcome)
{
    // A replay's values change on the way; the journal tells them.
    std::string title =
        options.replayPath
            ? "replay of " + std::filesystem::path(*options.replayPath).filename().string() + ": " +
                  std::to_string(settings.steps) + " steps from the random state " + std::to_string(settings.seed)
        : options.resumePath
            ? "resumed from " + std::filesystem::path(*options.resumePath).filename().string() + " at step " +
                  std::to_string(settings.firstStep) + " to step " + std::to_string(settings.steps)
            : PlotTitle(settings);
    // The limit adds a second line to the title.
    if (outcome.reachedLimit)
        title += "\nstopped at step " + std::to_string(outcome.lastStep) + ": the population reached the limit of " +
                 std::to_string(settings.maxPopulation);
    // If the renderer fails, the plot file is discarded, so no partial image is left behind.
    const OutcomeOf<std::string> png = m_renderPlot(history, title, options.plotScale);
    if (!png.Ok()) {
        m_plotFile->Discard();
        m_messages.Error("cannot draw the plot: " + png.strError);
        return false;
    }
    // The PNG is written whole before Commit; a failed commit is reported with the file's own
    // error text.
    m_plotFile->Writer().Write(png.value);
    if (m_plotFile->Commit())
        return true;
    m_messages.Error(m_plotFile->ErrorText());
    return false;
}

// The title for a run seeded from options: the four levels, whether the run is randomized, the
// seed and the two starting counts.
std::string SimCommand::PlotTitle(const RunSettings& settings)
{
    const SimParameters& r = settings.record;
    std::string title = "food raise speed " + std::to_string(r.nFoodRaiseSpeed) + ", hungry level " +
                        std::to_string(r.nHungryLevel) + ", reproduction level " +
                        std::to_string(r.nReproductionLevel) + ", segmentation level " +
                        std::to_string(r.nSegmentationLevel);
    if (r.bRandomize != 0)
        title += ", randomized";
    return title + "; seed " + std::to_string(settings.seed) + ", " + std::to_string(settings.animals) +
           " animals and " + std::to_string(settings.food) + " food plants";
}
