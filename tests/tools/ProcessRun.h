#pragma once
#include <string>
#include <vector>

// What a finished child process left: its exit status and both streams.
struct ProcessResult {
    int exitStatus = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs a program to its end with the given arguments, its standard output
// and error captured through files (or standard output sent to a path the
// test names, such as /dev/full).
class ProcessRun {
public:
    explicit ProcessRun(std::string program);

    ProcessResult Run(const std::vector<std::string>& args) const;
    ProcessResult RunWithStdoutTo(const std::vector<std::string>& args, const std::string& stdoutPath) const;

private:
    std::string m_program;
};
