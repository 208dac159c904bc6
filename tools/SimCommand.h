#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "BufferedWriter.h"
#include "CommandMessages.h"
#include "SimOptions.h"
#include "Outcome.h"

class AtomicFile;
class PopulationHistory;
struct RunOutcome;
class RunSettings;

// The whole program behind main(): parses the arguments, checks every input
// and opens every output before anything is printed, runs, and turns the
// outcome into an exit status.
class SimCommand {
public:
    static constexpr int EXIT_OK = CommandMessages::EXIT_OK;
    static constexpr int EXIT_WRITE_FAILED = CommandMessages::EXIT_FAILED;
    static constexpr int EXIT_BAD_INPUT = CommandMessages::EXIT_BAD_INPUT;
    static constexpr int EXIT_POPULATION_LIMIT = 3;
    static constexpr int EXIT_REPLAY_DIFFERS = 4;

    // Draws a whole run as PNG bytes; refused, saying why, on failure.
    using PlotRenderer = std::function<OutcomeOf<std::string>(const PopulationHistory& history,
                                                              const std::string& title, PlotScale scale)>;

    // Without a renderer (a build without Qt) --plot is refused as bad input.
    explicit SimCommand(PlotRenderer renderPlot = nullptr);
    ~SimCommand();

    // Runs for the arguments after the program name, printing to the
    // standard output and error descriptors.
    int Execute(std::span<const std::string_view> args);

    // The plot's title: the values that tell this run from others.
    static std::string PlotTitle(const RunSettings& settings);

private:
    Outcome OpenOutputs(const SimOptions& options);
    int Run(const SimOptions& options, const RunSettings& settings);
    bool WritePlot(const PopulationHistory& history, const SimOptions& options, const RunSettings& settings,
                   const RunOutcome& outcome);
    bool CheckReplayEnd(const SimOptions& options, const RunSettings& settings, const RunOutcome& outcome);

    CommandMessages m_messages{"zolvane-sim"};
    PlotRenderer m_renderPlot;
    std::unique_ptr<AtomicFile> m_csvFile;
    std::unique_ptr<AtomicFile> m_plotFile;
    std::unique_ptr<BufferedWriter> m_dumpFile;
};
