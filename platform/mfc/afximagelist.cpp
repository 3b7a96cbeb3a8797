/*
 * Holds one image list handle and answers calls made without a list with a failure value or a
 * count of 0. A list comes in through Create or Attach, which refuse while another is held, so
 * neither can overwrite and lose one. It leaves through DeleteImageList, which the destructor also
 * calls, or through Detach.
 */
#include "mfc/afximagelist.h"

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_hImageList)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach empties the member first, so no destroyed handle stays behind for the destructor.
    ImageList_Destroy(Detach());
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    if (m_hImageList)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

int CImageList::GetImageCount() const
{
    return m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0;
}

int CImageList::Add(HICON icon)
{
    return Replace(-1, icon);
}

int CImageList::Replace(int index, HICON icon)
{
    if (!m_hImageList || !icon)
        return -1;
    return ImageList_ReplaceIcon(m_hImageList, index, icon);
}

BOOL CImageList::SetOverlayImage(int image, int overlay)
{
    return m_hImageList && ImageList_SetOverlayImage(m_hImageList, image, overlay);
}

HICON CImageList::ExtractIcon(int index) const
{
    return m_hImageList ? ImageList_GetIcon(m_hImageList, index, ILD_NORMAL) : nullptr;
}
