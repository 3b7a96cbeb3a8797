/*
 * Runs Windows registry and file calls under a guard that decides whose identity they use. Calls
 * that change the machine first ask RefuseMachineChange, before a guard exists, so a refused call
 * neither impersonates nor reaches Windows. Registry calls swap the key through MapCurrentUser and
 * release the mapping afterwards. Path calls start the guard from a path, and ImpCreateFile and
 * ImpFindFirstFile record the handle they get. Handle calls start the guard from that handle,
 * until ImpCloseHandle or ImpFindClose forgets it.
 */
#include "foundation/impwrappers.h"

#include "foundation/impersonation.h"
#include "foundation/machinechange.h"

namespace {

// Runs call on key (mapped) inside the default guard, then closes the mapped
// key unless keepOnSuccess and the call succeeded.
template <class CALL>
LONG OnMappedKey(HKEY key, bool keepOnSuccess, CALL call)
{
    // Declared first so that it is destroyed last: mapping, call and release all run while the
    // guard stands.
    IMPERSONATIONGUARD guard;
    LONG result = call(MapCurrentUser(key, guard));
    // With keepOnSuccess only an error releases the mapping, and ERROR_NO_MORE_ITEMS at the end of
    // a walk counts as one.
    if (!keepOnSuccess || result != ERROR_SUCCESS)
        ReleaseMappedCurrentUser();
    return result;
}

// Whether CreateFile with access and creation may change the machine: it
// opens for writing or may create or truncate the file.
bool OpensForChange(DWORD access, DWORD creation)
{
    // The single rights stand beside the generic ones because a caller may ask for just one:
    // DELETE alone with OPEN_EXISTING already counts as a change.
    const DWORD writing = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA |
                          FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | DELETE | WRITE_DAC | WRITE_OWNER;
    // GENERIC_READ with OPEN_EXISTING gives false; GENERIC_READ with OPEN_ALWAYS gives true, even
    // if the file turns out to exist.
    return (access & writing) != 0 || creation != OPEN_EXISTING;
}

}  // namespace

LONG ImpRegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return OnMappedKey(key, false, [&](HKEY root) {
        // The key put in result is a handle of its own, so it stays open when the mapped root is
        // closed right after this call.
        return GetImpCalls().RegOpenKeyExA(root, subKey, options, access, result);
    });
}

// A refusal comes back as the error code itself, with result and disposition untouched. The check
// cannot know whether the key exists, so a call that would merely open it can be refused too.
LONG ImpRegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                       REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                       LPDWORD disposition)
{
    // Changes the machine.
    if (DWORD refused = RefuseMachineChange(MCHANGE_REGISTRY, subKey))
        return static_cast<LONG>(refused);
    return OnMappedKey(key, false, [&](HKEY root) {
        return GetImpCalls().RegCreateKeyExA(root, subKey, reserved, keyClass, options, access,
                                             security, result, disposition);
    });
}

// Does not use OnMappedKey, because the mapped key may be the very key being closed, and a plain
// release would close it a second time.
LONG ImpRegCloseKey(HKEY key)
{
    IMPERSONATIONGUARD guard;
    // Kept in a variable because the release below must be told which key is already closed.
    HKEY closed = MapCurrentUser(key, guard);
    LONG result = GetImpCalls().RegCloseKey(closed);
    // Closing HKEY_CURRENT_USER closed the mapped key itself.
    ReleaseMappedCurrentUser(closed);
    return result;
}

// RegDeleteKey fails on a key that still has subkeys, so callers delete from the bottom up.
LONG ImpRegDeleteKey(HKEY key, LPCSTR subKey)
{
    // Changes the machine.
    if (DWORD refused = RefuseMachineChange(MCHANGE_REGISTRY, subKey))
        return static_cast<LONG>(refused);
    return OnMappedKey(key, false, [&](HKEY root) { return GetImpCalls().RegDeleteKeyA(root, subKey); });
}

// The check sees only the value name, not the key it stands under.
LONG ImpRegDeleteValue(HKEY key, LPCSTR valueName)
{
    // Changes the machine.
    if (DWORD refused = RefuseMachineChange(MCHANGE_REGISTRY, valueName))
        return static_cast<LONG>(refused);
    return OnMappedKey(key, false,
                       [&](HKEY root) { return GetImpCalls().RegDeleteValueA(root, valueName); });
}

// The longest name lengths leave out the terminating null: a reported 12 needs a buffer of 13 in
// ImpRegEnumKeyEx or ImpRegEnumValue.
LONG ImpRegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                        LPDWORD securityDescriptorSize, PFILETIME lastWriteTime)
{
    return OnMappedKey(key, false, [&](HKEY root) {
        return GetImpCalls().RegQueryInfoKeyA(root, keyClass, classLength, reserved, subKeys,
                                              maxSubKeyLength, maxClassLength, values,
                                              maxValueNameLength, maxValueLength,
                                              securityDescriptorSize, lastWriteTime);
    });
}

// Asking for the size with null data and then reading takes two calls, each mapping
// HKEY_CURRENT_USER anew, and the value may change between them.
LONG ImpRegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                        LPDWORD dataSize)
{
    return OnMappedKey(key, false, [&](HKEY root) {
        return GetImpCalls().RegQueryValueExA(root, valueName, reserved, type, data, dataSize);
    });
}

// For string types dataSize must count the terminating null: "abc" as REG_SZ takes 4 bytes.
LONG ImpRegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD dataSize)
{
    // Changes the machine.
    if (DWORD refused = RefuseMachineChange(MCHANGE_REGISTRY, valueName))
        return static_cast<LONG>(refused);
    return OnMappedKey(key, false, [&](HKEY root) {
        return GetImpCalls().RegSetValueExA(root, valueName, reserved, type, data, dataSize);
    });
}

// Index 0 starts a walk. With two subkeys under HKEY_CURRENT_USER, indexes 0 and 1 succeed and
// keep the mapped key, and index 2 fails with ERROR_NO_MORE_ITEMS and closes it.
LONG ImpRegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                     LPSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime)
{
    return OnMappedKey(key, true, [&](HKEY root) {
        return GetImpCalls().RegEnumKeyExA(root, index, name, nameLength, reserved, keyClass,
                                           classLength, lastWriteTime);
    });
}

// ERROR_MORE_DATA also closes the mapped key, so a retry with a larger buffer maps it again. A
// walk given up early leaves it open until a later registry wrapper releases it.
LONG ImpRegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                     LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return OnMappedKey(key, true, [&](HKEY root) {
        return GetImpCalls().RegEnumValueA(root, index, name, nameLength, reserved, type, data,
                                           dataSize);
    });
}

HANDLE ImpCreateFile(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                     DWORD creation, DWORD flags, HANDLE templateFile)
{
    // Changes the machine when it opens for writing or may create.
    if (OpensForChange(access, creation) && RefuseMachineChange(MCHANGE_FILE, fileName))
        return INVALID_HANDLE_VALUE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    HANDLE file = GetImpCalls().CreateFileA(fileName, access, shareMode, security, creation, flags,
                                            templateFile);
    // Goes through the guard that ran the open, because later BeginForHandle calls depend on how
    // this handle was opened.
    guard.RecordHandle(file);
    return file;
}

HANDLE ImpFindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA findData)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(pattern);
    HANDLE find = GetImpCalls().FindFirstFileA(pattern, findData);
    // ImpFindNextFile and ImpFindClose get no path, so this record is what lets them run as the
    // search was started.
    guard.RecordHandle(find);
    return find;
}

BOOL ImpCreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, path))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(path);
    return GetImpCalls().CreateDirectoryA(path, security);
}

// RemoveDirectory takes only an empty folder, so its content must be deleted first.
BOOL ImpRemoveDirectory(LPCSTR path)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, path))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(path);
    return GetImpCalls().RemoveDirectoryA(path);
}

// The source is only read, so the check names the destination, while the guard is chosen by the
// source path.
BOOL ImpCopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, newFile))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(existingFile);
    return GetImpCalls().CopyFileA(existingFile, newFile, failIfExists);
}

// A move takes the file from its old place, so check and guard both go by existingFile.
BOOL ImpMoveFileEx(LPCSTR existingFile, LPCSTR newFile, DWORD flags)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, existingFile))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(existingFile);
    return GetImpCalls().MoveFileExA(existingFile, newFile, flags);
}

BOOL ImpReplaceFile(LPCSTR replacedFile, LPCSTR replacementFile, LPCSTR backupFile, DWORD flags)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, replacedFile))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(replacedFile);
    // The two null arguments are reserved by Windows and must stay null.
    return GetImpCalls().ReplaceFileA(replacedFile, replacementFile, backupFile, flags, nullptr, nullptr);
}

// A buffer that is too small fails with ERROR_INSUFFICIENT_BUFFER and sets lengthNeeded, so
// callers can ask with length 0 first.
BOOL ImpGetFileSecurity(LPCSTR fileName, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                        DWORD length, LPDWORD lengthNeeded)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().GetFileSecurityA(fileName, information, descriptor, length, lengthNeeded);
}

BOOL ImpSetFileSecurity(LPCSTR fileName, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, fileName))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().SetFileSecurityA(fileName, information, descriptor);
}

BOOL ImpDeleteFile(LPCSTR fileName)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, fileName))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().DeleteFileA(fileName);
}

// INVALID_FILE_ATTRIBUTES means failure and must be ruled out before testing attribute bits, as it
// has all of them set.
DWORD ImpGetFileAttributes(LPCSTR fileName)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().GetFileAttributesA(fileName);
}

BOOL ImpSetFileAttributes(LPCSTR fileName, DWORD attributes)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, fileName))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().SetFileAttributesA(fileName, attributes);
}

BOOL ImpGetDiskFreeSpace(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                         LPDWORD freeClusters, LPDWORD totalClusters)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(rootPath);
    return GetImpCalls().GetDiskFreeSpaceA(rootPath, sectorsPerCluster, bytesPerSector, freeClusters,
                                           totalClusters);
}

UINT ImpGetDriveType(LPCSTR rootPath)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(rootPath);
    return GetImpCalls().GetDriveTypeA(rootPath);
}

// Works on the text alone: a result does not show that the file exists.
DWORD ImpGetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().GetFullPathNameA(fileName, bufferLength, buffer, filePart);
}

// If the result is not below bufferLength, the buffer was too small and the result is the size
// needed.
DWORD ImpGetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(longPath);
    return GetImpCalls().GetShortPathNameA(longPath, shortPath, bufferLength);
}

// With unique 0 Windows picks a number and creates an empty file to reserve the name; with another
// number, such as 5, it only builds the name, so no check is made. 0 is also the failure result of
// the Windows call.
UINT ImpGetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    // Changes the machine when it creates the file (unique 0).
    if (unique == 0 && RefuseMachineChange(MCHANGE_FILE, folder))
        return 0;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(folder);
    return GetImpCalls().GetTempFileNameA(folder, prefix, unique, tempFileName);
}

// The handle is not recorded, since it is closed by FindCloseChangeNotification and no closing
// wrapper here would forget it.
HANDLE ImpFindFirstChangeNotification(LPCSTR path, BOOL watchSubtree, DWORD filter)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(path);
    return GetImpCalls().FindFirstChangeNotificationA(path, watchSubtree, filter);
}

// searchPath may be a list of folders or null for the system's own search order; the guard is
// begun with it as given.
DWORD ImpSearchPath(LPCSTR searchPath, LPCSTR fileName, LPCSTR extension, DWORD bufferLength,
                    LPSTR buffer, LPSTR* filePart)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(searchPath);
    return GetImpCalls().SearchPathA(searchPath, fileName, extension, bufferLength, buffer, filePart);
}

DWORD ImpGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                 DWORD bufferSize, LPCSTR fileName)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().GetPrivateProfileStringA(section, key, defaultText, buffer, bufferSize,
                                                  fileName);
}

// A null text deletes the key and a null key the whole section, so these calls are changes as
// well.
BOOL ImpWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE, fileName))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(fileName);
    return GetImpCalls().WritePrivateProfileStringA(section, key, text, fileName);
}

BOOL ImpCloseHandle(HANDLE handle)
{
    // Must come before ForgetHandle, because the guard is chosen by the record that the next line
    // drops.
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(handle);
    // Forgotten before the close: once closed, Windows may give the same value to a new handle,
    // whose record would then be dropped instead.
    guard.ForgetHandle(handle);
    return GetImpCalls().CloseHandle(handle);
}

BOOL ImpFindClose(HANDLE findHandle)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(findHandle);
    // Same order as in ImpCloseHandle, for the same reason.
    guard.ForgetHandle(findHandle);
    return GetImpCalls().FindClose(findHandle);
}

BOOL ImpReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                 LPOVERLAPPED overlapped)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    return GetImpCalls().ReadFile(file, buffer, bytesToRead, bytesRead, overlapped);
}

// No path is known here, so the check gets null and a kind of its own, MCHANGE_FILE_DATA.
BOOL ImpWriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                  LPOVERLAPPED overlapped)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE_DATA, nullptr))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    return GetImpCalls().WriteFile(file, buffer, bytesToWrite, bytesWritten, overlapped);
}

// With distanceHigh given, INVALID_SET_FILE_POINTER can also be a valid low half; only
// GetLastError tells the two apart.
DWORD ImpSetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    return GetImpCalls().SetFilePointer(file, distance, distanceHigh, moveMethod);
}

// Cuts or extends the file at the current position, so ImpSetFilePointer normally goes first.
BOOL ImpSetEndOfFile(HANDLE file)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_FILE_DATA, nullptr))
        return FALSE;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    return GetImpCalls().SetEndOfFile(file);
}

DWORD ImpGetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    return GetImpCalls().GetFileSize(file, sizeHigh);
}

BOOL ImpFindNextFile(HANDLE findHandle, LPWIN32_FIND_DATAA findData)
{
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(findHandle);
    return GetImpCalls().FindNextFileA(findHandle, findData);
}
