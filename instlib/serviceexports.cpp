// The service exports: whether the QuorvanXL service may be installed, its
// installation, and the removal of the older generation's service.
#include "instlib/exports.h"

#include "foundation/accountsid.h"
#include "foundation/msgbox.h"
#include "foundation/osinfo.h"
#include "foundation/service.h"
#include "foundation/strarray.h"
#include "instlib/instlibids.h"

#include <vector>

namespace {

const char SERVICE_NAME[] = "QuorvanXL";
const char SERVICE_FILE[] = "QUORVANXL.SYS";
const char OLD_SERVICE_NAME[] = "Imagewright";
const char CAN_ADMIN[] = "S_CANADMIN";
const char COMMON_DIR[] = "COMMONDIR";

const DWORD SERVICE_KIND = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;   // 0x110
const DWORD SECURITY_BUFFER_BYTES = 1024;

// Whether this user may install the service or change its access list. A
// service that does not open for reading is taken as not installed yet.
bool MayAdministerService()
{
    if (!IsWindowsNT())
        return false;
    const SCMANAGER manager(nullptr, SC_MANAGER_ALL_ACCESS);
    if (!manager.IsOk())
        return false;
    SERVICE service(SERVICE_NAME);
    if (!service.Open(manager, GENERIC_READ))
        return true;
    service.Close();
    if (!service.Open(manager, WRITE_OWNER | WRITE_DAC | READ_CONTROL))
        return false;
    // Descriptors are DWORD-aligned.
    DWORD descriptor[SECURITY_BUFFER_BYTES / sizeof(DWORD)];
    DWORD needed = 0;
    return GetSvcCalls().QueryServiceObjectSecurity(service.GetHandle(), DACL_SECURITY_INFORMATION, descriptor,
                                                    sizeof descriptor, &needed) != FALSE;
}

DWORD SetServiceRights(CALLRECORD* record)
{
    SetVariable(record, CAN_ADMIN, Answer(MayAdministerService()));
    return 0;
}

// What an interactive user's process may do with the service: the bridge
// reads its status and sends it its requests as custom controls.
const DWORD INTERACTIVE_ACCESS = SERVICE_QUERY_STATUS | SERVICE_USER_DEFINED_CONTROL;   // 0x104

// The service runs with system rights, so only administrators and the system
// account may change, start, stop or remove it.
bool RestrictServiceAccess(SERVICE& service)
{
    const ACCOUNTSID administrators(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    const ACCOUNTSID system = ACCOUNTSID::OfNtAuthority(SECURITY_LOCAL_SYSTEM_RID);
    const ACCOUNTSID interactive = ACCOUNTSID::OfNtAuthority(SECURITY_INTERACTIVE_RID);
    return service.SetGrants({{administrators.GetSid(), SERVICE_ALL_ACCESS},
                              {system.GetSid(), SERVICE_ALL_ACCESS},
                              {interactive.GetSid(), INTERACTIVE_ACCESS}});
}

// The configured program path is quoted, so that a folder with blanks in its
// name cannot make the system start another program.
DWORD InstallService(CALLRECORD* record)
{
    STR canAdmin;
    GetVariable(record, CAN_ADMIN, canAdmin);
    if (canAdmin.CompareNoCase(ANSWER_YES) != 0)
        return 0;
    STR program;
    GetVariable(record, COMMON_DIR, program);
    program.AppendPathPart(SERVICE_FILE).Quote();
    SERVICE service(SERVICE_NAME);
    if (service.InstallOrUpdate(nullptr, program, SERVICE_KIND, SERVICE_AUTO_START, STRARRAY(), INVALID_HANDLE_VALUE)
        && RestrictServiceAccess(service))
        return 0;
    WarningBoxRes(nullptr, IDS_SERVICE_NOT_INSTALLED, SERVICE_NAME);
    return 1;
}

} // namespace

DWORD WINAPI IWSrvcStts(CALLRECORD* record) { return SetServiceRights(record); }
DWORD WINAPI KDSrvcStts(CALLRECORD* record) { return SetServiceRights(record); }
DWORD WINAPI IWSrvcInst(CALLRECORD* record) { return InstallService(record); }
DWORD WINAPI KDSrvcInst(CALLRECORD* record) { return InstallService(record); }

// Windows 9x has no service manager, so no service there to remove; on NT a
// manager that cannot be opened leaves the service where it is.
DWORD WINAPI IWSrvcUninst(CALLRECORD*)
{
    SERVICE service(OLD_SERVICE_NAME);
    return service.Remove(nullptr, INVALID_HANDLE_VALUE, IsWindowsNT()) ? 1 : 0;
}
