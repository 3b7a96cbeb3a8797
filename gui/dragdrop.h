// DRAGDROPWINDOW: the drag-and-drop mix-in of the frame, tree and list
// wrappers. A window takes part in OLE drag and drop only when its class
// answers CreateDropSupport with a DROPSUPPORT object; the default answers
// none, so dragging and dropping stay off.
#ifndef GUI_DRAGDROP_H
#define GUI_DRAGDROP_H

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

// What a window gives OLE for dragging from it and dropping onto it.
class DROPSUPPORT {
public:
    explicit DROPSUPPORT(HWND window) : m_window(window) {}
    virtual ~DROPSUPPORT() = default;
    DROPSUPPORT(const DROPSUPPORT&) = delete;
    DROPSUPPORT& operator=(const DROPSUPPORT&) = delete;

    // Each answers an interface the caller releases, or null.
    virtual IUnknown* GetDataObject(NMHDR* notification) = 0;
    virtual IUnknown* GetDropSource() = 0;
    virtual IUnknown* GetDropTarget() = 0;

    IDropTarget* m_registeredTarget = nullptr;   // held while registered
    HWND m_window;
    BYTE m_dragging = 0;
};

class DRAGDROPWINDOW {
public:
    DRAGDROPWINDOW() = default;
    // Removes the drop registration when one is left.
    virtual ~DRAGDROPWINDOW();
    DRAGDROPWINDOW(const DRAGDROPWINDOW&) = delete;
    DRAGDROPWINDOW& operator=(const DRAGDROPWINDOW&) = delete;

    // Starts an OLE drag for notification (move or copy from a tree, copy
    // elsewhere) and returns when it ends; nothing without drop support.
    virtual void BeginDrag(NMHDR* notification);
    // The drop support of window, owned by the caller; the default has none.
    virtual DROPSUPPORT* CreateDropSupport(HWND window);

    // Registers the window as a drop target. True when that is done or was
    // done before; false without drop support or when OLE refuses.
    bool EnableDrop(HWND window);
    // Revokes the registration and deletes the drop support.
    void DisableDrop();

    const DROPSUPPORT* GetDropSupport() const { return m_dropSupport; }

private:
    DROPSUPPORT* m_dropSupport = nullptr;
};

#endif
