#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SimOptionParser.h"
#include "SweepOptions.h"

using SweepParseOutcome = ParsedCommandLine<SweepOptions>;

// zolvane-sweep's table of options, read by the rules both tools share. The
// swept options are zolvane-sim's
// own, and every value is checked by zolvane-sim's option table, so that a
// sweep refuses exactly what a single run would.
class SweepOptionParser {
public:
    // The most runs one sweep may hold, and so the most values of one option.
    static constexpr std::size_t MAX_RUNS = 100000;

    using Option = OptionTable<SweepOptions>::Option;

    SweepParseOutcome Parse(std::span<const std::string_view> args) const;
    std::string Usage() const;

    SweepOptionParser();
    // The options hold references into this parser's own table of zolvane-sim options.
    SweepOptionParser(const SweepOptionParser&) = delete;
    SweepOptionParser& operator=(const SweepOptionParser&) = delete;

    // zolvane-sim's options that a sweep can sweep, in its table's order.
    static const std::vector<std::string>& SweptOptions();

private:
    std::vector<Option> TableOfOptions() const;
    Option AxisOption(const SimOptionParser::Option& simOption) const;
    static Option PassedOnNumber(const SimOptionParser::Option& simOption, const char* pszHelp,
                                 std::int64_t SimOptions::*simField, std::string SweepOptions::*field);

    SimOptionParser m_simParser;
    OptionTable<SweepOptions> m_table;
};
