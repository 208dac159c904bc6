#include "EditNumber.h"

namespace {

// The white space of the C locale: what the classic reading skipped.
bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

} // namespace

std::optional<std::uint32_t> EditNumber::Read(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i < text.size() && text[i] == u'+')
        ++i;
    if (i == text.size() || !IsDigit(text[i]))
        return std::nullopt; // no digits, which includes a leading minus sign

    std::uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i].unicode() - u'0');
        if (value > MAX_VALUE)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}
