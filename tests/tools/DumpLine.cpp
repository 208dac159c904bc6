/*
 * Parses a dump line by consuming it left to right with Reader, a cursor over a string_view.
 * Punctuation is matched with Expect, and each number is cut out with Token and converted by
 * Whole. ReadLifeform reads one bracketed list, and Parse wraps the step around the lifeform
 * lists; any mismatch returns nullopt at once. SplitLines produces the lines that Parse takes.
 */
#include "DumpLine.h"

#include <charconv>

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool Expect(std::string_view literal)
    {
        if (!m_text.starts_with(literal))
            return false;
        m_text.remove_prefix(literal.size());
        return true;
    }

    bool Peek(char c) const { return !m_text.empty() && m_text.front() == c; }
    bool AtEnd() const { return m_text.empty(); }

    // The text up to the next ',' or ']'.
    std::string_view Token()
    {
        // When no ',' or ']' is left, find_first_of gives npos and the token is the rest of the
        // text.
        const std::size_t end = m_text.find_first_of(",]");
        const std::string_view token = m_text.substr(0, end);
        m_text.remove_prefix(token.size());
        return token;
    }

private:
    std::string_view m_text;
};

template <typename T>
std::optional<T> Whole(std::string_view token)
{
    T value{};
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars rejects spaces and a leading '+'; ptr short of the end means trailing characters,
    // as in "12x"; either case gives nullopt.
    if (token.empty() || ec != std::errc() || ptr != token.data() + token.size())
        return std::nullopt;
    return value;
}

std::optional<DumpedLifeform> ReadLifeform(Reader& reader)
{
    if (!reader.Expect("["))
        return std::nullopt;
    std::vector<std::string_view> tokens;
    do {
        tokens.push_back(reader.Token());
    } while (reader.Expect(","));
    // "[]" yields one empty token and fails this count check.
    if (!reader.Expect("]") || (tokens.size() != 6 && tokens.size() != 8))
        return std::nullopt;
    const auto kind = Whole<std::int64_t>(tokens[0]);
    const auto x = Whole<double>(tokens[1]);
    const auto y = Whole<double>(tokens[2]);
    const auto energy = Whole<std::int64_t>(tokens[3]);
    const auto age = Whole<std::int64_t>(tokens[4]);
    const auto size = Whole<double>(tokens[5]);
    if (!kind || !x || !y || !energy || !age || !size)
        return std::nullopt;
    // Example: "[1,2.5,3,10,0,1.5]" has 6 tokens: kind 1, x 2.5, y 3, energy 10, age 0 and size
    // 1.5, with no heading or speed.
    DumpedLifeform lifeform{*kind, *x, *y, *energy, *age, *size, std::nullopt, std::nullopt};
    if (tokens.size() == 8) {
        lifeform.heading = Whole<double>(tokens[6]);
        lifeform.speed = Whole<double>(tokens[7]);
        if (!lifeform.heading || !lifeform.speed)
            return std::nullopt;
    }
    return lifeform;
}

} // namespace

std::optional<DumpLine> DumpLine::Parse(std::string_view line)
{
    Reader reader(line);
    DumpLine result;
    if (!reader.Expect("{\"step\":"))
        return std::nullopt;
    const auto step = Whole<std::int64_t>(reader.Token());
    if (!step || !reader.Expect(",\"lifeforms\":["))
        return std::nullopt;
    result.step = *step;
    // An empty list, as in {"step":3,"lifeforms":[]}, skips the loop and leaves lifeforms empty.
    if (!reader.Peek(']')) {
        do {
            auto lifeform = ReadLifeform(reader);
            if (!lifeform)
                return std::nullopt;
            result.lifeforms.push_back(*lifeform);
        } while (reader.Expect(","));
    }
    // AtEnd rejects anything after the closing brace, including a trailing "\n".
    if (!reader.Expect("]}") || !reader.AtEnd())
        return std::nullopt;
    return result;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Example: "a\n\nb" gives "a", "" and "b"; an empty text gives no lines.
        start = end + 1;
    }
    return lines;
}
