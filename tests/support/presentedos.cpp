/*
 * Answers the version question from variables of this file, so every PRESENTEDOS shares one
 * presented version and one question count.
 */
#include "tests/support/presentedos.h"

namespace {

OSVERSIONINFOA g_presented;
bool g_answers = true;
int g_questions = 0;

bool PresentedSystem(OSVERSIONINFOA& info)
{
    ++g_questions;
    info = g_presented;
    return g_answers;
}

} // namespace

void PRESENTEDOS::Present(DWORD platform, DWORD major, DWORD minor, bool answers)
{
    // The answer is filled in before the source is set, because setting it asks for the version at
    // once.
    g_presented = OSVERSIONINFOA{};
    g_presented.dwOSVersionInfoSize = sizeof g_presented;
    g_presented.dwPlatformId = platform;
    g_presented.dwMajorVersion = major;
    g_presented.dwMinorVersion = minor;
    g_answers = answers;
    g_questions = 0;
    if (!m_swap)
        m_swap.emplace(&PresentedSystem);
    else
        SetOsVersionSource(&PresentedSystem); // detects the running system anew
}

int PRESENTEDOS::Questions() const
{
    return g_questions;
}
