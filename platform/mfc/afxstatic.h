// CStatic: the system's static control (text, frame or picture).
#ifndef MFC_AFXSTATIC_H
#define MFC_AFXSTATIC_H

#include "mfc/afxwnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;

    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

#endif
