// Any bytes into the run journal's reader: it refuses or accepts without
// faults, a refusal names a line of the input, and what it accepts writes
// out as a journal that reads back to the same run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "RunJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    const JournalParse parsed = RunJournal::Parse(text);
    if (!parsed.Ok()) {
        std::size_t nLines = 1;
        for (const char c : text)
            nLines += c == '\n' ? 1 : 0;
        FuzzCheck(parsed.nLine >= 1 && static_cast<std::size_t>(parsed.nLine) <= nLines + 1,
                  "a refusal names a line of the input, or the missing one after it");
        return 0;
    }
    FuzzCheck(parsed.journal.events.size() >= 2, "an accepted journal holds the record and the first Start");
    const JournalParse again = RunJournal::Parse(parsed.journal.ToText());
    FuzzCheck(again.Ok() && again.journal == parsed.journal, "an accepted journal reads back from its own text");
    return 0;
}
