#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One lifeform as the dump lists it, its numbers read back from their text.
struct DumpedLifeform {
    std::int64_t kind = 0;
    double x = 0.0;
    double y = 0.0;
    std::int64_t energy = 0;
    std::int64_t age = 0;
    double size = 0.0;
    std::optional<double> heading; // animals only
    std::optional<double> speed;   // animals only
};

// A strict reader of one dump line: {"step":K,"lifeforms":[[...],...]} with
// no spaces; every number must be read whole. Anything else is nullopt.
struct DumpLine {
    std::int64_t step = 0;
    std::vector<DumpedLifeform> lifeforms;

    static std::optional<DumpLine> Parse(std::string_view line);
};

// The lines of a text, each without its "\n"; a last line without "\n" is kept too.
std::vector<std::string> SplitLines(const std::string& text);
