// Keeps the system from asking the user about a drive without a disk while a
// removable drive is touched; the previous error mode returns at scope end.
#ifndef FOUNDATION_ERRORMODE_H
#define FOUNDATION_ERRORMODE_H

#include <windows.h>

class ERRORMODEGUARD {
public:
    ERRORMODEGUARD() : m_previous(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~ERRORMODEGUARD() { SetErrorMode(m_previous); }
    ERRORMODEGUARD(const ERRORMODEGUARD&) = delete;
    ERRORMODEGUARD& operator=(const ERRORMODEGUARD&) = delete;

private:
    UINT m_previous;
};

#endif
