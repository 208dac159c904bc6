#pragma once
#include <QStringView>
#include <cstdint>
#include <optional>

// Reads the number at the start of an edit text the way the control panel
// always has: white space skipped, an optional "+", then decimal digits up to
// the first character that is not one; the rest of the text is ignored.
class EditNumber {
public:
    static constexpr std::uint64_t MAX_VALUE = 4294967295u;

    // The number, or nothing when the text holds no leading digits, starts
    // with a minus sign, or holds a number above 4294967295.
    static std::optional<std::uint32_t> Read(QStringView text);
};
