/*
 * Gathers the strongest restart mode of a run and acts on it at the end. Merge comes first, once
 * per package; Reboot then gets the privilege, asks when a question is wanted and calls the
 * system, leaving at the first step that fails or is declined. The privilege helpers hand their
 * failure reason on through the thread's last error, which Reboot logs.
 */
#include "install/rebootrequest.h"

#include "foundation/logfile.h"
#include "foundation/osinfo.h"
#include "foundation/resstr.h"
#include "foundation/restart.h"
#include "foundation/settings.h"
#include "install/prompts.h"
#include "install/resids.h"
#include "packagefiles/wkstnrq.h"

namespace {

const int LOCATION_GENERAL = 2;

} // namespace

void REBOOTREQUEST::Merge(const WKSTNRQ& requirements, bool quiet)
{
    const bool prompt = !quiet && requirements.GetRebootPrompt();
    const WORD mode = requirements.GetRebootMode();
    // Holding mode 1 with a question, a package of mode 2 without one leaves mode 2 and no
    // question; a later mode 2 with one brings the question back.
    if (mode < m_mode || (mode == m_mode && !prompt))
        return;
    m_prompt = prompt;
    m_mode = mode;
    // A package without a text keeps the message taken earlier, even from a lower mode.
    if (prompt && !requirements.GetRebootMessage().IsEmpty())
        m_message = requirements.GetRebootMessage();
}

bool REBOOTREQUEST::Ask(HWND owner) const
{
    STR text = m_message;
    if (text.IsEmpty())
        text = GetSettingString(LOCATION_GENERAL, "Reboot Prompt", ARESSTR(IDS_REBOOT_PROMPT));
    const UINT buttons = m_mode == REBOOT_FORCED ? MB_OK : MB_OKCANCEL;
    PROMPTFLAGGUARD flag(0);
    const int answer = GetInstallPrompts().Box(owner, text, ARESSTR(IDS_REBOOT_CAPTION),
                                               buttons | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    // A forced restart follows whatever closed the box.
    return m_mode == REBOOT_FORCED || answer == IDOK;
}

// Logs the failed restart with the system's error; the changes that wait
// for it are not made until the computer restarts.
REBOOTRESULT RestartFailed(DWORD error)
{
    LogMessage(IDS_REBOOT_FAILED, false, error);
    return REBOOT_FAILED;
}

REBOOTRESULT REBOOTREQUEST::Reboot(HWND owner)
{
    if (m_mode == REBOOT_NONE)
        return REBOOT_NOT_ASKED;
    // Precedes the question, so nobody agrees to a restart the token cannot carry out.
    if (!EnableShutdownPrivilege())
        return RestartFailed(GetLastError());
    if (m_prompt && !Ask(owner))
        return REBOOT_DECLINED;
    const UINT flags = EWX_REBOOT | (m_mode == REBOOT_FORCED ? EWX_FORCE : 0);
    if (!RestartSystem(flags))
        return RestartFailed(GetLastError());
    return REBOOT_STARTED;
}

bool EnableTokenPrivilege(HANDLE token, LPCSTR privilege)
{
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueA(nullptr, privilege, &privileges.Privileges[0].Luid))
        return false;
    // Succeeds without assigning a privilege the token does not hold.
    if (!AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr))
        return false;
    // The call sets the last error on success too, so nothing may come between it and this test.
    return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

bool EnableShutdownPrivilege()
{
    if (!IsWindowsNT())
        return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    const bool enabled = EnableTokenPrivilege(token, SE_SHUTDOWN_NAME);
    // CloseHandle may overwrite the last error, so it is carried across.
    const DWORD error = GetLastError();
    CloseHandle(token);
    SetLastError(error);
    return enabled;
}
