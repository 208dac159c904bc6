#include "PopulationPlot.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "PopulationHistory.h"

namespace {

const QColor ANIMAL_COLOUR(0, 0, 0);
const QColor FOOD_COLOUR(0, 191, 0);
const QColor GRID_COLOUR(224, 224, 224);
const QColor BACKGROUND_COLOUR(255, 255, 255);

// The least left margin; a wider count label widens it.
constexpr int MARGIN_LEFT = 80;
constexpr int MARGIN_RIGHT = 24;
constexpr int MARGIN_TOP = 48;
constexpr int MARGIN_BOTTOM = 48;
constexpr int TICK_LENGTH = 5;
// The rotated axis title "Population size" ends here; the count labels begin
// here and end LABEL_GAP short of their ticks.
constexpr int AXIS_TITLE_RIGHT = 20;
constexpr int LABEL_GAP = 4;
constexpr int WANTED_TICKS = 6;

// The smallest of 1, 2, 5 times a power of ten that is at least value.
std::int64_t NiceStep(std::int64_t value)
{
    std::int64_t power = 1;
    while (true) {
        for (std::int64_t factor : {1, 2, 5}) {
            if (factor * power >= value)
                return factor * power;
        }
        power *= 10;
    }
}

// An axis from 0 to a round top: its ticks and where a value lies on it, as
// a fraction from 0 (the axis line) to 1 (the far end).
class Axis {
public:
    // Evenly spaced, up to the next multiple of a nice tick step.
    static Axis Linear(std::int64_t largest)
    {
        const std::int64_t step = TickStep(largest);
        return Evenly((std::max<std::int64_t>(largest, 1) + step - 1) / step * step, step);
    }

    // Evenly spaced and ending exactly at the largest value.
    static Axis LinearTo(std::int64_t largest) { return Evenly(std::max<std::int64_t>(largest, 1), TickStep(largest)); }

    // log10(1 + value): ticks at 0 and the powers of ten.
    static Axis Logarithmic(std::int64_t largest)
    {
        Axis axis(true, 10);
        while (axis.m_top < largest)
            axis.m_top *= 10;
        axis.m_ticks.push_back(0);
        for (std::int64_t value = 1; value <= axis.m_top; value *= 10)
            axis.m_ticks.push_back(value);
        return axis;
    }

    double Fraction(std::int64_t value) const
    {
        if (m_logarithmic)
            return std::log10(1.0 + static_cast<double>(value)) / std::log10(1.0 + static_cast<double>(m_top));
        return static_cast<double>(value) / static_cast<double>(m_top);
    }
    const std::vector<std::int64_t>& Ticks() const { return m_ticks; }

private:
    Axis(bool logarithmic, std::int64_t top) : m_logarithmic(logarithmic), m_top(top) {}

    static std::int64_t TickStep(std::int64_t largest)
    {
        return NiceStep((std::max<std::int64_t>(largest, 1) + WANTED_TICKS - 1) / WANTED_TICKS);
    }

    static Axis Evenly(std::int64_t top, std::int64_t step)
    {
        Axis axis(false, top);
        for (std::int64_t value = 0; value <= top; value += step)
            axis.m_ticks.push_back(value);
        return axis;
    }

    bool m_logarithmic;
    std::int64_t m_top;
    std::vector<std::int64_t> m_ticks;
};

// Maps steps and counts to pixels of the plotting area.
class Frame {
public:
    Frame(const QRect& area, Axis steps, Axis counts)
        : m_area(area), m_steps(std::move(steps)), m_counts(std::move(counts))
    {
    }

    int X(std::int64_t step) const
    {
        return m_area.left() + static_cast<int>(std::lround(m_steps.Fraction(step) * (m_area.width() - 1)));
    }
    int Y(std::int64_t count) const
    {
        return m_area.bottom() - static_cast<int>(std::lround(m_counts.Fraction(count) * (m_area.height() - 1)));
    }
    const QRect& Area() const { return m_area; }
    const Axis& Steps() const { return m_steps; }
    const Axis& Counts() const { return m_counts; }

private:
    QRect m_area;
    Axis m_steps;
    Axis m_counts;
};

// Qt's painting of text needs a GUI application; a display it does not.
class OffscreenApplication {
public:
    OffscreenApplication()
    {
        if (QCoreApplication::instance() == nullptr)
            m_app = std::make_unique<QGuiApplication>(m_argc, m_argv.data());
    }

private:
    int m_argc = 3;
    std::vector<char*> m_argv{const_cast<char*>("zolvane-sim"), const_cast<char*>("-platform"),
                              const_cast<char*>("offscreen"), nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void DrawCountAxis(QPainter& painter, const Frame& frame)
{
    const QRect& area = frame.Area();
    for (const std::int64_t value : frame.Counts().Ticks()) {
        const int y = frame.Y(value);
        painter.setPen(GRID_COLOUR);
        if (value > 0)
            painter.drawLine(area.left() + 1, y, area.right(), y);
        painter.setPen(ANIMAL_COLOUR);
        painter.drawLine(area.left() - TICK_LENGTH, y, area.left(), y);
        const int labelRight = area.left() - TICK_LENGTH - LABEL_GAP;
        painter.drawText(QRect(AXIS_TITLE_RIGHT, y - 10, labelRight - AXIS_TITLE_RIGHT, 20),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
}

void DrawStepAxis(QPainter& painter, const Frame& frame)
{
    const QRect& area = frame.Area();
    painter.setPen(ANIMAL_COLOUR);
    for (const std::int64_t step : frame.Steps().Ticks()) {
        const int x = frame.X(step);
        painter.drawLine(x, area.bottom(), x, area.bottom() + TICK_LENGTH);
        painter.drawText(QRect(x - 50, area.bottom() + TICK_LENGTH + 2, 100, 16), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(step));
    }
}

void DrawFrame(QPainter& painter, const Frame& frame)
{
    const QRect& area = frame.Area();
    painter.setPen(ANIMAL_COLOUR);
    painter.drawLine(area.left(), area.top(), area.left(), area.bottom());
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
}

void DrawLabels(QPainter& painter, const Frame& frame, const std::string& title)
{
    const QRect& area = frame.Area();
    painter.setPen(ANIMAL_COLOUR);
    painter.drawText(QRect(area.left(), area.bottom() + 24, area.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Step"));
    painter.save();
    painter.translate(4, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-150, 0, 300, 16), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Population size"));
    painter.restore();
    QFont bold = painter.font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    painter.drawText(QRect(8, 4, PopulationPlot::WIDTH - 16, MARGIN_TOP - 10), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(title));
    painter.restore();
}

void DrawLegend(QPainter& painter, const Frame& frame, const PopulationHistory& history)
{
    std::int32_t peakAnimals = 0;
    std::int32_t peakFood = 0;
    for (std::size_t i = 0; i < history.Size(); ++i) {
        peakAnimals = std::max(peakAnimals, history.At(i).animals);
        peakFood = std::max(peakFood, history.At(i).food);
    }
    const QRect box(frame.Area().right() - 190, frame.Area().top() + 6, 184, 44);
    painter.fillRect(box, BACKGROUND_COLOUR);
    painter.setPen(GRID_COLOUR);
    painter.drawRect(box);
    const struct {
        QColor colour;
        QString text;
    } entries[] = {{ANIMAL_COLOUR, QStringLiteral("Animals (peak %1)").arg(peakAnimals)},
                   {FOOD_COLOUR, QStringLiteral("Food (peak %1)").arg(peakFood)}};
    int y = box.top() + 12;
    for (const auto& entry : entries) {
        painter.fillRect(QRect(box.left() + 8, y - 1, 24, 3), entry.colour);
        painter.setPen(ANIMAL_COLOUR);
        painter.drawText(QRect(box.left() + 40, y - 9, box.width() - 44, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         entry.text);
        y += 20;
    }
}

// One point per step joined by lines, for runs no longer than the area is wide.
void DrawSeriesByStep(QPainter& painter, const Frame& frame, const PopulationHistory& history, bool food)
{
    QPolygon points;
    for (std::size_t step = 0; step < history.Size(); ++step) {
        const std::int32_t count = food ? history.At(step).food : history.At(step).animals;
        points << QPoint(frame.X(static_cast<std::int64_t>(step)), frame.Y(count));
    }
    painter.setPen(food ? FOOD_COLOUR : ANIMAL_COLOUR);
    if (points.size() == 1)
        painter.drawPoint(points.front());
    else
        painter.drawPolyline(points);
}

// One vertical stroke per pixel column from the lowest to the highest count
// of the steps it covers, so that long runs keep their spikes.
void DrawSeriesByColumn(QPainter& painter, const Frame& frame, const std::vector<PopulationHistory::Column>& columns,
                        bool food)
{
    painter.setPen(food ? FOOD_COLOUR : ANIMAL_COLOUR);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const PopulationHistory::Range& range = food ? columns[c].food : columns[c].animals;
        const int x = frame.Area().left() + static_cast<int>(c);
        painter.drawLine(x, frame.Y(range.low), x, frame.Y(range.high));
    }
}

void DrawSeries(QPainter& painter, const Frame& frame, const PopulationHistory& history)
{
    const std::size_t width = static_cast<std::size_t>(frame.Area().width());
    // Food second, over the animals, as in the desktop diagram.
    if (history.Size() <= width) {
        DrawSeriesByStep(painter, frame, history, false);
        DrawSeriesByStep(painter, frame, history, true);
        return;
    }
    const std::vector<PopulationHistory::Column> columns = history.Columns(width);
    DrawSeriesByColumn(painter, frame, columns, false);
    DrawSeriesByColumn(painter, frame, columns, true);
}

// Wide enough for the widest count label beside its tick, whatever the counts.
int LeftMargin(const QFontMetrics& metrics, const Axis& counts)
{
    int widest = 0;
    for (const std::int64_t value : counts.Ticks())
        widest = std::max(widest, metrics.horizontalAdvance(QString::number(value)));
    return std::max(MARGIN_LEFT, AXIS_TITLE_RIGHT + widest + LABEL_GAP + TICK_LENGTH);
}

QImage Draw(const PopulationHistory& history, const std::string& title, PlotScale scale)
{
    QImage image(PopulationPlot::WIDTH, PopulationPlot::HEIGHT, QImage::Format_RGB32);
    image.fill(BACKGROUND_COLOUR);
    QPainter painter(&image);
    painter.setFont(PopulationPlot::TextFont());

    const std::int64_t lastStep = history.Size() > 0 ? static_cast<std::int64_t>(history.Size()) - 1 : 0;
    const std::int64_t peak = history.Peak();
    Axis counts = scale == PlotScale::Logarithmic ? Axis::Logarithmic(peak) : Axis::Linear(peak);
    const int marginLeft = LeftMargin(painter.fontMetrics(), counts);
    const QRect area(marginLeft, MARGIN_TOP, PopulationPlot::WIDTH - marginLeft - MARGIN_RIGHT,
                     PopulationPlot::HEIGHT - MARGIN_TOP - MARGIN_BOTTOM);
    // The step axis ends at the last step, so that the curves fill the width.
    const Frame frame(area, Axis::LinearTo(lastStep), std::move(counts));

    DrawCountAxis(painter, frame);
    DrawStepAxis(painter, frame);
    DrawFrame(painter, frame);
    // The curves over the axes: a count of 0 lies on the step axis.
    DrawSeries(painter, frame, history);
    DrawLabels(painter, frame, title);
    DrawLegend(painter, frame, history);
    return image;
}

} // namespace

QFont PopulationPlot::TextFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

OutcomeOf<std::string> PopulationPlot::RenderPng(const PopulationHistory& history, const std::string& title,
                                                 PlotScale scale)
{
    // Qt's own remarks (fonts, platform) are not the user's concern here.
    const QtMessageHandler previous = qInstallMessageHandler(QuietMessages);
    const OffscreenApplication application;
    const QImage image = Draw(history, title, scale);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool saved = image.save(&buffer, "PNG");
    qInstallMessageHandler(previous);
    if (!saved)
        return OutcomeOf<std::string>::Refused("the image could not be encoded as PNG");
    return OutcomeOf<std::string>::Done(bytes.toStdString());
}
