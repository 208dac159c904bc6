/*
 * Tests ShellWords, which turns words into text a POSIX shell splits back into the same words.
 * Quote leaves words made only of ordinary characters as they are and wraps all others in single
 * quotes, writing an inner quote as '\''. Join is then checked end to end by having /bin/sh run
 * the joined line and echo each word back.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "ShellWords.h"

namespace {

struct QuoteCase {
    std::string name;
    std::string word;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class ShellWordsQuote : public testing::TestWithParam<QuoteCase> {};

TEST_P(ShellWordsQuote, LeavesPlainWordsAndQuotesTheRest)
{
    EXPECT_EQ(ShellWords::Quote(GetParam().word), GetParam().quoted);
}

// '/', '.', '_', '-' and '=' need no quoting. An empty word becomes '' so it still counts as a
// word, and a leading '~' is quoted so the shell does not expand it.
INSTANTIATE_TEST_SUITE_P(Words, ShellWordsQuote,
                         testing::Values(QuoteCase{"Option", "--food-raise-speed", "--food-raise-speed"},
                                         QuoteCase{"Path", "/tmp/runs/food-raise-speed=30_seed=1.csv",
                                                   "/tmp/runs/food-raise-speed=30_seed=1.csv"},
                                         QuoteCase{"Negative", "-5", "-5"}, QuoteCase{"Empty", "", "''"},
                                         QuoteCase{"Space", "my runs", "'my runs'"},
                                         QuoteCase{"Quote", "it's", "'it'\\''s'"},
                                         QuoteCase{"Specials", "$HOME;*`x`", "'$HOME;*`x`'"},
                                         QuoteCase{"Tilde", "~/a", "'~/a'"}),
                         [](const testing::TestParamInfo<QuoteCase>& tested) { return tested.param.name; });

// What matters is what a shell makes of the line: every word back, unchanged.
TEST(ShellWords, AShellReadsTheWordsBackExactly)
{
    // printf reuses its "%s\n" format for every further argument, so each word after the first two
    // is printed on its own line. The words include an empty one, a newline, a tab, backslashes,
    // '!' and glob and variable characters.
    const std::vector<std::string> words{"printf", "%s\\n", "plain",     "two words",   "it's",  "$HOME",    "a\"b",
                                         "*",      "",      "new\nline", "back\\slash", "!bang", "tab\there"};
    // The joined words are the whole script given to sh -c.
    const ProcessResult result = ProcessRun("/bin/sh").Run({"-c", ShellWords::Join(words)});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::string expected;
    // Starts at 2 to skip printf and its format, which are not printed.
    for (std::size_t i = 2; i < words.size(); ++i)
        expected += words[i] + "\n";
    EXPECT_EQ(result.out, expected);
}

} // namespace
