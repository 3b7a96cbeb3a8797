// Thin owners over the Windows service control manager: SCHANDLE (one service
// manager or service handle and a small result code), SCMANAGER and SERVICE.
// No operation raises or shows anything: each keeps its outcome in the
// object's code, which the caller reads. A failed precondition (7, 13) does
// not call Windows.
#ifndef FOUNDATION_SERVICE_H
#define FOUNDATION_SERVICE_H

#include "foundation/str.h"

#include <windows.h>

#include <vector>

class STRARRAY;

// One access-allowed entry of a service's DACL: the account's SID (borrowed)
// and the rights it gets.
struct SERVICEGRANT {
    PSID sid;
    DWORD access;
};

// The service-manager calls of SCHANDLE, SERVICE, the service bridge and the
// installation library's rights test, and the logon the bridge falls back to,
// so that a test can make one of them fail or watch it. Members carry the
// Windows names; the real calls by default.
struct SVCCALLS {
    decltype(&::OpenSCManagerA) OpenSCManagerA;
    decltype(&::OpenServiceA) OpenServiceA;
    decltype(&::CreateServiceA) CreateServiceA;
    decltype(&::StartServiceA) StartServiceA;
    decltype(&::ControlService) ControlService;
    decltype(&::QueryServiceConfigA) QueryServiceConfigA;
    decltype(&::ChangeServiceConfigA) ChangeServiceConfigA;
    decltype(&::SetServiceObjectSecurity) SetServiceObjectSecurity;
    decltype(&::QueryServiceObjectSecurity) QueryServiceObjectSecurity;
    decltype(&::DeleteService) DeleteService;
    decltype(&::QueryServiceStatus) QueryServiceStatus;
    decltype(&::CloseServiceHandle) CloseServiceHandle;
    decltype(&::LogonUserA) LogonUserA;
};

// The calls in use; the real Windows calls unless replaced.
const SVCCALLS& GetSvcCalls();
// Replaces the calls in use (for tests); returns the table in use before.
SVCCALLS SetSvcCalls(const SVCCALLS& calls);

// Result codes of the service objects.
enum : int {
    SCR_SUCCESS = 0,
    SCR_ACCESS_DENIED = 2,        // ERROR_ACCESS_DENIED
    SCR_NO_SERVICE = 5,           // ERROR_SERVICE_DOES_NOT_EXIST
    SCR_NOT_ACTIVE = 6,           // ERROR_SERVICE_NOT_ACTIVE
    SCR_NOT_OPEN = 7,             // precondition: the object holds no handle
    SCR_ALREADY_RUNNING = 8,      // ERROR_SERVICE_ALREADY_RUNNING
    SCR_NOT_SUPPORTED = 9,        // ERROR_CALL_NOT_IMPLEMENTED, ERROR_DLL_INIT_FAILED
    SCR_RPC_UNAVAILABLE = 10,     // RPC_S_SERVER_UNAVAILABLE
    SCR_BUFFER_TOO_SMALL = 11,    // ERROR_INSUFFICIENT_BUFFER
    SCR_SERVICE_EXISTS = 12,      // ERROR_SERVICE_EXISTS
    SCR_ALREADY_OPEN = 13,        // precondition: the object holds a handle
    SCR_FAILED = 14,              // any other failure; also nothing done yet
};

// The result code for a Windows error.
int ServiceResultFromError(DWORD error);

// Owns one SC_HANDLE (closed by the destructor) and the code of the last
// operation; new objects hold no handle and code SCR_FAILED.
class SCHANDLE {
public:
    SCHANDLE() = default;
    SCHANDLE(const SCHANDLE&) = delete;
    SCHANDLE& operator=(const SCHANDLE&) = delete;
    SCHANDLE(SCHANDLE&& other) noexcept;
    SCHANDLE& operator=(SCHANDLE&& other) noexcept;
    virtual ~SCHANDLE() { Close(); }

    // CloseServiceHandle and no handle; false when there was none. The code
    // is left as it is.
    bool Close();
    // Closes any held handle and takes ownership of handle.
    void Attach(SC_HANDLE handle);
    // Hands the handle to the caller, who closes it; leaves none.
    SC_HANDLE Detach();
    SC_HANDLE GetHandle() const { return m_handle; }
    bool IsOpen() const { return m_handle != nullptr; }

    bool IsOk() const { return m_result == SCR_SUCCESS; }
    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    // The code for GetLastError (ServiceResultFromError).
    void SetResultFromLastError();
    // Wanting it open: SCR_NOT_OPEN when there is no handle; wanting it
    // closed: SCR_ALREADY_OPEN when there is one; else SCR_SUCCESS. Gives IsOk.
    bool CheckOpen(bool wantOpen);

protected:
    SC_HANDLE m_handle = nullptr;
    int m_result = SCR_FAILED;
};

// The service control manager's active database on machine (null: this one).
class SCMANAGER : public SCHANDLE {
public:
    // Not opened (code SCR_FAILED).
    SCMANAGER() = default;
    SCMANAGER(LPCSTR machine, DWORD access);
};

// One service, by name; nothing is opened until Open, Create or one of the
// install and remove operations. Each operation returns IsOk.
class SERVICE : public SCHANDLE {
public:
    explicit SERVICE(LPCSTR name);
    explicit SERVICE(const STR* name);   // null: an empty name

    const STR& GetName() const { return m_name; }

    // Require the service closed. A manager whose code is not SCR_SUCCESS
    // passes its code on and nothing is called.
    bool Open(const SCMANAGER& manager, DWORD access);
    // The display name is the service name; no group, tag or dependencies.
    bool Create(const SCMANAGER& manager, DWORD access, DWORD serviceType, DWORD startType,
                DWORD errorControl, LPCSTR binaryPath, LPCSTR startName, LPCSTR password);

    // With alreadyRunningIsSuccess, a service already running counts as started.
    bool Start(bool alreadyRunningIsSuccess, DWORD argCount = 0, LPCSTR* args = nullptr);
    // Sends control; a service not ready for controls (busy starting) is
    // tried again every 50 ms, 60 times at most.
    bool Control(DWORD control);
    // With notActiveIsSuccess, a service not running counts as stopped.
    bool Stop(bool notActiveIsSuccess);

    // The configuration, owned by this object until the next query; null on
    // failure.
    const QUERY_SERVICE_CONFIGA* QueryConfig();
    // Changes type, start type and binary path when any of them differs (the
    // path compared without regard to case); the error control stays.
    bool ChangeConfig(LPCSTR binaryPath, DWORD serviceType, DWORD startType);
    bool SetSecurity(SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
    // Lets each named account start, stop and control the service (the
    // Administrators group: everything); Administrators keep all other rights
    // when not named. An empty list leaves the security as it is; an account
    // that cannot be found gives SCR_FAILED and changes nothing.
    bool SetDacl(const STRARRAY& accounts);
    // Replaces the DACL by one access-allowed entry per grant, in order, so
    // that no one else has any right to the service. False (SCR_FAILED) when
    // a grant has no SID or the list cannot be built or set.
    bool SetGrants(const std::vector<SERVICEGRANT>& grants);
    // DeleteService, then closes the handle; a service that no longer exists
    // counts as deleted.
    bool Delete();

    // Creates the service (running as LocalSystem) or brings an existing one
    // to this path, type and start type, then sets its DACL from accounts; a
    // service this call created is deleted again when its DACL cannot be set.
    // With a token (not INVALID_HANDLE_VALUE) everything runs impersonating it.
    // Leaves the service open on success.
    bool InstallOrUpdate(LPCSTR machine, LPCSTR binaryPath, DWORD serviceType, DWORD startType,
                         const STRARRAY& accounts, HANDLE token);
    // Deletes the service; one that is not installed counts as removed. When
    // the manager cannot be opened the result is success unless
    // managerRequired. A service that exists but cannot be opened is a failure.
    bool Remove(LPCSTR machine, HANDLE token, bool managerRequired);

    // The configured binary path of the open service, "" on failure.
    STR GetBinaryPath();
    // The current state (SERVICE_RUNNING, ...); SERVICE_STOPPED on failure.
    DWORD QueryState();

private:
    bool BuildAndSetDacl(const STRARRAY& accounts);

    STR m_name;
    std::vector<BYTE> m_config;
};

// The configured binary path of the service name on this machine, opening
// the manager and the service just for the query; "" on failure.
STR GetServiceBinaryPath(LPCSTR name);

#endif
