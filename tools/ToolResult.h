#pragma once
#include <string>
#include <utility>

// The result of a step of the tools that can be refused, as the engine's
// DecodeResult: Ok(), or one sentence for the user saying why not.
struct ToolResult {
    std::string strError;

    bool Ok() const { return strError.empty(); }

    static ToolResult Done() { return {}; }
    static ToolResult Refused(std::string sentence) { return {std::move(sentence)}; }
};
