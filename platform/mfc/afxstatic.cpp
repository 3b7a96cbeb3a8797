/*
 * Creates a window of the system's "STATIC" class, passing the caller's arguments on unchanged.
 */
#include "mfc/afxstatic.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}
