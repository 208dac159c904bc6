#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SimOptions.h"

// What the command line asked for: a run, the usage text, or nothing because
// an argument was bad (then error holds one sentence naming the option).
struct ParseOutcome {
    SimOptions options;
    bool showHelp = false;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// Reads "--name value" and "--name=value" arguments against a table of
// options; a later occurrence of an option overrides an earlier one.
class SimOptionParser {
public:
    // One row of the table. apply returns false when the value is not one
    // that the option accepts; a flag (empty valueName) gets an empty value.
    struct Option {
        std::string name;
        std::string valueName;
        std::string accepts;
        std::string help;
        std::function<bool(SimOptions&, std::string_view)> apply;
    };

    SimOptionParser();

    // Parses the arguments after the program name.
    ParseOutcome Parse(std::span<const std::string_view> args) const;

    // The text printed for --help, one line per option of the table.
    std::string Usage() const;

    const std::vector<Option>& Options() const { return m_options; }

private:
    const Option* Find(std::string_view name) const;

    std::vector<Option> m_options;
};
