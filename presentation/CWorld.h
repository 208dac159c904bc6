#pragma once
#include <QImage>
#include <QSize>
#include <QWidget>
#include <memory>

#include "CRect.h"
#include "PopulationPainter.h"

class CDC;
class COffscreenDC;
class CLifeformList;
class PaintResources;
class QPainter;

// The world display: every lifeform of the population, drawn by itself in
// list order over a grey field, unscaled from the top-left corner (painted
// from the oldest down, see PopulationPainter). At the
// end of the program it deletes whatever population is still alive.
class CWorld : public QWidget {
    Q_OBJECT

public:
    explicit CWorld(QWidget* parent = nullptr);
    // Deletes every lifeform and node still in the list, last to first, and
    // leaves the list empty.
    ~CWorld() override;

    void SetList(CLifeformList* pList)
    {
        m_pList = pList;
        PopulationChanged();
    }
    CLifeformList* GetList() const { return m_pList; }

    // The population may look different (a step, a seeding, a clearing): the
    // next paint draws it afresh. Until then every paint shows the last
    // picture again, which costs a copy instead of a walk of the whole list.
    void PopulationChanged() { m_bPictureStale = true; }

    // What the last paint of the population did, for measuring it.
    const PopulationPainter::Stats& LastPaintStats() const { return m_populationPainter.LastPaint(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnPaint();
    // The field and every lifeform on it.
    void DrawPopulation(COffscreenDC& dc, const CRect& rcClient);
    void DeletePopulation();
    bool IsLastPictureCurrent(const QPainter& painter) const;
    void KeepPicture(const QImage& picture);

    CLifeformList* m_pList = nullptr;
    // Fonts and pre-rendered shapes kept from one paint to the next.
    std::unique_ptr<PaintResources> m_pResources;
    PopulationPainter m_populationPainter;

    // The last picture painted, at its pixel ratio, and the control's size then.
    QImage m_lastPicture;
    QSize m_pictureSize;
    bool m_bPictureStale = true;
};
