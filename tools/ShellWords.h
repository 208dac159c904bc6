#pragma once
#include <string>
#include <string_view>
#include <vector>

// Words made safe for a POSIX shell: a word of only plain characters stays
// as it is, anything else goes in single quotes (a quote inside as '\'').
class ShellWords {
public:
    static std::string Quote(std::string_view word);
    // The words quoted and joined by spaces: one command line.
    static std::string Join(const std::vector<std::string>& words);
};
