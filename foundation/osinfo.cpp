/*
 * Reduces the running Windows to a single kind bit that masks can be tested against. Detect asks
 * the current version source for a version record and keeps the platform, the 9x kind and an NT 5
 * flag; GetKindBit folds these into the bit on which the names and IsOneOf rest. The detected
 * object is cached until SetOsVersionSource replaces it. UpgradeOsMask works on stored masks alone
 * and asks nothing of the system.
 */
#include "foundation/osinfo.h"

namespace {

OSVERSIONSOURCE g_versionSource = GetOsVersionInfo;

// Version 4.0 gives OS_WIN95, 4.10 OS_WIN98 and 4.90 OS_WINME.
int Win9xKind(const OSVERSIONINFOA& info)
{
    if (info.dwMajorVersion > 4)
        return OS_WINME;
    if (info.dwMajorVersion < 4)
        return OS_WIN95;
    if (info.dwMinorVersion >= 90)
        return OS_WINME;
    return info.dwMinorVersion >= 10 ? OS_WIN98 : OS_WIN95;
}

} // namespace

OSINFO::OSINFO() : OSINFO(Running()) {}

// With the other fields 0, codes 2 and 4 read as Windows 95 and NT 4.0; a bit such as 8 matches
// neither platform and comes back from GetKindBit unchanged.
OSINFO::OSINFO(int platformOrKindBit) : OSINFO(platformOrKindBit, 0, false) {}

OSINFO::OSINFO(int platform, int win9xKind, bool nt5)
    : m_platform(platform), m_win9xKind(win9xKind), m_nt5(nt5)
{
}

OSINFO OSINFO::Detect()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A system that cannot say what it is counts as none of the known ones.
    if (!g_versionSource(info))
        return OSINFO(OS_PLATFORM_UNKNOWN);

    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return OSINFO(OS_PLATFORM_OTHER);
    case VER_PLATFORM_WIN32_WINDOWS:
        return OSINFO(OS_PLATFORM_WIN9X, Win9xKind(info), false);
    case VER_PLATFORM_WIN32_NT:
        if (info.dwMajorVersion < 4)
            return OSINFO(OS_PLATFORM_OTHER);
        // Every major version above 4 counts as NT 5, so 5.1 and 10.0 both give OS_BIT_NT5.
        return OSINFO(OS_PLATFORM_NT, 0, info.dwMajorVersion > 4);
    default:
        return OSINFO(OS_PLATFORM_UNKNOWN);
    }
}

OSINFO& OSINFO::Running()
{
    static OSINFO running = Detect();
    return running;
}

DWORD OSINFO::GetKindBit() const
{
    if (m_platform == OS_PLATFORM_WIN9X) {
        if (m_win9xKind == OS_WIN98)
            return OS_BIT_WIN98;
        return m_win9xKind == OS_WINME ? OS_BIT_WINME : OS_BIT_WIN95;
    }
    if (m_platform == OS_PLATFORM_NT)
        return m_nt5 ? OS_BIT_NT5 : OS_BIT_NT4;
    return static_cast<DWORD>(m_platform);
}

LPCSTR OSINFO::GetName() const
{
    switch (GetKindBit()) {
    case OS_BIT_WIN95:
        return "win95";
    case OS_BIT_WIN98:
        return "win98";
    case OS_BIT_WINME:
        return "winme";
    case OS_BIT_NT4:
        return "winnt";
    case OS_BIT_NT5:
        return "win2k";
    default:
        return "";
    }
}

LPCSTR OSINFO::GetFamilyName() const
{
    if (IsOneOf(OS_BIT_WIN95 | OS_BIT_WIN98 | OS_BIT_WINME))
        return "win9x";
    return IsOneOf(OS_BIT_NT4 | OS_BIT_NT5) ? "winnt" : "";
}

bool IsWindowsNT()
{
    return OSINFO().IsOneOf(OS_BIT_NT4 | OS_BIT_NT5);
}

DWORD UpgradeOsMask(DWORD mask)
{
    // This step comes first because the Windows 98 bit it may add implies ME in the next: 0x2
    // becomes 0x100000A, then 0x300004A. The markers make a second call change nothing.
    if (!(mask & OS_MASK_UPGRADED_NT5)) {
        if (mask & OS_BIT_WIN95)
            mask |= OS_BIT_WIN98;
        if (mask & OS_BIT_NT4)
            mask |= OS_BIT_NT5;
        mask |= OS_MASK_UPGRADED_NT5;
    }
    if (!(mask & OS_MASK_UPGRADED_ME)) {
        if (mask & OS_BIT_WIN98)
            mask |= OS_BIT_WINME;
        mask |= OS_MASK_UPGRADED_ME;
    }
    return mask;
}

// GetVersion's answer: major version in the low byte, minor in the next,
// build in the high word, whose top bit marks a system that is not NT.
bool GetOsVersionInfo(OSVERSIONINFOA& info)
{
    info = OSVERSIONINFOA{};
    // GetVersionExA fails unless this field holds the structure's size.
    info.dwOSVersionInfoSize = sizeof info;
    const DWORD version = GetVersion();
    const DWORD major = LOBYTE(LOWORD(version));
    const DWORD minor = HIBYTE(LOWORD(version));
    // 3.51 and 4.0 go to GetVersionExA; 3.50 is answered below.
    if (major > 3 || (major == 3 && minor > 50))
        return GetVersionExA(&info) != FALSE;

    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    if (version & 0x80000000) {
        info.dwPlatformId = VER_PLATFORM_WIN32s;
        return true;
    }
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwBuildNumber = HIWORD(version);
    return true;
}

OSVERSIONSOURCE SetOsVersionSource(OSVERSIONSOURCE source)
{
    const OSVERSIONSOURCE previous = g_versionSource;
    g_versionSource = source ? source : GetOsVersionInfo;
    // The new source must be in place before Detect reads it. OSINFO objects made earlier keep
    // their old values.
    OSINFO::Running() = OSINFO::Detect();
    return previous;
}
