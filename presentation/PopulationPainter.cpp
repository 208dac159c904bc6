#include "PopulationPainter.h"

#include "CLifeform.h"
#include "CLifeformList.h"
#include "CoverageDC.h"

void PopulationPainter::DrawInOrder(const CLifeformList& list, CDC* pDC)
{
    for (LifeformNode* pNode = list.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform != nullptr)
            pNode->pLifeform->Draw(pDC);
    }
}

void PopulationPainter::Paint(const CLifeformList* pList, CDC* pDC, const PixelBox& area, COLORREF crField,
                              PaintResources& resources)
{
    CBrush field(crField);
    const CRect rcArea{static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                       static_cast<int>(area.bottom)};
    pDC->FillRect(&rcArea, &field);
    if (pList == nullptr)
        return;
    const bool bAlwaysLook = pList->m_nCount >= m_nAlwaysLookFrom;
    if (!bAlwaysLook && m_nPaintsUntilLook > 0) {
        --m_nPaintsUntilLook;
        DrawInOrder(*pList, pDC);
        return;
    }
    m_lifeforms.clear();
    for (LifeformNode* pNode = pList->m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pLifeform != nullptr)
            m_lifeforms.push_back(pNode->pLifeform);
    }
    m_shown.clear();
    CoverageDC coverage(area, pDC->GetBkColor(), &resources);
    for (std::size_t i = m_lifeforms.size(); i-- > 0 && !coverage.IsCovered();) {
        m_lifeforms[i]->Draw(&coverage);
        if (coverage.Seal())
            m_shown.push_back(i);
    }
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        m_lifeforms[*it]->Draw(pDC);
    // More than half of them shown: the look did not pay.
    if (!bAlwaysLook && m_shown.size() * 2 > m_lifeforms.size())
        m_nPaintsUntilLook = PAINTS_BETWEEN_LOOKS;
}
