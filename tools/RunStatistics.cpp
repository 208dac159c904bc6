/*
 * Reads a CSV made of "step,animals,food" lines and folds each row into running statistics.
 * FromCsv checks the header, splits the rest at each "\n", parses every row with ReadRow, and
 * requires the steps to count up 0, 1, 2, and so on. Each accepted row goes to Add, which keeps
 * the last row, the first steps at which the population died out, the sums and the peaks.
 */
#include "RunStatistics.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr std::string_view HEADER = "step,animals,food\n";

// Three whole numbers separated by commas, the line without its "\n".
bool ReadRow(std::string_view line, std::array<std::int64_t, 3>& numbers)
{
    const char* pos = line.data();
    const char* end = line.data() + line.size();
    // Each field after the first must be preceded by exactly one comma.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (pos == end || *pos != ',')
                return false;
            ++pos;
        }
        const auto [ptr, ec] = std::from_chars(pos, end, numbers[i]);
        // from_chars accepts a leading '-', so negative counts are parsed first and then refused
        // here.
        if (ec != std::errc() || ptr == pos || numbers[i] < 0)
            return false;
        pos = ptr;
    }
    // Any characters after the third number make the row fail; a "\r" before the newline does
    // this, so a file with CRLF line endings is refused.
    return pos == end;
}

} // namespace

OutcomeOf<RunStatistics> RunStatistics::FromCsv(std::string_view text)
{
    if (!text.starts_with(HEADER))
        return OutcomeOf<RunStatistics>::Refused("it does not start with the line \"step,animals,food\"");
    text.remove_prefix(HEADER.size());
    RunStatistics statistics;
    std::int64_t expectedStep = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // Text after the last newline that has no newline of its own is taken as a truncated
        // write.
        if (newline == std::string_view::npos)
            return OutcomeOf<RunStatistics>::Refused("its last line is cut short");
        std::array<std::int64_t, 3> row{};
        // A skipped, repeated or out-of-order step is refused, because each row must carry the
        // step number that comes next.
        if (!ReadRow(text.substr(0, newline), row) || row[0] != expectedStep)
            return OutcomeOf<RunStatistics>::Refused("the line for step " + std::to_string(expectedStep) +
                                                     " is missing or malformed");
        statistics.Add(row[0], row[1], row[2]);
        text.remove_prefix(newline + 1);
        ++expectedStep;
    }
    // A file with only the header line is refused.
    if (expectedStep == 0)
        return OutcomeOf<RunStatistics>::Refused("it has no line for step 0");
    return OutcomeOf<RunStatistics>::Done(statistics);
}

void RunStatistics::Add(std::int64_t step, std::int64_t animals, std::int64_t food)
{
    finalStep = step;
    finalAnimals = animals;
    finalFood = food;
    // The optional is set only once, so it keeps the first step with no animals even if animals
    // appear again later.
    if (animals == 0 && !animalsDiedOutAt)
        animalsDiedOutAt = step;
    if (animals + food == 0 && !emptyAt)
        emptyAt = step;
    animalSum += animals;
    foodSum += food;
    peakAnimals = std::max(peakAnimals, animals);
    peakFood = std::max(peakFood, food);
}
