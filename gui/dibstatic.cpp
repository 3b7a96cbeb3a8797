#include "gui/dibstatic.h"

#include "mfc/afxhandles.h"

BEGIN_MESSAGE_MAP(DIBSTATIC, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

DIBSTATIC::~DIBSTATIC()
{
    DropBitmap();
}

void DIBSTATIC::DropBitmap()
{
    if (m_ownsBitmap)
        delete m_bitmap;
    m_bitmap = nullptr;
    m_ownsBitmap = false;
}

bool DIBSTATIC::LoadBitmap(UINT id)
{
    DropBitmap();
    IWSDIB* bitmap = new IWSDIB;
    if (!bitmap->LoadResource(id)) {
        delete bitmap;
        return false;
    }
    m_bitmap = bitmap;
    m_ownsBitmap = true;
    return true;
}

void DIBSTATIC::SetBitmap(IWSDIB* bitmap)
{
    DropBitmap();
    m_bitmap = bitmap;
}

bool DIBSTATIC::GetBitmapRect(RECT& rect) const
{
    SetRectEmpty(&rect);
    if (!m_bitmap)
        return false;
    SetRect(&rect, 0, 0, m_bitmap->GetWidth(), m_bitmap->GetHeight());
    if (m_inset)
        InflateRect(&rect, 1, 1);
    return true;
}

// The static paints its own content first; the picture goes over it through
// a device context of its own, as the paint cycle has ended by then.
void DIBSTATIC::OnPaint()
{
    Default();
    if (!m_bitmap)
        return;
    RECT rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    if (m_inset)
        InflateRect(&rect, -1, -1);
    const CClientDCHandle dc(m_hWnd);
    m_bitmap->Paint(dc.Get(), rect);
}
