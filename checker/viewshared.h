// What the checker's views share: one image list of small icons for the
// tree, the file lists and the detail list, and their context menus, which
// send their commands to the main frame so that the frame's command table
// and update rules decide.
#ifndef CHECKER_VIEWSHARED_H
#define CHECKER_VIEWSHARED_H

#include "mfc/afxhandles.h"

#include <windows.h>

#include <optional>

class IMAGELIST;

// The program's one list of small view icons, made on first use. The five
// state icons of the file lists come first: a list view shows state images
// only from the first 15 images of its list.
IMAGELIST& GetViewImages();

// The popup of context menu menuId, without the commands of leaveOut (0:
// none). Null when the menu cannot be loaded.
CPopupMenuHandle LoadViewMenu(UINT menuId, UINT leaveOut);
// Shows menu menuId (less leaveOut) at the screen point at, or at the
// cursor when null; its commands go to the top-level window that holds view.
void TrackViewMenu(HWND view, UINT menuId, UINT leaveOut, const POINT* at = nullptr);

// WM_CONTEXTMENU's point when the keyboard asked for the menu (the Menu
// key, Shift+F10): -1, -1.
inline bool IsKeyboardContextMenu(LPARAM point) { return point == static_cast<LPARAM>(-1); }
// A key that asks for the focused window's context menu: the Menu key, or
// F10 with Shift down.
bool IsContextMenuKey(const MSG& msg);
// Where the keyboard's context menu of a list or a tree opens: the bottom
// left of the selected item (the focused one first), scrolled into view, in
// screen coordinates. False when nothing is selected.
bool ListSelectionPoint(HWND list, POINT& at);
bool TreeSelectionPoint(HWND tree, POINT& at);

// Stops a shown view from drawing while it is filled, and lets it draw
// again (all of it) when it goes. A list or tree that draws as it goes
// repaints its scroll bars for every row it gets, which costs far more than
// the row. A hidden view is left alone: allowing a window to draw again
// also shows it.
class VIEWREDRAWOFF {
public:
    explicit VIEWREDRAWOFF(HWND view);
    VIEWREDRAWOFF(const VIEWREDRAWOFF&) = delete;
    VIEWREDRAWOFF& operator=(const VIEWREDRAWOFF&) = delete;
    ~VIEWREDRAWOFF();

private:
    HWND m_view;
};

// Stops a shown view from drawing at the first change a refresh announces
// (Changing) and lets it draw again when it goes, so that a refresh that
// changes nothing leaves the view alone: switching a view's drawing off and
// on costs it about as much as drawing a page of rows.
class VIEWREDRAWOFFONCHANGE {
public:
    explicit VIEWREDRAWOFFONCHANGE(HWND view) : m_view(view) {}
    void Changing()
    {
        if (!m_quiet)
            m_quiet.emplace(m_view);
    }

private:
    HWND m_view;
    std::optional<VIEWREDRAWOFF> m_quiet;
};

#endif
