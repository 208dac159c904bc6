/*
 * Turns a sweep option's text into its values: comma-separated items are kept as text, rewritten
 * in plain decimal when numeric, or expanded from from:to or from:to:step ranges. The count is
 * checked after each item and before a range is expanded, so a huge range is refused without being
 * built; duplicates are checked last, over the whole list.
 */
#include "ValueList.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "Quoted.h"

namespace {

// Keeps empty pieces, so "a,,b" gives "a", "", "b", and empty text gives one empty piece, which
// Expand refuses.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string MoreThan(std::size_t maxValues) { return "more than " + std::to_string(maxValues) + " values"; }

using Values = OutcomeOf<std::vector<std::string>>;

} // namespace

Values ValueList::Expand(std::string_view text, bool numeric, std::size_t maxValues)
{
    std::vector<std::string> values;
    for (const std::string_view item : Split(text, ',')) {
        if (item.empty())
            return Values::Refused("an empty item");
        // Only numeric items holding ':' are ranges; in a non-numeric list the colon stays part of
        // the value.
        if (numeric && item.find(':') != std::string_view::npos) {
            const Outcome range = ExpandRange(item, maxValues, values);
            if (!range.Ok())
                return Values::Refused(range.strError);
        } else if (const auto whole = numeric ? Whole(item) : std::nullopt) {
            // In plain decimal, so that 0200 and 200 name the same run.
            values.push_back(std::to_string(*whole));
        } else {
            values.emplace_back(item);
        }
        if (values.size() > maxValues)
            return Values::Refused(MoreThan(maxValues));
    }
    // A value given twice would be the same run twice, under the same file name.
    std::set<std::string> seen;
    for (const std::string& value : values) {
        // Compares exact text, so numeric items clash after normalizing: "0200,200" is refused.
        if (!seen.insert(value).second)
            return Values::Refused(Quoted(value) + " twice");
    }
    return Values::Done(std::move(values));
}

Outcome ValueList::ExpandRange(std::string_view item, std::size_t maxValues, std::vector<std::string>& values)
{
    const std::vector<std::string_view> parts = Split(item, ':');
    const auto from = Whole(parts[0]);
    const auto to = parts.size() > 1 ? Whole(parts[1]) : std::nullopt;
    const auto step = parts.size() == 3 ? Whole(parts[2]) : std::optional<std::int64_t>(1);
    if (parts.size() > 3 || !from || !to || !step)
        return Outcome::Refused("the range " + Quoted(item) +
                                ", which is not from:to or from:to:step in whole numbers");
    if (*step < 1 || *from > *to)
        return Outcome::Refused("the range " + Quoted(item) + ", which needs from <= to and a step of 1 or more");
    // Counted before expanding, so that 0:9000000000000000000 is refused at once.
    const std::uint64_t stepsBetween =
        (static_cast<std::uint64_t>(*to) - static_cast<std::uint64_t>(*from)) / static_cast<std::uint64_t>(*step);
    // stepsBetween is tested alone first so that the sum cannot wrap. With maxValues 10 and 4
    // values already held, 0:9 gives 9 steps and 4 + 9 + 1 = 14, which is refused; 0:50:10 gives 5
    // steps, so six values from 0 to 50.
    if (stepsBetween >= maxValues || values.size() + stepsBetween + 1 > maxValues)
        return Outcome::Refused(MoreThan(maxValues));
    for (std::uint64_t i = 0; i <= stepsBetween; ++i)
        values.push_back(std::to_string(*from + static_cast<std::int64_t>(i) * *step));
    return Outcome::Done();
}

std::optional<std::int64_t> ValueList::Whole(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus or spaces; the end check refuses trailing text
    // such as "12a", and out-of-range numbers set ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
