#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

// The values one sweep option stands for, from its text: a single value, a
// list "a,b,c", and, for numbers, ranges "from:to" (step 1) or
// "from:to:step" that include "to" when a step lands on it; list items may
// themselves be ranges ("0:50:10,100"). Values keep their text, so that
// zolvane-sim's own option checks them.
class ValueList {
public:
    // The values in the order given; refused, naming what it holds, for an
    // empty item, a malformed or empty range, a value given twice, or more
    // than maxValues values.
    static OutcomeOf<std::vector<std::string>> Expand(std::string_view text, bool numeric, std::size_t maxValues);

private:
    // Appends the range's values to values.
    static Outcome ExpandRange(std::string_view item, std::size_t maxValues, std::vector<std::string>& values);
    static std::optional<std::int64_t> Whole(std::string_view text);
};
