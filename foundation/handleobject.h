// Owners of kernel handles: HANDLEOBJECT closes its handle (through
// ImpCloseHandle) when it is replaced or destroyed; MUTEX is an unnamed mutex.
#ifndef FOUNDATION_HANDLEOBJECT_H
#define FOUNDATION_HANDLEOBJECT_H

#include <windows.h>

class HANDLEOBJECT {
public:
    // Takes ownership of handle (null or INVALID_HANDLE_VALUE: none).
    explicit HANDLEOBJECT(HANDLE handle = nullptr) : m_handle(handle) {}
    virtual ~HANDLEOBJECT();
    HANDLEOBJECT(const HANDLEOBJECT&) = delete;
    HANDLEOBJECT& operator=(const HANDLEOBJECT&) = delete;
    HANDLEOBJECT(HANDLEOBJECT&& other) noexcept : m_handle(other.Detach()) {}
    HANDLEOBJECT& operator=(HANDLEOBJECT&& other) noexcept;

    // Closes the held handle and takes ownership of handle; resetting to the
    // handle already held changes nothing.
    void Reset(HANDLE handle = nullptr);
    // Gives the handle up to the caller, who closes it; leaves none.
    HANDLE Detach();
    HANDLE Get() const { return m_handle; }
    bool IsValid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }

    // WaitForSingleObject's result (WAIT_FAILED when there is no handle).
    DWORD Wait(DWORD milliseconds) const { return WaitForSingleObject(m_handle, milliseconds); }

private:
    HANDLE m_handle;
};

// An unnamed mutex, not owned when made; invalid when it cannot be made.
class MUTEX : public HANDLEOBJECT {
public:
    MUTEX() : HANDLEOBJECT(CreateMutexA(nullptr, FALSE, nullptr)) {}

    // Releases one ownership taken by Wait; false when this thread owns none.
    bool Release() { return ReleaseMutex(Get()) != FALSE; }
};

#endif
