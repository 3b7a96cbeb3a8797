/*
 * Opens or creates a registry key and, when that fails, finds out why by probing the key again.
 * The kind of access asked for decides between creating and opening. On failure the error code
 * gives a first status, which a look at the key's security and a test open for reading can refine.
 * Handles opened for probing are closed again here.
 */
#include "foundation/regopen.h"

#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"

#include <cstring>

namespace {

// KEY_WRITE without READ_CONTROL, which KEY_READ holds as well: only these
// bits ask to change the key.
const REGSAM WRITE_BITS = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

HKEY OpenForReading(HKEY root, LPCSTR path)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

LONG CreateKey(HKEY root, LPCSTR path, REGSAM access, bool* created, HKEY* key)
{
    DWORD disposition = 0;
    // KEY_READ is added so that a key opened for writing can also be read.
    LONG result = ImpRegCreateKeyEx(root, path, 0, const_cast<LPSTR>(""), REG_OPTION_NON_VOLATILE,
                                    access | KEY_READ, nullptr, key, &disposition);
    // Under a volatile parent only a volatile key can be made.
    if (result != ERROR_SUCCESS && IsWindowsNT()) {
        result = ImpRegCreateKeyEx(root, path, 0, const_cast<LPSTR>(""), REG_OPTION_VOLATILE,
                                   access | KEY_READ, nullptr, key, &disposition);
    }
    // On failure *created is left alone, so the caller presets it.
    if (result == ERROR_SUCCESS)
        *created = disposition == REG_CREATED_NEW_KEY;
    return result;
}

bool IsTopLevelKeyOfMachine(HKEY root, LPCSTR path)
{
    // SOFTWARE matches, SOFTWARE\X does not. The path must not be null, which FailureStatus checks
    // first.
    return (root == HKEY_LOCAL_MACHINE || root == HKEY_USERS) && !strchr(path, '\\');
}

int FailureStatus(HKEY root, LPCSTR path, bool wantWrite, bool wantCreate, LONG error)
{
    if (wantCreate && !path)
        return REGOPEN_NOT_WRITABLE_PATH;
    if (wantWrite && path && IsTopLevelKeyOfMachine(root, path))
        return REGOPEN_NOT_WRITABLE_PATH;
    int status = REGOPEN_FAILED;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND) {
        status = wantCreate && IsRegKeySecurityReadable(root, path) ? REGOPEN_DENIED_BY_SECURITY
                                                                    : REGOPEN_DENIED;
    }
    // Only a failed creation goes on to the reading test, and not once the security status is
    // settled.
    if (!wantCreate || status == REGOPEN_DENIED_BY_SECURITY)
        return status;
    HKEY readable = OpenForReading(root, path);
    if (!readable)
        return status;
    ImpRegCloseKey(readable);
    // A refused creation moves from 2 to 3, another error from 1 to 4.
    return status == REGOPEN_DENIED ? REGOPEN_DENIED_READABLE : REGOPEN_FAILED_READABLE;
}

}  // namespace

HKEY OpenRegKeyChecked(HKEY root, LPCSTR path, REGSAM access, bool* created, int* status,
                       bool forceCreate)
{
    bool wantWrite = (access & WRITE_BITS) != 0;
    bool wantCreate = wantWrite || forceCreate;
    bool wasCreated = false;
    HKEY key = nullptr;
    LONG result;
    if (wantCreate) {
        result = CreateKey(root, path, access, &wasCreated, &key);
    } else {
        result = ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key);
    }
    if (result != ERROR_SUCCESS)
        key = nullptr;
    if (created)
        *created = wasCreated;
    // The extra registry calls of FailureStatus are made only if the caller wants a status.
    if (status)
        *status = key ? REGOPEN_OK : FailureStatus(root, path, wantWrite, wantCreate, result);
    return key;
}

bool IsRegKeySecurityReadable(HKEY root, LPCSTR path)
{
    if (!IsWindowsNT())
        return false;
    HKEY key = OpenForReading(root, path);
    if (!key)
        return false;
    // DWORD elements keep the descriptor aligned.
    DWORD descriptor[8192 / sizeof(DWORD)];
    // A descriptor larger than these 8192 bytes makes the query fail, and the answer is then
    // false.
    DWORD size = sizeof descriptor;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // The present flag is not looked at, so the result says that the calls worked, not which
    // rights the DACL grants.
    bool readable = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor, &size) == ERROR_SUCCESS &&
                    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    ImpRegCloseKey(key);
    return readable;
}
