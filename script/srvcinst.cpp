/*
 * Installs and removes the two client services together with their binaries. SRVCINST::Run leads
 * to Install or Uninstall, which hold the common order of steps: look at the service, stop it,
 * change the file, then change the registration. The derived classes supply the file index, name
 * and accounts, and through OnServiceStopping and OnServiceStarted the work that differs between
 * the services. A count of the binary's users, raised by Install and lowered by Uninstall, decides
 * whether anything is really removed.
 */
#include "script/srvcinst.h"

#include "foundation/fname.h"
#include "foundation/osinfo.h"
#include "foundation/regkey.h"
#include "foundation/service.h"
#include "foundation/servicebridge.h"
#include "foundation/settings.h"
#include "foundation/version.h"
#include "packagefiles/iwapp.h"
#include "script/clientfiles.h"
#include "script/keywords.h"
#include "script/results.h"

const char CHANNEL_SERVICE_NAME[] = "Marivex";

namespace {

const char DRIVER_SERVICE[] = "QuorvanXL";
// This and the next index are positions in GetClientFileList; the constructor takes the binary's
// name from there, so they must change with that list.
const int DRIVER_BINARY_INDEX = 3;
const int CHANNEL_BINARY_INDEX = 7;
const int LOCATION_INSTALLATION = 39;
const int TOKEN_SUBSCRIBER = 71;
const int TOKEN_SYSTEM = 73;
const DWORD SERVICE_TYPE = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;
// Install opens an existing service with all these rights at once; if one is denied, the install
// ends with RESULT_SERVICE_ERROR.
const DWORD SERVICE_ACCESS =
    SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP | SERVICE_USER_DEFINED_CONTROL;
// For the uninstallers: only Install reads the accounts.
const STRARRAY NO_ACCOUNTS;

// A service still starting or continuing counts as running, so that Install stops it before
// replacing its file.
bool IsActive(DWORD state)
{
    return state == SERVICE_RUNNING || state == SERVICE_START_PENDING || state == SERVICE_CONTINUE_PENDING;
}

// Opens the service by name with access; false when it cannot be.
bool OpenService(SERVICE& service, DWORD access)
{
    SCMANAGER manager(nullptr, SC_MANAGER_CONNECT);
    return service.Open(manager, access);
}

} // namespace

SRVCINST::SRVCINST(HWND owner, const STR& source, bool deleteSource, int fileIndex, LPCSTR serviceName, DWORD startType,
                   bool install, const STRARRAY& accounts)
    : AUTOINST(owner, source, GetClientCommonFolder(), deleteSource, false),
      m_fileIndex(fileIndex),
      m_binaryName(*GetClientFileList().GetAt(fileIndex)),
      m_serviceName(serviceName),
      m_startType(startType),
      m_install(install)
{
    m_accounts.Assign(accounts);
}

int SRVCINST::Run(const AUTOINST&)
{
    // Without Windows NT there are no such services, so there is nothing to do and that is a
    // success.
    if (!IsWindowsNT())
        return RESULT_SUCCESS;
    return m_install ? Install() : Uninstall();
}

bool SRVCINST::NeedsCopy(LPCSTR source, LPCSTR target)
{
    VERSION from;
    VERSION to;
    // Two readable, set and different versions decide alone: 2.0 replaces 1.5, but 1.5 does not
    // replace 2.0. Equal or missing versions are left to the base class.
    if (from.ReadFromFile(source) && to.ReadFromFile(target) && from.IsSet() && to.IsSet() && !from.Equals(to))
        return from.IsGreater(to);
    return AUTOINST::NeedsCopy(source, target);
}

int SRVCINST::Install()
{
    const STR target = TargetPath(m_binaryName);
    bool exists = false;
    bool ours = false;
    bool update = true;
    bool wasRunning = false;
    SERVICE service(m_serviceName);
    if (OpenService(service, SERVICE_ACCESS)) {
        exists = true;
        const STR binary = service.GetBinaryPath();
        if (binary.IsEmpty())
            return RESULT_SERVICE_ERROR;
        // A service registered with another binary is not ours: update stays true, and the service
        // is registered anew with target below.
        ours = binary.Compare(target) == 0;
        if (ours) {
            // Fills update, which decides whether the service is stopped and the file installed by
            // the second call.
            const int result = InstallOneFile(m_binaryName, true, false, update);
            if (result != RESULT_SUCCESS)
                return result;
        }
        if (update) {
            const DWORD state = service.QueryState();
            if (!service.IsOk())
                return RESULT_SERVICE_ERROR;
            wasRunning = IsActive(state);
            if (wasRunning) {
                OnServiceStopping();
                if (!service.Stop(true))
                    return RESULT_SERVICE_ERROR;
            }
        }
    } else if (service.GetResult() != SCR_NO_SERVICE) {
        return RESULT_SERVICE_ERROR;
    }
    service.Close();
    if (update) {
        bool changed = false;
        const int result = InstallOneFile(m_binaryName, true, true, changed);
        if (result != RESULT_SUCCESS)
            return result;
    }
    DWORD count = 0;
    // Counted even when the file is up to date, since Uninstall lowers the count once for each
    // user.
    CountSharedDllUser(target, true, count);
    if (m_deleteSource) {
        const int result = DeleteSourceCopies(GetClientFileList().GetAt(m_fileIndex)->GetType());
        if (result != RESULT_SUCCESS)
            return result;
    }
    // Nothing was replaced, so the service was not stopped either and neither hook is called.
    if (!update)
        return RESULT_SUCCESS;
    // A running service had this call before its stop, so on an update the hook runs once in
    // either case.
    if (!wasRunning)
        OnServiceStopping();
    // Our own existing registration is kept as it is; only a new service or one with another
    // binary is written.
    if (!(exists && ours)) {
        SERVICE installed(m_serviceName);
        if (!installed.InstallOrUpdate(nullptr, target, SERVICE_TYPE, m_startType, m_accounts, INVALID_HANDLE_VALUE))
            return RESULT_SERVICE_ERROR;
    }
    return OnServiceStarted();
}

int SRVCINST::Uninstall()
{
    const STR target = TargetPath(m_binaryName);
    DWORD count = 0;
    CountSharedDllUser(target, false, count);
    // Other users of the binary remain, so service and file both stay.
    if (count > 0)
        return RESULT_SUCCESS;
    OnServiceStopping();
    // A running service holds its binary: it is stopped before it goes.
    SERVICE running(m_serviceName);
    // A service that cannot be opened or stopped does not end the removal; the result of Remove
    // below decides.
    if (OpenService(running, SERVICE_STOP | SERVICE_QUERY_STATUS))
        running.Stop(true);
    running.Close();
    SERVICE service(m_serviceName);
    const bool removed = service.Remove(nullptr, INVALID_HANDLE_VALUE, true);
    bool changed = false;
    int result = InstallOneFile(m_binaryName, false, true, changed);
    RemoveFolderIfEmpty(m_owner, GetMakerCommonFolder());
    // Called although the service is gone: in an uninstaller this hook is the closing step.
    const int started = OnServiceStarted();
    // Reported only now, so that a failed removal does not keep the file, folder and hook steps
    // from being done. It takes precedence over their results.
    if (!removed)
        return RESULT_SERVICE_ERROR;
    return result != RESULT_SUCCESS ? result : started;
}

IWSRVCINST::IWSRVCINST(HWND owner, const STR& source, bool deleteSource, const STRARRAY& accounts)
    : SRVCINST(owner, source, deleteSource, DRIVER_BINARY_INDEX, DRIVER_SERVICE, SERVICE_AUTO_START, true, accounts)
{ }

int IWSRVCINST::OnServiceStarted()
{
    NotifyDriverService(true);
    return RESULT_SUCCESS;
}

void IWSRVCINST::OnServiceStopping() { CloseServiceBridge(true, false); }

IWSRVCUNINST::IWSRVCUNINST(HWND owner)
    : SRVCINST(owner, STR(), false, DRIVER_BINARY_INDEX, DRIVER_SERVICE, SERVICE_AUTO_START, false, NO_ACCOUNTS)
{ }

int IWSRVCUNINST::OnServiceStarted()
{
    // The second argument differs from the call in IWSRVCINST::OnServiceStopping, which comes
    // before an update and not after a removal.
    CloseServiceBridge(true, true);
    return RESULT_SUCCESS;
}

CHANNELSRVCINST::CHANNELSRVCINST(HWND owner, const STR& source, bool deleteSource, const STRARRAY& accounts)
    : SRVCINST(owner, source, deleteSource, CHANNEL_BINARY_INDEX, CHANNEL_SERVICE_NAME, SERVICE_AUTO_START, true,
               accounts)
{ }

int CHANNELSRVCINST::OnServiceStarted()
{
    // The auto-run values are written before the start, so they are in place when the service
    // comes up; a failed start leaves them there.
    SetChannelAutoRun(true, true);
    SERVICE service(GetServiceName());
    if (!OpenService(service, SERVICE_START) || !service.Start(true))
        return RESULT_SERVICE_ERROR;
    return RESULT_SUCCESS;
}

void CHANNELSRVCINST::OnServiceStopping() { SetChannelAutoRun(false, false); }

CHANNELSRVCUNINST::CHANNELSRVCUNINST(HWND owner)
    : SRVCINST(owner, STR(), false, CHANNEL_BINARY_INDEX, CHANNEL_SERVICE_NAME, SERVICE_AUTO_START, false, NO_ACCOUNTS)
{ }

// Uninstall calls this only once the last user is gone. The auto-run values go before the service
// is stopped.
void CHANNELSRVCUNINST::OnServiceStopping()
{
    SetChannelAutoRun(false, false);
    SERVICE service(GetServiceName());
    if (OpenService(service, SERVICE_STOP | SERVICE_QUERY_STATUS))
        service.Stop(true);
}

void SetChannelAutoRun(bool set, bool defer)
{
    if (!IsWindowsNT())
        return;
    CREGKEY key(LOCATION_INSTALLATION, set, false);
    if (!key.IsOpen())
        return;
    if (set) {
        // The value is the two keywords with one blank between them.
        STR arguments = KeywordText(TOKEN_SUBSCRIBER);
        arguments += " ";
        arguments += KeywordText(TOKEN_SYSTEM);
        SetSettingString(LOCATION_INSTALLATION, "Auto-Run Arguments", arguments);
    } else {
        key.DeleteValueByName("Auto-Run Arguments");
    }
    // The value exists only when both flags are true; the other combinations delete one left from
    // before, so (true, false) keeps the arguments without deferring.
    if (set && defer)
        SetSettingString(LOCATION_INSTALLATION, "Defer Launch", "1");
    else
        key.DeleteValueByName("Defer Launch");
}
