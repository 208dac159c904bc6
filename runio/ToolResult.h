#pragma once
#include <string>
#include <utility>

// The result of a step of the tools that can be refused, as the engine's
// DecodeResult: Ok(), or strError saying why not (a sentence for the user,
// or the clause of one that the caller puts into its own sentence).
struct ToolResult {
    std::string strError;

    bool Ok() const { return strError.empty(); }

    static ToolResult Done() { return {}; }
    static ToolResult Refused(std::string sentence) { return {std::move(sentence)}; }
};

// A ToolResult that carries what the step made when it is Ok(), as
// DecodeResult carries its count of fields; value is left empty when refused.
template <typename T>
struct ToolResultOf : ToolResult {
    T value{};

    static ToolResultOf Done(T made)
    {
        ToolResultOf result;
        result.value = std::move(made);
        return result;
    }
    static ToolResultOf Refused(std::string sentence)
    {
        ToolResultOf result;
        result.strError = std::move(sentence);
        return result;
    }
};
