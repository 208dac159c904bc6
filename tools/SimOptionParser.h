#pragma once
#include <span>
#include <string>
#include <string_view>

#include "OptionTable.h"
#include "SimOptions.h"

using ParseOutcome = ParsedCommandLine<SimOptions>;

// zolvane-sim's table of options, read by the rules both tools share.
class SimOptionParser {
public:
    using Option = OptionTable<SimOptions>::Option;

    SimOptionParser();

    // Parses the arguments after the program name.
    ParseOutcome Parse(std::span<const std::string_view> args) const { return m_table.Parse(args); }

    // The text printed for --help, one line per option of the table.
    std::string Usage() const;

    const std::vector<Option>& Options() const { return m_table.Options(); }
    // The row of an option by its name ("--seed"); null when there is none.
    const Option* Find(std::string_view name) const { return m_table.Find(name); }

private:
    static std::vector<Option> TableOfOptions();

    OptionTable<SimOptions> m_table;
};
