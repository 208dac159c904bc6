#pragma once
#include <string>
#include <utility>

// The outcome of a step that can be refused (parsing an option, creating a
// file, saving a record), in the command-line tools and the window alike, as
// the engine's DecodeResult: Ok(), or strError saying why not (a sentence for
// the user, or the clause of one that the caller puts into its own sentence).
struct Outcome {
    std::string strError;

    bool Ok() const { return strError.empty(); }

    static Outcome Done() { return {}; }
    static Outcome Refused(std::string sentence) { return {std::move(sentence)}; }
};

// An Outcome that carries what the step made when it is Ok(), as
// DecodeResult carries its count of fields; value is left empty when refused.
template <typename T>
struct OutcomeOf : Outcome {
    T value{};

    static OutcomeOf Done(T made)
    {
        OutcomeOf result;
        result.value = std::move(made);
        return result;
    }
    static OutcomeOf Refused(std::string sentence)
    {
        OutcomeOf result;
        result.strError = std::move(sentence);
        return result;
    }
};
