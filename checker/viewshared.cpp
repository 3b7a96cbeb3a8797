/*
 * Helpers the checker's list and tree views share: one image list, context menus and a guard that
 * stops redrawing during bulk changes. For a menu opened by keyboard, IsContextMenuKey recognises
 * the key, one of the SelectionPoint functions gives a screen point under the selected item, and
 * TrackViewMenu opens the menu there.
 */
#include "checker/viewshared.h"

#include "checker/viewids.h"
#include "gui/imagelist.h"

#include "mfc/afxstring.h"

#include <commctrl.h>

#include <cstring>
#include <memory>

IMAGELIST& GetViewImages()
{
    // Built on the first call and then shared by all callers for the rest of the run.
    static std::unique_ptr<IMAGELIST> images;
    if (!images) {
        images.reset(new IMAGELIST(true));
        for (UINT id : {IDI_STATE_NONE, IDI_STATE_NO_CONFLICT, IDI_STATE_CHECKING, IDI_STATE_FAILED,
                        IDI_STATE_CONFLICT})
            images->AddIcon(id, nullptr, false);
    }
    return *images;
}

CPopupMenuHandle LoadViewMenu(UINT menuId, UINT leaveOut)
{
    CPopupMenuHandle popup(AfxGetResourceHandle(), menuId);
    // A leaveOut of 0 keeps the menu whole.
    if (popup.Get() && leaveOut)
        ::DeleteMenu(popup.Get(), leaveOut, MF_BYCOMMAND);
    return popup;
}

void TrackViewMenu(HWND view, UINT menuId, UINT leaveOut, const POINT* at)
{
    const CPopupMenuHandle popup = LoadViewMenu(menuId, leaveOut);
    if (!popup.Get())
        return;
    // Without a given point the menu opens at the mouse. Its commands go to the view's top-level
    // window, not to the view.
    POINT where;
    if (at)
        where = *at;
    else
        ::GetCursorPos(&where);
    ::TrackPopupMenu(popup.Get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, where.x, where.y, 0,
                     ::GetAncestor(view, GA_ROOT), nullptr);
}

bool IsContextMenuKey(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_APPS)
        return true;
    // Windows sends F10 as a system key, so both messages count; a negative key state means Shift
    // is down.
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    return keyDown && msg.wParam == VK_F10 && ::GetKeyState(VK_SHIFT) < 0;
}

bool ListSelectionPoint(HWND list, POINT& at)
{
    // The focused selected item is preferred; with several selected and the focus elsewhere, the
    // first selected one serves.
    int item = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED | LVNI_SELECTED));
    if (item < 0)
        item = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    if (item < 0)
        return false;
    ::SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
    // The message reads the wanted part from left, then overwrites the rectangle with client
    // coordinates.
    RECT label = {LVIR_LABEL, 0, 0, 0};
    if (!::SendMessageA(list, LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&label)))
        return false;
    at = POINT{label.left, label.bottom};
    return ::ClientToScreen(list, &at) != FALSE;
}

bool TreeSelectionPoint(HWND tree, POINT& at)
{
    const HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return false;
    ::SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    RECT text = {};
    std::memcpy(&text, &item, sizeof item);
    if (!::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)))
        return false;
    at = POINT{text.left, text.bottom};
    return ::ClientToScreen(tree, &at) != FALSE;
}

// A hidden view is left alone, because turning redraw back on would make it visible.
VIEWREDRAWOFF::VIEWREDRAWOFF(HWND view)
    : m_view(view && (::GetWindowLongA(view, GWL_STYLE) & WS_VISIBLE) ? view : nullptr)
{
    if (m_view)
        ::SendMessageA(m_view, WM_SETREDRAW, FALSE, 0);
}

VIEWREDRAWOFF::~VIEWREDRAWOFF()
{
    // Nothing was drawn while redraw was off, so the whole view is invalidated once it is on
    // again.
    if (!m_view)
        return;
    ::SendMessageA(m_view, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_view, nullptr, TRUE);
}
