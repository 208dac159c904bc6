#pragma once
#include <string>
#include <string_view>

// A value as the messages of the programs and of the journal's reader show
// it: in double quotes, as given, so that an empty value or one with spaces
// is seen for what it is.
inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
