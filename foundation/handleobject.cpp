/*
 * Handles are closed in Reset alone, which the destructor and move assignment share; Detach gives
 * one up unclosed.
 */
#include "foundation/handleobject.h"

#include "foundation/impwrappers.h"

HANDLEOBJECT::~HANDLEOBJECT() { Reset(); }

HANDLEOBJECT& HANDLEOBJECT::operator=(HANDLEOBJECT&& other) noexcept
{
    if (this != &other)
        Reset(other.Detach());
    return *this;
}

void HANDLEOBJECT::Reset(HANDLE handle)
{
    if (handle == m_handle)
        return;
    // Null and INVALID_HANDLE_VALUE never reach ImpCloseHandle.
    if (IsValid())
        ImpCloseHandle(m_handle);
    m_handle = handle;
}

HANDLE HANDLEOBJECT::Detach()
{
    const HANDLE handle = m_handle;
    m_handle = nullptr;
    return handle;
}
