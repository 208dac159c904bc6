/*
 * Draws a one-line terminal progress bar through a clock and a sink supplied by the caller, so the
 * meter can be driven without a real terminal or real time. Update stores the latest counts on
 * every call, but it calls Draw only once SHOW_AFTER_SECONDS have passed since construction, and
 * after that no more often than every REDRAW_SECONDS. Draw works out the rate, builds the text
 * with FormatLine, pads over any longer previous line and remembers what it drew. Finish draws the
 * final state and ends the line, but only if something was drawn before.
 */
#include "ProgressMeter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// The number of cells in the bar: a fraction of 0.5 fills 12 of them with '#' and leaves 12 as
// '.'.
constexpr int BAR_WIDTH = 24;

// Only differences between two readings are used, so the steady clock's arbitrary zero point does
// not matter.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WriteToStandardError(std::string_view text)
{
    // A progress bar is a courtesy: a failed write is not worth reporting.
    const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
}

// A rate of 10 or more, or exactly 0, is printed as a whole number; a smaller rate keeps two
// significant digits, for example 3.456 gives "3.5".
std::string Rate(double perSecond)
{
    char text[32];
    if (perSecond >= 10.0 || perSecond == 0.0)
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    else
        std::snprintf(text, sizeof text, "%.2g", perSecond);
    return text;
}

} // namespace

// The start time is read only when the meter is enabled, so a disabled meter never calls its
// clock.
ProgressMeter::ProgressMeter(bool enabled, std::string unit, std::string figureName, Clock clock, Sink sink)
    : m_enabled(enabled), m_unit(std::move(unit)), m_figureName(std::move(figureName)), m_clock(std::move(clock)),
      m_sink(std::move(sink)), m_start(m_enabled ? m_clock() : 0.0)
{
}

ProgressMeter ProgressMeter::ForStandardError(bool quiet, std::string unit, std::string figureName)
{
    // The meter is enabled only when standard error is a terminal and quiet was not asked for, so
    // a redirected run writes no "\r" lines into a log.
    return ProgressMeter(!quiet && ::isatty(STDERR_FILENO) == 1, std::move(unit), std::move(figureName), SteadySeconds,
                         WriteToStandardError);
}

void ProgressMeter::Update(std::int64_t done, std::int64_t total, std::int64_t figure)
{
    if (!m_enabled)
        return;
    m_done = done;
    m_total = total;
    m_figure = figure;
    const double now = m_clock();
    // The counts are stored before this check, so a later Finish draws the latest state even if
    // this call drew nothing.
    if (now - m_start < SHOW_AFTER_SECONDS || (m_drawn && now - m_lastDraw < REDRAW_SECONDS))
        return;
    Draw(now);
}

void ProgressMeter::Finish()
{
    if (!m_enabled || !m_drawn)
        return;
    // Finish ignores the redraw interval, so the last line shows the final counts.
    Draw(m_clock());
    m_sink("\n");
    // With this reset, a second Finish writes nothing, and a later Update starts a new line with a
    // rate taken since the start.
    m_drawn = false;
}

void ProgressMeter::Draw(double now)
{
    // The rate since the last drawing follows a run that slows as it grows;
    // the first drawing takes the average since the start.
    const double since = m_drawn ? m_lastDraw : m_start;
    const std::int64_t doneSince = m_done - (m_drawn ? m_lastDrawDone : 0);
    // When Finish draws less than REDRAW_SECONDS after the previous drawing, the previous rate is
    // kept rather than divided by a tiny interval.
    if (!m_drawn || now - since >= REDRAW_SECONDS)
        m_rate = static_cast<double>(doneSince) / (now - since);
    const std::string detail = m_figureName.empty() ? "" : m_figureName + " " + std::to_string(m_figure);
    std::string line = FormatLine(m_done, m_total, m_rate, m_unit, detail);
    const std::size_t width = line.size();
    // Blank out what is left of a longer previous line.
    if (width < m_lastWidth)
        line.append(m_lastWidth - width, ' ');
    m_sink("\r" + line);
    m_lastWidth = width;
    m_lastDraw = now;
    m_lastDrawDone = m_done;
    m_drawn = true;
}

std::string ProgressMeter::FormatLine(std::int64_t done, std::int64_t total, double perSecond, std::string_view unit,
                                      std::string_view detail)
{
    // A total of zero or less shows a full bar. Done beyond total is clamped, so the bar never
    // overflows its width.
    const double fraction =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    // For example, 37 done of 100 gives a fraction of 0.37, which fills floor(8.88) = 8 cells and
    // reads "37%".
    const int filled = static_cast<int>(std::floor(fraction * BAR_WIDTH));
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '.') + "] ";
    line += std::to_string(done) + "/" + std::to_string(total) + " " + std::string(unit) + " " +
            std::to_string(static_cast<int>(std::floor(fraction * 100.0))) + "%, " + Rate(perSecond) + " " +
            std::string(unit) + "/s";
    if (!detail.empty())
        line += ", " + std::string(detail);
    return line;
}
