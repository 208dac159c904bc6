/*
 * Quotes words for a POSIX shell and joins them into one command line; every word goes through
 * Quote, and the words are separated by single spaces.
 */
#include "ShellWords.h"

namespace {

bool IsPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+=.,/:@%").find(c) != std::string_view::npos;
}

} // namespace

std::string ShellWords::Quote(std::string_view word)
{
    // An empty word is not plain, so it becomes '', which the shell keeps as an empty argument.
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && IsPlain(c);
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    // For example, it's becomes 'it'\''s': the quote is closed, a backslash-escaped quote is
    // added, and the quote is opened again.
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ShellWords::Join(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += Quote(word);
    }
    return line;
}
