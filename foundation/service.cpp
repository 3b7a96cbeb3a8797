/*
 * Opens, creates, configures, controls and deletes Windows services through a replaceable table of
 * calls. An operation first checks whether a handle is held, which also resets the result code to
 * success, so that later steps need to record only failures. Those that change the machine then
 * ask the machine-change gate before calling Windows. InstallOrUpdate and Remove string the single
 * steps together, under an impersonated token if one is given, and steer by the code that each
 * step leaves in the object.
 */
#include "foundation/service.h"

#include "foundation/accountsid.h"
#include "foundation/impcalls.h"
#include "foundation/machinechange.h"
#include "foundation/strarray.h"

#include <cstring>
#include <utility>

namespace {

SVCCALLS RealSvcCalls()
{
    SVCCALLS calls;
    calls.OpenSCManagerA = &::OpenSCManagerA;
    calls.OpenServiceA = &::OpenServiceA;
    calls.CreateServiceA = &::CreateServiceA;
    calls.StartServiceA = &::StartServiceA;
    calls.ControlService = &::ControlService;
    calls.QueryServiceConfigA = &::QueryServiceConfigA;
    calls.ChangeServiceConfigA = &::ChangeServiceConfigA;
    calls.SetServiceObjectSecurity = &::SetServiceObjectSecurity;
    calls.QueryServiceObjectSecurity = &::QueryServiceObjectSecurity;
    calls.DeleteService = &::DeleteService;
    calls.QueryServiceStatus = &::QueryServiceStatus;
    calls.CloseServiceHandle = &::CloseServiceHandle;
    calls.LogonUserA = &::LogonUserA;
    return calls;
}

SVCCALLS& CallsInUse()
{
    // Filled on the first call, so code that runs during the static initialization of another
    // source file finds a complete table too.
    static SVCCALLS calls = RealSvcCalls();
    return calls;
}

// A busy service (starting or stopping) refuses controls for a while.
const int CONTROLTRIES = 60;
const DWORD CONTROLRETRYMS = 50;

// The first query fits a usual configuration; a longer one is asked again at
// the size Windows gives.
const DWORD CONFIGFIRSTSIZE = 292;

// Rights for the accounts of a service's DACL.
const DWORD ADMINISTRATORSNAMEDACCESS = SERVICE_ALL_ACCESS;   // 0xF01FF
const DWORD ACCOUNTACCESS =
    GENERIC_READ | SERVICE_START | SERVICE_STOP | SERVICE_USER_DEFINED_CONTROL;   // 0x80000130
const DWORD ADMINISTRATORSADDEDACCESS =
    SERVICE_ALL_ACCESS & ~(SERVICE_START | SERVICE_STOP | SERVICE_USER_DEFINED_CONTROL);   // 0xF00CF

// What InstallOrUpdate needs of an existing service.
const DWORD UPDATEACCESS = READ_CONTROL | WRITE_DAC | WRITE_OWNER | SERVICE_USER_DEFINED_CONTROL |
                           SERVICE_STOP | SERVICE_START | SERVICE_CHANGE_CONFIG |
                           SERVICE_QUERY_CONFIG;   // 0xE0133
const DWORD CREATEACCESS = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | SERVICE_ALL_ACCESS;

// Impersonates a given token (INVALID_HANDLE_VALUE: none) for one scope.
class TOKENSCOPE {
public:
    explicit TOKENSCOPE(HANDLE token)
        : m_wanted(token != INVALID_HANDLE_VALUE),
          m_active(m_wanted && GetImpCalls().ImpersonateLoggedOnUser(token))
    {
    }
    TOKENSCOPE(const TOKENSCOPE&) = delete;
    TOKENSCOPE& operator=(const TOKENSCOPE&) = delete;
    ~TOKENSCOPE()
    {
        if (m_active)
            GetImpCalls().RevertToSelf();
    }

    // A token was given and could not be impersonated (GetLastError tells why).
    bool Failed() const { return m_wanted && !m_active; }

private:
    // Must stay declared before m_active, whose initializer reads it: members are initialized in
    // the order of their declaration.
    bool m_wanted;
    bool m_active;
};

// ACCESS_ALLOWED_ACE already counts the first DWORD of the SID, so one DWORD is taken off. For the
// 16-byte Administrators SID this gives 12 - 4 + 16 = 24 bytes.
DWORD AccessAllowedAceSize(PSID sid)
{
    return sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
}

}  // namespace

const SVCCALLS& GetSvcCalls()
{
    return CallsInUse();
}

SVCCALLS SetSvcCalls(const SVCCALLS& calls)
{
    SVCCALLS previous = CallsInUse();
    // The table is replaced as a whole; passing the returned copy back in restores the earlier
    // calls.
    CallsInUse() = calls;
    return previous;
}

int ServiceResultFromError(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return SCR_ACCESS_DENIED;
    case ERROR_SERVICE_DOES_NOT_EXIST:
        return SCR_NO_SERVICE;
    case ERROR_SERVICE_NOT_ACTIVE:
        return SCR_NOT_ACTIVE;
    case ERROR_SERVICE_ALREADY_RUNNING:
        return SCR_ALREADY_RUNNING;
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_DLL_INIT_FAILED:
        return SCR_NOT_SUPPORTED;
    case RPC_S_SERVER_UNAVAILABLE:
        return SCR_RPC_UNAVAILABLE;
    case ERROR_INSUFFICIENT_BUFFER:
        return SCR_BUFFER_TOO_SMALL;
    case ERROR_SERVICE_EXISTS:
        return SCR_SERVICE_EXISTS;
    // An error of 0 ends here as well, so a call that fails without setting an error is not taken
    // for a success.
    default:
        return SCR_FAILED;
    }
}

// The source loses its handle but keeps its code, so IsOk on a moved-from object says nothing
// about whether it is open.
SCHANDLE::SCHANDLE(SCHANDLE&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_result(other.m_result)
{
}

SCHANDLE& SCHANDLE::operator=(SCHANDLE&& other) noexcept
{
    if (this != &other) {
        // Detach empties the source first, so one owner is left to close the handle; Attach closes
        // the one held here before.
        Attach(other.Detach());
        m_result = other.m_result;
    }
    return *this;
}

bool SCHANDLE::Close()
{
    if (!m_handle)
        return false;
    // The member is cleared before the call, so a second Close, such as the destructor's, finds
    // nothing to close.
    GetSvcCalls().CloseServiceHandle(std::exchange(m_handle, nullptr));
    return true;
}

void SCHANDLE::Attach(SC_HANDLE handle)
{
    // Attaching the handle already held must do nothing: Close would end it and the object would
    // keep a dead value.
    if (handle == m_handle)
        return;
    Close();
    m_handle = handle;
}

SC_HANDLE SCHANDLE::Detach()
{
    return std::exchange(m_handle, nullptr);
}

void SCHANDLE::SetResultFromLastError()
{
    // Must run directly after the failed call, before another Windows call can replace the last
    // error.
    m_result = ServiceResultFromError(GetLastError());
}

bool SCHANDLE::CheckOpen(bool wantOpen)
{
    if (wantOpen && !m_handle)
        m_result = SCR_NOT_OPEN;
    else if (!wantOpen && m_handle)
        m_result = SCR_ALREADY_OPEN;
    else
        m_result = SCR_SUCCESS;
    return IsOk();
}

SCMANAGER::SCMANAGER(LPCSTR machine, DWORD access)
{
    m_handle = GetSvcCalls().OpenSCManagerA(machine, SERVICES_ACTIVE_DATABASEA, access);
    if (m_handle)
        m_result = SCR_SUCCESS;
    else
        SetResultFromLastError();
}

SERVICE::SERVICE(LPCSTR name) : m_name(name ? name : "") {}

SERVICE::SERVICE(const STR* name) : m_name(name ? *name : STR()) {}

bool SERVICE::Open(const SCMANAGER& manager, DWORD access)
{
    if (!CheckOpen(false))
        return false;
    // A manager that failed to open holds no handle, so its own code explains the failure better
    // than a call with a null handle would.
    if (!manager.IsOk()) {
        m_result = manager.GetResult();
        return false;
    }
    m_handle = GetSvcCalls().OpenServiceA(manager.GetHandle(), m_name, access);
    if (!m_handle)
        SetResultFromLastError();
    return IsOk();
}

bool SERVICE::Create(const SCMANAGER& manager, DWORD access, DWORD serviceType, DWORD startType,
                     DWORD errorControl, LPCSTR binaryPath, LPCSTR startName, LPCSTR password)
{
    if (!CheckOpen(false))
        return false;
    if (!manager.IsOk()) {
        m_result = manager.GetResult();
        return false;
    }
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        // CheckOpen has just set success, so the refusal must be recorded here; it is reported
        // like a failed Windows call.
        SetResultFromLastError();
        return false;
    }
    m_handle = GetSvcCalls().CreateServiceA(manager.GetHandle(), m_name, m_name, access,
                                            serviceType, startType, errorControl, binaryPath,
                                            nullptr, nullptr, nullptr, startName, password);
    if (!m_handle)
        SetResultFromLastError();
    return IsOk();
}

bool SERVICE::Start(bool alreadyRunningIsSuccess, DWORD argCount, LPCSTR* args)
{
    if (!CheckOpen(true))
        return false;
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        SetResultFromLastError();
        return false;
    }
    // The code is still the success that CheckOpen set, so nothing is recorded here.
    if (GetSvcCalls().StartServiceA(m_handle, argCount, args))
        return true;
    SetResultFromLastError();
    if (alreadyRunningIsSuccess && m_result == SCR_ALREADY_RUNNING)
        m_result = SCR_SUCCESS;
    return IsOk();
}

bool SERVICE::Control(DWORD control)
{
    if (!CheckOpen(true))
        return false;
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        SetResultFromLastError();
        return false;
    }
    // The first try does not wait, so 60 tries sleep 59 times 50 ms, 2950 ms at most, on the
    // calling thread.
    for (int attempt = 0; attempt < CONTROLTRIES; ++attempt) {
        if (attempt > 0)
            Sleep(CONTROLRETRYMS);
        SERVICE_STATUS status;
        if (GetSvcCalls().ControlService(m_handle, control, &status)) {
            m_result = SCR_SUCCESS;
            return true;
        }
        SetResultFromLastError();
        // The last error is still that of ControlService, since recording the code only reads it.
        // If the service stays busy through the last try, the code is SCR_FAILED, as this error
        // has no code of its own.
        if (GetLastError() != ERROR_SERVICE_CANNOT_ACCEPT_CTRL)
            return false;
    }
    return false;
}

// Success means that the stop request was accepted. The service may still be stopping on return;
// QueryState tells when it has stopped.
bool SERVICE::Stop(bool notActiveIsSuccess)
{
    if (!Control(SERVICE_CONTROL_STOP) && notActiveIsSuccess && m_result == SCR_NOT_ACTIVE)
        m_result = SCR_SUCCESS;
    return IsOk();
}

const QUERY_SERVICE_CONFIGA* SERVICE::QueryConfig()
{
    // The structure's string pointers point into this same buffer, so a new query invalidates the
    // earlier result and its strings, even when the query fails.
    m_config.clear();
    if (!CheckOpen(true))
        return nullptr;
    DWORD size = CONFIGFIRSTSIZE;
    // A configuration of 400 bytes fails at 292, sets needed to 400 and fits on the second try. If
    // it grows in between, the query fails with SCR_BUFFER_TOO_SMALL.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_config.assign(size, 0);
        DWORD needed = 0;
        if (GetSvcCalls().QueryServiceConfigA(
                m_handle, reinterpret_cast<QUERY_SERVICE_CONFIGA*>(m_config.data()), size, &needed)) {
            m_result = SCR_SUCCESS;
            return reinterpret_cast<const QUERY_SERVICE_CONFIGA*>(m_config.data());
        }
        SetResultFromLastError();
        if (m_result != SCR_BUFFER_TOO_SMALL)
            break;
        size = needed;
    }
    m_config.clear();
    return nullptr;
}

bool SERVICE::ChangeConfig(LPCSTR binaryPath, DWORD serviceType, DWORD startType)
{
    const QUERY_SERVICE_CONFIGA* config = QueryConfig();
    if (!config)
        return false;
    LPCSTR currentPath = config->lpBinaryPathName ? config->lpBinaryPathName : "";
    // An unchanged configuration returns before the gate, so a repeated installation needs no
    // permission to change the machine for this step.
    if (lstrcmpiA(currentPath, binaryPath) == 0 && config->dwServiceType == serviceType &&
        config->dwStartType == startType)
        return true;
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        SetResultFromLastError();
        return false;
    }
    // Null leaves a setting as it is: here the load order group, tag, dependencies, account and
    // password. The display name is set to the service name again.
    if (!GetSvcCalls().ChangeServiceConfigA(m_handle, serviceType, startType, SERVICE_NO_CHANGE,
                                            binaryPath, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, m_name))
        SetResultFromLastError();
    return IsOk();
}

bool SERVICE::SetSecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor)
{
    if (!CheckOpen(true))
        return false;
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        SetResultFromLastError();
        return false;
    }
    if (!GetSvcCalls().SetServiceObjectSecurity(m_handle, information, descriptor))
        SetResultFromLastError();
    return IsOk();
}

bool SERVICE::SetDacl(const STRARRAY& accounts)
{
    if (!CheckOpen(true))
        return false;
    // Returns with the success that CheckOpen set, before a DACL that holds nothing but
    // Administrators could be built.
    if (accounts.empty())
        return true;
    return BuildAndSetDacl(accounts);
}

// The DACL is sized from the SIDs it holds, so any number of accounts fits.
// Administrators are recognized by SID, whatever name the list uses for them.
bool SERVICE::BuildAndSetDacl(const STRARRAY& accounts)
{
    // The steps below set no code of their own, so failure is assumed until SetGrants takes over;
    // each early return then reports SCR_FAILED.
    m_result = SCR_FAILED;
    ACCOUNTSID administrators(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    if (!administrators.HasSid())
        return false;
    std::vector<ACCOUNTSID> sids;
    // The grants borrow their SIDs from these elements. Reserving room for all accounts keeps
    // emplace_back from moving them while the pointers are in use.
    sids.reserve(accounts.size());
    std::vector<SERVICEGRANT> grants;
    bool administratorsNamed = false;
    for (unsigned i = 0; i < accounts.size(); ++i) {
        sids.emplace_back(static_cast<LPCSTR>(*accounts.GetAt(i)));
        PSID sid = sids.back().GetSid();
        if (!sid)
            return false;
        const bool isAdministrators = EqualSid(sid, administrators.GetSid()) != FALSE;
        administratorsNamed = administratorsNamed || isAdministrators;
        grants.push_back({sid, isAdministrators ? ADMINISTRATORSNAMEDACCESS : ACCOUNTACCESS});
    }
    // A list with one ordinary account gives two grants: 0x80000130 for the account and 0xF00CF
    // for Administrators, who can then still configure and delete the service but not start or
    // stop it.
    if (!administratorsNamed)
        grants.push_back({administrators.GetSid(), ADMINISTRATORSADDEDACCESS});
    return SetGrants(grants);
}

bool SERVICE::SetGrants(const std::vector<SERVICEGRANT>& grants)
{
    if (!CheckOpen(true))
        return false;
    m_result = SCR_FAILED;
    // The header takes 8 bytes. With Administrators (24) and a domain user whose SID has 28 bytes
    // (36), the size is 68 bytes, or 17 DWORDs below.
    DWORD aclSize = sizeof(ACL);
    for (const SERVICEGRANT& grant : grants) {
        // Checked before the size is taken, because GetLengthSid needs a valid SID.
        if (!grant.sid)
            return false;
        aclSize += AccessAllowedAceSize(grant.sid);
    }
    // An ACL must be DWORD-aligned, which a DWORD vector is.
    std::vector<DWORD> aclBuffer((aclSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    PACL acl = reinterpret_cast<PACL>(aclBuffer.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION))
        return false;
    for (const SERVICEGRANT& grant : grants) {
        if (!AddAccessAllowedAce(acl, ACL_REVISION, grant.access, grant.sid))
            return false;
    }
    // The descriptor only points to the ACL, so aclBuffer must live until SetSecurity returns. An
    // empty grant list gives a present but empty DACL, which grants access to no one; a null DACL
    // would grant it to everyone.
    SECURITY_DESCRIPTOR descriptor;
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
        return false;
    m_result = SCR_SUCCESS;
    return SetSecurity(DACL_SECURITY_INFORMATION, &descriptor);
}

bool SERVICE::Delete()
{
    if (!CheckOpen(true))
        return false;
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_SERVICE, m_name)) {
        SetResultFromLastError();
        return false;
    }
    if (!GetSvcCalls().DeleteService(m_handle)) {
        SetResultFromLastError();
        if (m_result == SCR_NO_SERVICE)
            m_result = SCR_SUCCESS;
    }
    // Windows removes a deleted service only after its open handles are closed, so this one is
    // closed at once, even if the deletion failed. Close leaves the code for IsOk.
    Close();
    return IsOk();
}

bool SERVICE::InstallOrUpdate(LPCSTR machine, LPCSTR binaryPath, DWORD serviceType,
                              DWORD startType, const STRARRAY& accounts, HANDLE token)
{
    // Declared before the manager and so destroyed after it: the manager's handle is closed while
    // still impersonating, and every return path ends the impersonation.
    TOKENSCOPE impersonation(token);
    if (impersonation.Failed()) {
        SetResultFromLastError();
        return false;
    }
    SCMANAGER manager(machine, SC_MANAGER_ALL_ACCESS);
    bool created = false;
    // Only SCR_NO_SERVICE leads to creation. Other failures, such as denied access, a failed
    // manager or an object already open, fall through to the IsOk check, which also catches a
    // failed ChangeConfig or Create.
    if (Open(manager, UPDATEACCESS)) {
        ChangeConfig(binaryPath, serviceType, startType);
    } else if (m_result == SCR_NO_SERVICE) {
        created = Create(manager, CREATEACCESS, serviceType, startType, SERVICE_ERROR_IGNORE,
                         binaryPath, nullptr, nullptr);
    }
    if (!IsOk())
        return false;
    if (SetDacl(accounts))
        return true;
    // A service that existed before is kept, with its configuration already updated. For a new one
    // the DACL's code is saved, because Delete overwrites it with its own.
    if (created) {
        int daclResult = m_result;
        Delete();
        m_result = daclResult;
    }
    return false;
}

bool SERVICE::Remove(LPCSTR machine, HANDLE token, bool managerRequired)
{
    TOKENSCOPE impersonation(token);
    if (impersonation.Failed()) {
        SetResultFromLastError();
        return false;
    }
    SCMANAGER manager(machine, SC_MANAGER_ALL_ACCESS);
    if (!manager.IsOk()) {
        m_result = managerRequired ? manager.GetResult() : SCR_SUCCESS;
        return IsOk();
    }
    // The DELETE right is all that DeleteService needs. The service is not stopped here; a running
    // one stays marked for deletion until it stops.
    if (!Open(manager, DELETE)) {
        if (m_result == SCR_NO_SERVICE)
            m_result = SCR_SUCCESS;
        return IsOk();
    }
    return Delete();
}

STR GetServiceBinaryPath(LPCSTR name)
{
    SCMANAGER manager(nullptr, GENERIC_READ);
    SERVICE service(name);
    // A manager that failed to open needs no check here, since Open refuses it and passes its code
    // on.
    if (!service.Open(manager, SERVICE_QUERY_CONFIG))
        return STR();
    return service.GetBinaryPath();
}

STR SERVICE::GetBinaryPath()
{
    const QUERY_SERVICE_CONFIGA* config = QueryConfig();
    if (!config || !config->lpBinaryPathName)
        return STR();
    // The path lies in m_config, which the next query clears, so it is handed out as a string by
    // value.
    return STR(config->lpBinaryPathName);
}

DWORD SERVICE::QueryState()
{
    // SERVICE_STOPPED is also the answer on failure, so a caller that must tell the two apart has
    // to check IsOk.
    if (!CheckOpen(true))
        return SERVICE_STOPPED;
    SERVICE_STATUS status;
    if (!GetSvcCalls().QueryServiceStatus(m_handle, &status)) {
        SetResultFromLastError();
        return SERVICE_STOPPED;
    }
    return status.dwCurrentState;
}
