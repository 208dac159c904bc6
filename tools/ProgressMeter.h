#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A one-line progress bar for a terminal, redrawn in place with "\r": hidden
// for the first second (short runs print nothing), then redrawn at most ten
// times a second, and ended with a newline. A disabled meter prints nothing.
class ProgressMeter {
public:
    using Clock = std::function<double()>; // seconds since any fixed point
    using Sink = std::function<void(std::string_view)>;

    static constexpr double SHOW_AFTER_SECONDS = 1.0;
    static constexpr double REDRAW_SECONDS = 0.1;

    // unit names what is counted ("steps"); figureName, when not empty, names
    // a number shown after the rate ("population").
    ProgressMeter(bool enabled, std::string unit, std::string figureName, Clock clock, Sink sink);

    // Enabled when standard error is a terminal and quiet was not asked for;
    // draws on standard error with the steady clock.
    static ProgressMeter ForStandardError(bool quiet, std::string unit, std::string figureName);

    // done of total units so far, and the figure as it stands. Cheap enough to
    // call after every step.
    void Update(std::int64_t done, std::int64_t total, std::int64_t figure = 0);
    // Draws the last state and ends the line, if anything was drawn.
    void Finish();

    // One line of the bar: the bar itself, done/total units, the rate, the detail.
    static std::string FormatLine(std::int64_t done, std::int64_t total, double perSecond, std::string_view unit,
                                  std::string_view detail);

private:
    void Draw(double now);

    bool m_enabled;
    std::string m_unit;
    std::string m_figureName;
    Clock m_clock;
    Sink m_sink;
    double m_start;
    double m_lastDraw = 0.0;
    std::int64_t m_lastDrawDone = 0;
    bool m_drawn = false;
    double m_rate = 0.0;
    std::size_t m_lastWidth = 0;
    std::int64_t m_done = 0;
    std::int64_t m_total = 0;
    std::int64_t m_figure = 0;
};
