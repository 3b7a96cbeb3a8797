/*
 * Turns the object that CreateDropSupport answers into an OLE drop registration and runs drags
 * with its interfaces. EnableDrop creates and registers it, BeginDrag uses it, and DisableDrop or
 * the destructor takes it down. All of them go by m_dropSupport, which is set only after
 * registration succeeded.
 */
#include "gui/dragdrop.h"

namespace {

// The interface iid of unknown, or null; releases nothing of unknown's own.
template <class INTERFACE>
INTERFACE* QueryAndRelease(IUnknown* unknown, REFIID iid)
{
    if (!unknown)
        return nullptr;
    void* result = nullptr;
    if (FAILED(unknown->QueryInterface(iid, &result)))
        result = nullptr;
    // The reference passed in is given up whether or not the query succeeded; a result carries its
    // own.
    unknown->Release();
    return static_cast<INTERFACE*>(result);
}

} // namespace

DRAGDROPWINDOW::~DRAGDROPWINDOW()
{
    DisableDrop();
}

DROPSUPPORT* DRAGDROPWINDOW::CreateDropSupport(HWND)
{
    return nullptr;
}

bool DRAGDROPWINDOW::EnableDrop(HWND window)
{
    if (m_dropSupport)
        return true;
    DROPSUPPORT* support = CreateDropSupport(window);
    if (!support)
        return false;
    IDropTarget* target = QueryAndRelease<IDropTarget>(support->GetDropTarget(), IID_IDropTarget);
    if (!target || FAILED(RegisterDragDrop(support->m_window, target))) {
        if (target)
            target->Release();
        delete support;
        return false;
    }
    support->m_registeredTarget = target;
    m_dropSupport = support;
    return true;
}

void DRAGDROPWINDOW::DisableDrop()
{
    if (!m_dropSupport)
        return;
    // Revoking comes first because it needs the window handle kept in the support object, which is
    // deleted last.
    RevokeDragDrop(m_dropSupport->m_window);
    m_dropSupport->m_registeredTarget->Release();
    delete m_dropSupport;
    m_dropSupport = nullptr;
}

void DRAGDROPWINDOW::BeginDrag(NMHDR* notification)
{
    if (!m_dropSupport)
        return;
    IDropSource* source = QueryAndRelease<IDropSource>(m_dropSupport->GetDropSource(), IID_IDropSource);
    IDataObject* data =
        QueryAndRelease<IDataObject>(m_dropSupport->GetDataObject(notification), IID_IDataObject);
    if (source && data) {
        const bool fromTree = notification && notification->code == TVN_BEGINDRAG;
        const DWORD allowed = fromTree ? DROPEFFECT_MOVE | DROPEFFECT_COPY : DROPEFFECT_COPY;
        DWORD effect = DROPEFFECT_NONE;
        // DoDragDrop returns only when the drag has ended, so the mark covers the whole drag.
        m_dropSupport->m_dragging = 1;
        DoDragDrop(data, source, allowed, &effect);
        m_dropSupport->m_dragging = 0;
    }
    if (source)
        source->Release();
    if (data)
        data->Release();
}
