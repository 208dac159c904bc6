#pragma once
#include <string>

class CDC;

// A font description by face name and size in tenths of a point. The surface
// it is selected into turns the size into pixels at its own resolution.
class CFont {
public:
    bool CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC = nullptr)
    {
        (void)pDC; // the size is resolved against the surface it is selected into
        m_nPointSize = nPointSize;
        m_strFaceName = lpszFaceName ? lpszFaceName : "";
        return true;
    }

    int GetPointSize() const { return m_nPointSize; }
    const std::string& GetFaceName() const { return m_strFaceName; }
    bool IsCreated() const { return m_nPointSize > 0; }

private:
    int m_nPointSize = 0;
    std::string m_strFaceName;
};
