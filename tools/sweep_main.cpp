/*
 * Runs the sweep command on the arguments after the program name, pointing it at the zolvane-sim
 * that sits beside this executable.
 */
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "SweepCommand.h"

namespace {

// The zolvane-sim installed beside this program, which --list names.
std::string SimBesideThisProgram(const char* argv0)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Where /proc/self/exe cannot be read, argv0 is made absolute from the working directory
    // instead.
    if (error)
        self = std::filesystem::absolute(argv0, error);
    return (self.parent_path() / "zolvane-sim").string();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return SweepCommand(SimBesideThisProgram(argv[0])).Execute(args);
}
