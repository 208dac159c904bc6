#include "QtTestRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Built on first use: the registrations run during static initialisation,
// in no set order across the sources.
std::map<std::string, QtTestRegistry::Program>& Programs()
{
    static std::map<std::string, QtTestRegistry::Program> programs;
    return programs;
}

} // namespace

bool QtTestRegistry::Add(const char* pszName, Program program)
{
    Programs().emplace(pszName, program);
    return true;
}

int QtTestRegistry::Run(int argc, char** argv)
{
    const auto found = argc >= 2 ? Programs().find(argv[1]) : Programs().end();
    if (found == Programs().end()) {
        std::fprintf(stderr, "usage: %s PROGRAM [Qt Test arguments]\nprograms:", argc >= 1 ? argv[0] : "tests");
        for (const auto& [name, program] : Programs())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The program sees its name where the executable's stood, and its own
    // arguments after it.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
