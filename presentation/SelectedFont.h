#pragma once
#include <string>
#include <utility>

#include "CFont.h"

// The font a surface writes text in: the one SelectObject last gave it, with
// its face and size (tenths of a point) read at that moment. A font not yet
// created leaves the size 0, which the surfaces read as their default font.
struct SelectedFont {
    CFont* pFont = nullptr;
    std::string strFace;
    int nTenths = 0;

    // Takes pNew and gives back the font selected before.
    CFont* Select(CFont* pNew)
    {
        if (pNew != nullptr && pNew->IsCreated()) {
            strFace = pNew->GetFaceName();
            nTenths = pNew->GetPointSize();
        } else {
            nTenths = 0;
        }
        return std::exchange(pFont, pNew);
    }
};
