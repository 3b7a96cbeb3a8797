#include "checker/viewshared.h"

#include "checker/viewids.h"
#include "gui/imagelist.h"

#include "mfc/afxstring.h"

#include <memory>

IMAGELIST& GetViewImages()
{
    static std::unique_ptr<IMAGELIST> images;
    if (!images) {
        images.reset(new IMAGELIST(true));
        for (UINT id : {IDI_STATE_NONE, IDI_STATE_NO_CONFLICT, IDI_STATE_CHECKING, IDI_STATE_FAILED,
                        IDI_STATE_CONFLICT})
            images->AddIcon(id, nullptr, false);
    }
    return *images;
}

HMENU LoadViewMenu(UINT menuId, UINT leaveOut)
{
    const HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (!menu)
        return nullptr;
    const HMENU popup = ::GetSubMenu(menu, 0);
    // The popup outlives the menu bar it came from only once taken out.
    ::RemoveMenu(menu, 0, MF_BYPOSITION);
    ::DestroyMenu(menu);
    if (popup && leaveOut)
        ::DeleteMenu(popup, leaveOut, MF_BYCOMMAND);
    return popup;
}

void TrackViewMenu(HWND view, UINT menuId, UINT leaveOut)
{
    const HMENU popup = LoadViewMenu(menuId, leaveOut);
    if (!popup)
        return;
    POINT where;
    ::GetCursorPos(&where);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, where.x, where.y, 0, ::GetAncestor(view, GA_ROOT),
                     nullptr);
    ::DestroyMenu(popup);
}

VIEWREDRAWOFF::VIEWREDRAWOFF(HWND view)
    : m_view(view && (::GetWindowLongA(view, GWL_STYLE) & WS_VISIBLE) ? view : nullptr)
{
    if (m_view)
        ::SendMessageA(m_view, WM_SETREDRAW, FALSE, 0);
}

VIEWREDRAWOFF::~VIEWREDRAWOFF()
{
    if (!m_view)
        return;
    ::SendMessageA(m_view, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_view, nullptr, TRUE);
}
