#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CommandMessages.h"

struct SweepOptions;
struct SweepRun;

// The whole of zolvane-sweep behind main(): checks every input before any
// run, makes the runs whose CSV is not yet in the folder (or lists them as
// zolvane-sim commands), then writes the summary from the CSV files.
class SweepCommand {
public:
    static constexpr int EXIT_OK = CommandMessages::EXIT_OK;
    static constexpr int EXIT_FAILED = CommandMessages::EXIT_FAILED;
    static constexpr int EXIT_BAD_INPUT = CommandMessages::EXIT_BAD_INPUT;

    // simPath: the zolvane-sim that --list names in its commands.
    explicit SweepCommand(std::string simPath) : m_simPath(std::move(simPath)) {}

    int Execute(std::span<const std::string_view> args);

private:
    int ListCommands(const std::vector<const SweepRun*>& pending) const;
    int RunAndSummarise(const SweepOptions& options, const std::vector<SweepRun>& runs,
                        const std::vector<const SweepRun*>& pending, const std::string& outDir) const;

    CommandMessages m_messages{"zolvane-sweep"};
    std::string m_simPath;
};
