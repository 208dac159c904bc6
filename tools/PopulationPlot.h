#pragma once
#include <QFont>
#include <string>

#include "SimOptions.h"
#include "Outcome.h"

class PopulationHistory;

// The population curves of a whole run as a PNG image: animals in black and
// food plants in green (the desktop diagram's colours) on white, with the
// steps and counts as labelled ticks, a legend and a title of up to two
// lines; counts evenly or logarithmically spaced. Needs Qt's GUI
// module but no display: it runs on the offscreen platform.
class PopulationPlot {
public:
    static constexpr int WIDTH = 1000;
    static constexpr int HEIGHT = 500;

    // The encoded PNG file; refused, saying why, when encoding failed.
    static OutcomeOf<std::string> RenderPng(const PopulationHistory& history, const std::string& title,
                                            PlotScale scale);
    // The font of every text in the plot; needs a GUI application.
    static QFont TextFont();
};
