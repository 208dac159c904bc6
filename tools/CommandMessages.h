#pragma once
#include <string>

// How both tools speak to their user: the usage on standard output for
// --help, and every error as one line on standard error after the program's
// name, with the exit statuses they share.
class CommandMessages {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1; // an output could not be written, a run failed
    static constexpr int EXIT_BAD_INPUT = 2;

    explicit CommandMessages(std::string program) : m_program(std::move(program)) {}

    // Prints the usage; EXIT_OK, or EXIT_FAILED when standard output failed.
    int ShowHelp(const std::string& usage) const;
    // Reports the sentence; EXIT_BAD_INPUT.
    int BadInput(const std::string& sentence) const;
    void Error(const std::string& sentence) const;

private:
    std::string m_program;
};
