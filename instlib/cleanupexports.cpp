// The clean-up exports: an in-process server and an uninstall entry left by an
// older installation.
#include "instlib/exports.h"

#include "foundation/dll.h"
#include "foundation/impwrappers.h"
#include "foundation/pathtext.h"

namespace {

const char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char KILL_UNINSTALL[] = "KILLUNINST";
const char UNREGISTER_ENTRY[] = "DllUnregisterServer";

typedef HRESULT(STDAPICALLTYPE* UNREGISTERSERVER)();

// Only a full path is loaded and deleted: a bare or relative name would be
// looked for along the search path and could reach another file.
bool IsFullPath(LPCSTR path)
{
    return IsDriveSpec(path, false) || IsUncPath(path);
}

// A name that is one key below the Uninstall key, never the key itself or
// one further down.
bool IsEntryName(const STR& name)
{
    return !name.IsEmpty() && name.Find('\\') < 0;
}

} // namespace

DWORD WINAPI ShellUninst(CALLRECORD* record)
{
    const STR path = GetParameterText(record);
    if (!IsFullPath(path))
        return 0;
    DLL server(path);
    if (!server.Load())
        return 0;
    const UNREGISTERSERVER unregister = ProcCast<UNREGISTERSERVER>(server.GetProc(UNREGISTER_ENTRY));
    if (unregister)
        unregister();
    server.Unload();
    ImpDeleteFile(path);
    return 0;
}

DWORD WINAPI KillUninstall(CALLRECORD* record)
{
    STR name;
    GetVariable(record, KILL_UNINSTALL, name);
    if (!IsEntryName(name))
        return 0;
    HKEY uninstall = nullptr;
    if (ImpRegOpenKeyEx(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, KEY_ALL_ACCESS, &uninstall) != ERROR_SUCCESS)
        return 0;
    ImpRegDeleteKey(uninstall, name);
    ImpRegCloseKey(uninstall);
    return 0;
}
