// Scoped owners of GDI and USER handles: one class per kind of handle, each
// releasing its handle the one right way on every path out of a scope. They
// cannot be copied; they can be moved. A null handle (the call that made it
// failed) is released as nothing; Get answers it, so the caller can test it.
#ifndef MFC_AFXHANDLES_H
#define MFC_AFXHANDLES_H

#include <windows.h>

#include <utility>

// A window's device context (GetDC; the screen's for a null window, or
// GetDCEx with flags; GetWindowDC for the whole window), released with
// ReleaseDC.
class CClientDCHandle {
public:
    explicit CClientDCHandle(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    CClientDCHandle(HWND window, DWORD flags) : m_window(window), m_dc(::GetDCEx(window, nullptr, flags)) {}
    // The DC of the whole window, frame included.
    static CClientDCHandle OfWholeWindow(HWND window) { return CClientDCHandle(window, ::GetWindowDC(window)); }
    CClientDCHandle(CClientDCHandle&& other) noexcept
        : m_window(other.m_window), m_dc(std::exchange(other.m_dc, nullptr))
    {
    }
    CClientDCHandle& operator=(CClientDCHandle&&) = delete;
    CClientDCHandle(const CClientDCHandle&) = delete;
    ~CClientDCHandle()
    {
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
    }

    HDC Get() const { return m_dc; }

private:
    CClientDCHandle(HWND window, HDC dc) : m_window(window), m_dc(dc) {}

    HWND m_window;
    HDC m_dc;
};

// The device context of a WM_PAINT (BeginPaint), ended with EndPaint.
class CPaintDCHandle {
public:
    explicit CPaintDCHandle(HWND window) : m_window(window), m_dc(::BeginPaint(window, &m_paint)) {}
    CPaintDCHandle(CPaintDCHandle&& other) noexcept
        : m_window(std::exchange(other.m_window, nullptr)), m_paint(other.m_paint), m_dc(other.m_dc)
    {
    }
    CPaintDCHandle& operator=(CPaintDCHandle&&) = delete;
    CPaintDCHandle(const CPaintDCHandle&) = delete;
    ~CPaintDCHandle()
    {
        if (m_window)
            ::EndPaint(m_window, &m_paint);
    }

    HDC Get() const { return m_dc; }
    const PAINTSTRUCT& GetPaint() const { return m_paint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint = {};
    HDC m_dc;
};

// A memory device context compatible with another (CreateCompatibleDC),
// deleted with DeleteDC.
class CMemoryDCHandle {
public:
    explicit CMemoryDCHandle(HDC compatibleWith) : m_dc(::CreateCompatibleDC(compatibleWith)) {}
    CMemoryDCHandle(CMemoryDCHandle&& other) noexcept : m_dc(std::exchange(other.m_dc, nullptr)) {}
    CMemoryDCHandle& operator=(CMemoryDCHandle&&) = delete;
    CMemoryDCHandle(const CMemoryDCHandle&) = delete;
    ~CMemoryDCHandle()
    {
        if (m_dc)
            ::DeleteDC(m_dc);
    }

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// An object selected into a device context for the scope; the object it
// replaced is selected back at the end. A null object selects nothing.
class CSelectedObject {
public:
    CSelectedObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_previous(dc && object ? ::SelectObject(dc, object) : nullptr)
    {
    }
    CSelectedObject(CSelectedObject&& other) noexcept
        : m_dc(other.m_dc), m_previous(std::exchange(other.m_previous, nullptr))
    {
    }
    CSelectedObject& operator=(CSelectedObject&&) = delete;
    CSelectedObject(const CSelectedObject&) = delete;
    ~CSelectedObject()
    {
        if (m_previous)
            ::SelectObject(m_dc, m_previous);
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A GDI object the scope made (a font, a brush, a bitmap), deleted with
// DeleteObject. Detach hands it on without deleting it.
template <class OBJECT>
class CGdiObjectHandle {
public:
    explicit CGdiObjectHandle(OBJECT object = nullptr) : m_object(object) {}
    CGdiObjectHandle(CGdiObjectHandle&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CGdiObjectHandle& operator=(CGdiObjectHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_object, nullptr));
        return *this;
    }
    CGdiObjectHandle(const CGdiObjectHandle&) = delete;
    ~CGdiObjectHandle() { Reset(nullptr); }

    OBJECT Get() const { return m_object; }
    // Deletes the object held and holds object instead.
    void Reset(OBJECT object)
    {
        if (m_object)
            ::DeleteObject(m_object);
        m_object = object;
    }
    OBJECT Detach() { return std::exchange(m_object, nullptr); }

private:
    OBJECT m_object;
};

using CFontHandle = CGdiObjectHandle<HFONT>;
using CBrushHandle = CGdiObjectHandle<HBRUSH>;
using CBitmapHandle = CGdiObjectHandle<HBITMAP>;

// A menu loaded from a resource (LoadMenu), destroyed with DestroyMenu with
// all its popups. GetPopup borrows one of them; Detach hands the menu on (to
// a window, which destroys it with itself).
class CLoadedMenu {
public:
    // A null name loads nothing.
    CLoadedMenu(HINSTANCE module, LPCSTR name) : m_menu(name ? ::LoadMenuA(module, name) : nullptr) {}
    CLoadedMenu(CLoadedMenu&& other) noexcept : m_menu(std::exchange(other.m_menu, nullptr)) {}
    CLoadedMenu& operator=(CLoadedMenu&&) = delete;
    CLoadedMenu(const CLoadedMenu&) = delete;
    ~CLoadedMenu()
    {
        if (m_menu)
            ::DestroyMenu(m_menu);
    }

    HMENU Get() const { return m_menu; }
    // The popup at position, still owned by this menu; null when none.
    HMENU GetPopup(int position) const { return m_menu ? ::GetSubMenu(m_menu, position) : nullptr; }
    HMENU Detach() { return std::exchange(m_menu, nullptr); }

private:
    HMENU m_menu;
};

// A popup menu of its own, destroyed with DestroyMenu: the first popup of a
// menu resource, taken out of its menu bar (which goes at once), or one
// handed over. Detach hands it on (to a menu bar, which destroys it with
// itself).
class CPopupMenuHandle {
public:
    // The first popup of menu resource id, and its title in the bar.
    CPopupMenuHandle(HINSTANCE module, UINT id)
    {
        const CLoadedMenu bar(module, MAKEINTRESOURCEA(id));
        m_popup = bar.GetPopup(0);
        if (!m_popup)
            return;
        ::GetMenuStringA(bar.Get(), 0, m_title, sizeof m_title, MF_BYPOSITION);
        // Out of the bar, the popup outlives it.
        ::RemoveMenu(bar.Get(), 0, MF_BYPOSITION);
    }
    explicit CPopupMenuHandle(HMENU popup) : m_popup(popup) {}
    CPopupMenuHandle(CPopupMenuHandle&& other) noexcept : m_popup(std::exchange(other.m_popup, nullptr))
    {
        lstrcpynA(m_title, other.m_title, sizeof m_title);
    }
    CPopupMenuHandle& operator=(CPopupMenuHandle&&) = delete;
    CPopupMenuHandle(const CPopupMenuHandle&) = delete;
    ~CPopupMenuHandle()
    {
        if (m_popup)
            ::DestroyMenu(m_popup);
    }

    HMENU Get() const { return m_popup; }
    // The popup's title in the bar it came from; empty when handed over.
    LPCSTR GetTitle() const { return m_title; }
    HMENU Detach() { return std::exchange(m_popup, nullptr); }

private:
    HMENU m_popup = nullptr;
    char m_title[64] = "";
};

#endif
