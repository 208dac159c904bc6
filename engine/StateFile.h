#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "PopulationCount.h"

class Simulation;

// What a state file holds beside the run itself: the counts of every step
// so far (for the diagram and the plot), and the run's journal up to the
// state (for a journal exported later). Either may be empty.
struct StateExtras {
    std::vector<PopulationCount> history;
    std::string journal;

    friend bool operator==(const StateExtras&, const StateExtras&) = default;
};

// A state read from bytes, or why it was refused.
struct StateRead {
    std::string strError; // empty when the state was read

    bool Ok() const { return strError.empty(); }
};

// The whole state of a run as bytes: the record, the random source, the step
// count, whether a run is going on, and every lifeform in list order with
// every field a step reads, so that a run read back and stepped on is the
// run that was never interrupted, bit for bit. Versioned, little-endian, and
// closed by a check over every byte before it; the layout is in
// doc/state-file.md.
class StateFile {
public:
    static constexpr std::uint32_t FORMAT_VERSION = 1;
    // The bytes a state file begins with.
    static constexpr std::string_view MAGIC = "ZOLVSTAT";
    // As many lifeforms as the largest population limit a run may have.
    static constexpr std::uint32_t MAX_LIFEFORMS = 100000000;

    // The state of the run between two steps. Empty when the run holds a
    // lifeform of a class a state cannot stand for (only tests make such
    // classes) or was left half stepped.
    static std::string Encode(const Simulation& simulation, const StateExtras& extras);
    // Encode in two parts, for a caller that takes the run where it may
    // read it (between two steps) and adds the rest elsewhere: the run
    // alone (empty as Encode is), then the extras and the check.
    static std::string EncodeRun(const Simulation& simulation);
    static std::string Finish(std::string run, const StateExtras& extras);

    // Reads a state into the run and extras, or refuses it with a sentence
    // and changes neither: a file cut short, damaged, of another kind or of
    // a newer format. The run's population limit is its own and stays.
    // A reader's own condition on what a state holds beside the run, asked
    // once the whole state has been read and before the run is replaced:
    // empty when it is met, otherwise why not.
    using ExtrasCheck = std::function<std::string(const StateExtras& extras, std::int64_t nSteps)>;

    static StateRead Decode(std::string_view bytes, Simulation& simulation, StateExtras& extras,
                            const ExtrasCheck& check = {});

    // Reads the file and decodes it; a missing, unreadable or oversized file
    // is refused in the same way.
    static StateRead ReadFile(const std::string& path, Simulation& simulation, StateExtras& extras,
                              const ExtrasCheck& check = {});
};
