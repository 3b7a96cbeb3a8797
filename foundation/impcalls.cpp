/*
 * Keeps one process-wide table of calls, filled with the real Windows functions on first use,
 * which GetImpCalls exposes and SetImpCalls overwrites without locking.
 */
#include "foundation/impcalls.h"

namespace {

IMPCALLS& CallsInUse()
{
    // Entries are matched to IMPCALLS members by position, so both lists must keep the same order;
    // swapping two of equal type, such as RemoveDirectoryA and DeleteFileA, would still compile.
    static IMPCALLS calls = {
        ::RegOpenKeyExA,    ::RegCreateKeyExA,     ::RegCloseKey,
        ::RegDeleteKeyA,    ::RegDeleteValueA,     ::RegQueryInfoKeyA,
        ::RegQueryValueExA, ::RegSetValueExA,      ::RegEnumKeyExA,
        ::RegEnumValueA,    ::RegEnumKeyA,         ::RegOpenKeyA,
        ::CreateFileA,      ::FindFirstFileA,      ::CreateDirectoryA,
        ::RemoveDirectoryA, ::CopyFileA,           ::MoveFileExA,
        ::DeleteFileA,      ::GetFileAttributesA,  ::SetFileAttributesA,
        ::GetDiskFreeSpaceA, ::GetDriveTypeA,      ::GetFullPathNameA,
        ::GetShortPathNameA, ::GetTempFileNameA,   ::SearchPathA,
        ::GetPrivateProfileStringA, ::WritePrivateProfileStringA,
        ::CloseHandle,      ::FindClose,           ::ReadFile,
        ::WriteFile,        ::SetFilePointer,      ::SetEndOfFile,
        ::GetFileSize,      ::FindNextFileA,       ::FindFirstChangeNotificationA,
        ::ReplaceFileA,     ::GetFileSecurityA,    ::SetFileSecurityA,
        ::ImpersonateLoggedOnUser, ::RevertToSelf,
    };
    return calls;
}

}  // namespace

const IMPCALLS& GetImpCalls()
{
    return CallsInUse();
}

IMPCALLS SetImpCalls(const IMPCALLS& calls)
{
    // Copied before the overwrite, so passing the result back restores it.
    IMPCALLS previous = CallsInUse();
    CallsInUse() = calls;
    return previous;
}
