#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SimOptionParser.h"
#include "SweepOptions.h"

// What the sweep's command line asked for; error holds one sentence naming
// the option when an argument was bad.
struct SweepParseOutcome {
    SweepOptions options;
    bool showHelp = false;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// Reads zolvane-sweep's arguments ("--name value" or "--name=value", a later
// occurrence overriding an earlier one). The swept options are zolvane-sim's
// own, and every value is checked by zolvane-sim's option table, so that a
// sweep refuses exactly what a single run would.
class SweepOptionParser {
public:
    // The most runs one sweep may hold, and so the most values of one option.
    static constexpr std::size_t MAX_RUNS = 100000;

    struct Option {
        std::string name;
        std::string valueName;
        std::string help;
        // Returns an empty string when the value is taken, else the sentence.
        std::function<std::string(SweepOptions&, std::string_view)> apply;
    };

    SweepParseOutcome Parse(std::span<const std::string_view> args) const;
    std::string Usage() const;

    SweepOptionParser();
    // The options hold references into this parser's own table of zolvane-sim options.
    SweepOptionParser(const SweepOptionParser&) = delete;
    SweepOptionParser& operator=(const SweepOptionParser&) = delete;

    // zolvane-sim's options that a sweep can sweep, in its table's order.
    static const std::vector<std::string>& SweptOptions();

private:
    const Option* Find(std::string_view name) const;
    Option AxisOption(const SimOptionParser::Option& simOption) const;

    SimOptionParser m_simParser;
    std::vector<Option> m_options;
};
