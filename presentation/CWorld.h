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
// from the oldest down, see PopulationPainter). It shows the population
// and owns none of it.
class CWorld : public QWidget {
    Q_OBJECT

public:
    explicit CWorld(QWidget* parent = nullptr);
    ~CWorld() override;

    void SetList(CLifeformList* pList)
    {
        m_pList = pList;
        m_bBareField = false;
        PopulationChanged();
    }
    CLifeformList* GetList() const { return m_pList; }

    // The population may look different (a step, a seeding, a clearing): the
    // next paint draws it afresh. Until then every paint shows the last
    // picture again, which costs a copy instead of a walk of the whole list.
    void PopulationChanged() { m_bPictureStale = true; }

    // The picture of the population, the field sized as given, at dRatio
    // device pixels a unit (the control's devicePixelRatioF, read on the
    // window's thread), drawn on the calling thread with a painter and
    // resources of its own: a thread that has just stepped the population
    // draws it while the window's thread goes on answering. Nothing may
    // change the list meanwhile.
    QImage DrawAhead(const QSize& size, qreal dRatio = 1.0);
    // The population changed, and picture, drawn by DrawAhead at size, shows
    // it: the next paints show that picture while the control keeps the size.
    void ShowDrawnAhead(const QImage& picture, const QSize& size);

    // While another thread steps the population, a paint must not read it:
    // it then shows the last picture, which is of a whole step, or the bare
    // field where there is none.
    void SetPopulationBusy(bool bBusy) { m_bPopulationBusy = bBusy; }
    // The population is about to be deleted (Reset): from now on, until a
    // list is set again, every paint shows the bare field without reading
    // the list, and a picture drawn ahead meanwhile is not shown.
    void ShowBareField()
    {
        m_bBareField = true;
        m_lastPicture = QImage();
        PopulationChanged();
    }

    // What the last paint of the population did, for measuring it.
    const PopulationPainter::Stats& LastPaintStats() const { return m_populationPainter.LastPaint(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnPaint();
    // The field and every lifeform on it.
    void DrawPopulation(const CLifeformList* pList, PopulationPainter& painter, PaintResources& resources,
                        COffscreenDC& dc, const CRect& rcClient) const;
    void ShowLastPicture(QPainter& painter) const;
    bool IsLastPictureCurrent(const QPainter& painter) const;
    void KeepPicture(const QImage& picture, const QSize& size);

    CLifeformList* m_pList = nullptr;
    // Fonts and pre-rendered shapes kept from one paint to the next.
    std::unique_ptr<PaintResources> m_pResources;
    PopulationPainter m_populationPainter;
    // Those of DrawAhead, used by one thread at a time.
    std::unique_ptr<PaintResources> m_pAheadResources;
    PopulationPainter m_aheadPainter;

    // The last picture painted, at its pixel ratio, and the control's size then.
    QImage m_lastPicture;
    QSize m_pictureSize;
    bool m_bPictureStale = true;
    bool m_bPopulationBusy = false;
    bool m_bBareField = false;
};
