#pragma once
#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Quoted.h"
#include "Outcome.h"

// What a command line asked for: the options, the usage text, or nothing
// because an argument was bad (then strError holds one sentence naming the
// option).
template <typename Settings>
struct ParsedCommandLine : Outcome {
    Settings options;
    bool showHelp = false;
};

// The command-line rules both tools share, over a table of options:
// "--name VALUE" or "--name=VALUE"; a later occurrence overrides an earlier
// one; an argument that starts with "--" is never taken as a value, so
// "--dump --steps 5" is a missing file name; "--help" stops the parsing.
template <typename Settings>
class OptionTable {
public:
    // One row. A flag has an empty valueName and gets an empty value. apply
    // is Done when it took the value; Refusal() gives the usual refusal.
    struct Option {
        std::string name;
        std::string valueName;
        std::string accepts; // what the option takes, as the messages say it
        std::string help;
        std::function<Outcome(Settings&, std::string_view)> apply;

        Outcome Refusal(std::string_view value) const
        {
            return Outcome::Refused(name + " takes " + accepts + ", not " + Quoted(value));
        }
    };

    static constexpr std::string_view HELP_OPTION = "--help";

    // program names the tool in the messages; the help option is added last.
    OptionTable(std::string program, std::vector<Option> options)
        : m_program(std::move(program)), m_options(std::move(options))
    {
        m_options.push_back({std::string(HELP_OPTION), "", "no value", "print this help and exit",
                             [](Settings&, std::string_view) { return Outcome::Done(); }});
    }

    ParsedCommandLine<Settings> Parse(std::span<const std::string_view> args, Settings options = {}) const
    {
        ParsedCommandLine<Settings> parsed;
        parsed.options = std::move(options);
        for (std::size_t i = 0; i < args.size() && parsed.Ok() && !parsed.showHelp; ++i) {
            static_cast<Outcome&>(parsed) = ParseOne(args, i, parsed);
        }
        return parsed;
    }

    // The text printed for --help: the intro, one line per option, the outro.
    std::string Usage(const std::string& intro, const std::string& outro) const
    {
        std::string text = intro + "\n";
        for (const Option& option : m_options) {
            std::string left = "  " + option.name;
            if (!option.valueName.empty())
                left += " " + option.valueName;
            left.resize(std::max(left.size() + 1, USAGE_OPTION_COLUMN), ' ');
            text += left + option.help + "\n";
        }
        return text + "\n" + outro;
    }

    const std::vector<Option>& Options() const { return m_options; }

    const Option* Find(std::string_view name) const
    {
        const auto found =
            std::find_if(m_options.begin(), m_options.end(), [name](const Option& o) { return o.name == name; });
        return found == m_options.end() ? nullptr : &*found;
    }

private:
    static constexpr std::size_t USAGE_OPTION_COLUMN = 30;

    // Reads the argument at i, and its value if it takes one (moving i on).
    Outcome ParseOne(std::span<const std::string_view> args, std::size_t& i, ParsedCommandLine<Settings>& parsed) const
    {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--"))
            return Outcome::Refused("unexpected argument " + Quoted(arg) + "; " + m_program +
                                    " --help lists the options");
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* option = Find(name);
        if (option == nullptr)
            return Outcome::Refused("unknown option " + Quoted(name) + "; " + m_program + " --help lists the options");
        const bool isFlag = option->valueName.empty();
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            if (isFlag)
                return Outcome::Refused(option->name + " takes no value, not " + Quoted(value));
        } else if (!isFlag) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return Outcome::Refused(option->name + " takes " + option->accepts + ", but no value was given");
            value = args[++i];
        }
        parsed.showHelp = name == HELP_OPTION;
        return option->apply(parsed.options, value);
    }

    std::string m_program;
    std::vector<Option> m_options;
};
