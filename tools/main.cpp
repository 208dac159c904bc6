/*
 * Passes the arguments after the program name to SimCommand, with a PNG plot renderer when the
 * build enables plotting.
 */
#include <string_view>
#include <vector>

#include "SimCommand.h"
#ifdef ZOLVANE_WITH_PLOT
#include "PopulationPlot.h"
#endif

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
#ifdef ZOLVANE_WITH_PLOT
    SimCommand command(PopulationPlot::RenderPng);
#else
    SimCommand command;
#endif
    return command.Execute(args);
}
