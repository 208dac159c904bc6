#pragma once
#include <span>
#include <string>
#include <string_view>

// The whole program behind main(): parses the arguments, checks every input
// before anything is printed, runs, and turns the outcome into an exit status.
class SimCommand {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_WRITE_FAILED = 1;
    static constexpr int EXIT_BAD_INPUT = 2;

    // Runs for the arguments after the program name, printing to the
    // standard output and error descriptors.
    int Execute(std::span<const std::string_view> args);

private:
    int ShowHelp(const std::string& usage);
    static int ReportBadInput(const std::string& sentence);
    static void ReportError(const std::string& sentence);
};
