// Presents a chosen Windows version to the code under test through the OS
// version seam.
#ifndef TESTS_SUPPORT_PRESENTEDOS_H
#define TESTS_SUPPORT_PRESENTEDOS_H

#include "tests/support/seamswap.h"

#include <optional>

// Until the first Present, and again once it is gone, the previous source
// answers; one at a time, as the seam is one per process.
class PRESENTEDOS {
public:
    PRESENTEDOS() = default;
    PRESENTEDOS(const PRESENTEDOS&) = delete;
    PRESENTEDOS& operator=(const PRESENTEDOS&) = delete;

    // From now on the system is platform major.minor; with answers false the
    // version question fails instead. Clears the question count.
    void Present(DWORD platform, DWORD major, DWORD minor, bool answers = true);
    // Windows 98: 4.10 on the Windows 9x platform.
    void PresentWindows98() { Present(VER_PLATFORM_WIN32_WINDOWS, 4, 10); }
    // How often the version was asked for since the last Present.
    int Questions() const;

private:
    std::optional<OSVERSIONSWAP> m_swap;
};

#endif
