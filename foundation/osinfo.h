// OSINFO: which Windows the program runs on, as the kind bit that workstation
// requirements and variables store in masks.
#ifndef FOUNDATION_OSINFO_H
#define FOUNDATION_OSINFO_H

#include <windows.h>

// Platform codes.
enum : int {
    OS_PLATFORM_OTHER = 1,   // Win32s, Windows NT before 4.0
    OS_PLATFORM_WIN9X = 2,   // Windows 95, 98, ME
    OS_PLATFORM_NT = 4,      // Windows NT 4.0 and later
    OS_PLATFORM_UNKNOWN = 32 // any other platform
};

// Windows 9x kinds.
enum : int { OS_WIN95 = 0, OS_WIN98 = 1, OS_WINME = 2 };

// Kind bits, and the markers of a stored mask that UpgradeOsMask has seen.
enum : DWORD {
    OS_BIT_OTHER = 1,
    OS_BIT_WIN95 = 2,
    OS_BIT_NT4 = 4,
    OS_BIT_WIN98 = 8,
    OS_BIT_NT5 = 16,
    OS_BIT_WINME = 64,
    OS_MASK_UPGRADED_NT5 = 0x1000000,
    OS_MASK_UPGRADED_ME = 0x2000000
};

// Where the running system's version comes from: GetOsVersionInfo unless a
// test presents another system.
typedef bool (*OSVERSIONSOURCE)(OSVERSIONINFOA& info);

class OSINFO {
public:
    // The running system, detected on first use and cached for the life of
    // the program.
    OSINFO();
    // A given platform code or kind bit (2, 4, 8, 16, 64, ...); other fields 0.
    explicit OSINFO(int platformOrKindBit);

    // 2, 8 or 64 for Windows 95, 98, ME; 4 or 16 for NT 4.0 or NT 5.0 and
    // later; otherwise the platform code itself.
    DWORD GetKindBit() const;
    bool IsOneOf(DWORD mask) const { return (GetKindBit() & mask) != 0; }
    // "win95", "win98", "winme", "winnt", "win2k", or "" for any other kind.
    LPCSTR GetName() const;
    // "win9x", "winnt", or "".
    LPCSTR GetFamilyName() const;

private:
    friend OSVERSIONSOURCE SetOsVersionSource(OSVERSIONSOURCE source);

    OSINFO(int platform, int win9xKind, bool nt5);
    static OSINFO Detect();
    static OSINFO& Running();

    int m_platform;
    int m_win9xKind;
    bool m_nt5;
};

// True when the running system's platform code is OS_PLATFORM_NT.
bool IsWindowsNT();

// A mask stored by an older version that knew fewer systems, with the
// systems it would have meant added and both markers set.
DWORD UpgradeOsMask(DWORD mask);

// The system's version: GetVersion answers for Win32s and NT up to 3.50,
// GetVersionExA for everything later. False when GetVersionExA fails.
bool GetOsVersionInfo(OSVERSIONINFOA& info);

// Sets the source of the running system's version (null: the real one) and
// detects the running system again; returns the previous source. For tests:
// call it while no other thread asks for the running system.
OSVERSIONSOURCE SetOsVersionSource(OSVERSIONSOURCE source);

#endif
