// Presents a chosen Windows version to the code under test through the OS
// hook; SetOsVersionSource(nullptr) goes back to the real system.
#ifndef TESTS_FOUNDATION_PRESENTOS_H
#define TESTS_FOUNDATION_PRESENTOS_H

#include "foundation/osinfo.h"

inline OSVERSIONINFOA g_presentedSystem;

inline bool PresentedSystem(OSVERSIONINFOA& info)
{
    info = g_presentedSystem;
    return true;
}

inline void Present(DWORD platform, DWORD major, DWORD minor)
{
    g_presentedSystem = OSVERSIONINFOA{};
    g_presentedSystem.dwOSVersionInfoSize = sizeof g_presentedSystem;
    g_presentedSystem.dwPlatformId = platform;
    g_presentedSystem.dwMajorVersion = major;
    g_presentedSystem.dwMinorVersion = minor;
    SetOsVersionSource(PresentedSystem);
}

#endif
