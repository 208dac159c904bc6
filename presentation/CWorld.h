#pragma once
#include <QWidget>
#include <memory>

class CLifeformList;
class CDC;
class PaintResources;

// The world display: every lifeform of the population, drawn by itself in
// list order over a grey field, unscaled from the top-left corner. At the
// end of the program it deletes whatever population is still alive.
class CWorld : public QWidget {
    Q_OBJECT

public:

    explicit CWorld(QWidget* parent = nullptr);
    // Deletes every lifeform and node still in the list, last to first, and
    // leaves the list empty.
    ~CWorld() override;

    void SetList(CLifeformList* pList) { m_pList = pList; }
    CLifeformList* GetList() const { return m_pList; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnPaint();
    void DrawPopulation(CDC* pDC) const;
    void DeletePopulation();

    CLifeformList* m_pList = nullptr;
    // Fonts and pre-rendered shapes kept from one paint to the next.
    std::unique_ptr<PaintResources> m_pResources;
};
