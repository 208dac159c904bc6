#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PopulationCount.h"

class CLifeformList;
class CDC;
class PaintResources;

// The population diagram: the numbers of animals (black) and food plants
// (green) over the last MAX_SAMPLES paints, one sample taken by each paint,
// with axis labels and a legend of the latest counts. The scale found while
// plotting one paint is applied at the next.
class CDiagram : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t MAX_SAMPLES = 630;
    static constexpr int MIN_WIDTH = 640;
    static constexpr int MIN_HEIGHT = 220;

    explicit CDiagram(QWidget* parent = nullptr);
    ~CDiagram() override;

    void SetList(CLifeformList* pList) { m_pList = pList; }
    // Where a sample's counts come from when the list may be changing under
    // the paint (stepped on another thread): the counts of the last whole
    // step. Without one, the list is counted.
    void SetCountSource(std::function<PopulationCount()> source) { m_countSource = std::move(source); }
    // Which step of the run each sample shows (none: the samples show no
    // step, and a click on the diagram asks for none).
    void SetStepSource(std::function<std::optional<std::int64_t>()> source) { m_stepSource = std::move(source); }
    // Empties both histories and frees their storage; the scale stays.
    void ResetHistory();
    // The histories made of a run's counts, one sample a step (counts[i] is
    // step i), as far as MAX_SAMPLES of the last ones reach; the next paint
    // adds its own.
    void SetHistory(const std::vector<PopulationCount>& counts);

    const std::vector<std::int32_t>& GetAnimalCounts() const { return m_aAnimalCounts; }
    const std::vector<std::int32_t>& GetFoodCounts() const { return m_aFoodCounts; }
    std::int32_t GetScale() const { return m_nScale; }
    // The step the sample plotted at column x showed, if any.
    std::optional<std::int64_t> StepAt(int x) const;

signals:
    // A click on a sample that showed a step of the run.
    void StepClicked(std::int64_t nStep);

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void OnPaint();
    void TakeSample();
    void DrawAxes(CDC* pDC) const;
    void PlotSeries(CDC* pDC);
    void DrawLegend(CDC* pDC) const;

    CLifeformList* m_pList = nullptr;
    std::vector<std::int32_t> m_aAnimalCounts;
    std::vector<std::int32_t> m_aFoodCounts;
    std::int32_t m_nScale = 1;
    // Beside the two histories, the step each sample showed (-1: none).
    std::vector<std::int64_t> m_aSteps;
    std::function<PopulationCount()> m_countSource;
    std::function<std::optional<std::int64_t>()> m_stepSource;
    // Fonts and pre-rendered text kept from one paint to the next.
    std::unique_ptr<PaintResources> m_pResources;
};
