// The table of Windows calls under the file and registry wrappers
// (impwrappers.h) and the impersonation code (impersonation.h). Both reach
// the system only through it, so a test can replace one call for all of them.
#ifndef FOUNDATION_IMPCALLS_H
#define FOUNDATION_IMPCALLS_H

#include <windows.h>

// The Windows calls behind the wrappers and the impersonation code, so a test
// can make one of them fail or watch it. Members carry the Windows names.
struct IMPCALLS {
    decltype(&::RegOpenKeyExA) RegOpenKeyExA;
    decltype(&::RegCreateKeyExA) RegCreateKeyExA;
    decltype(&::RegCloseKey) RegCloseKey;
    decltype(&::RegDeleteKeyA) RegDeleteKeyA;
    decltype(&::RegDeleteValueA) RegDeleteValueA;
    decltype(&::RegQueryInfoKeyA) RegQueryInfoKeyA;
    decltype(&::RegQueryValueExA) RegQueryValueExA;
    decltype(&::RegSetValueExA) RegSetValueExA;
    decltype(&::RegEnumKeyExA) RegEnumKeyExA;
    decltype(&::RegEnumValueA) RegEnumValueA;
    decltype(&::RegEnumKeyA) RegEnumKeyA;
    decltype(&::RegOpenKeyA) RegOpenKeyA;

    decltype(&::CreateFileA) CreateFileA;
    decltype(&::FindFirstFileA) FindFirstFileA;
    decltype(&::CreateDirectoryA) CreateDirectoryA;
    decltype(&::RemoveDirectoryA) RemoveDirectoryA;
    decltype(&::CopyFileA) CopyFileA;
    decltype(&::MoveFileExA) MoveFileExA;
    decltype(&::DeleteFileA) DeleteFileA;
    decltype(&::GetFileAttributesA) GetFileAttributesA;
    decltype(&::SetFileAttributesA) SetFileAttributesA;
    decltype(&::GetDiskFreeSpaceA) GetDiskFreeSpaceA;
    decltype(&::GetDriveTypeA) GetDriveTypeA;
    decltype(&::GetFullPathNameA) GetFullPathNameA;
    decltype(&::GetShortPathNameA) GetShortPathNameA;
    decltype(&::GetTempFileNameA) GetTempFileNameA;
    decltype(&::SearchPathA) SearchPathA;
    decltype(&::GetPrivateProfileStringA) GetPrivateProfileStringA;
    decltype(&::WritePrivateProfileStringA) WritePrivateProfileStringA;
    decltype(&::CloseHandle) CloseHandle;
    decltype(&::FindClose) FindClose;
    decltype(&::ReadFile) ReadFile;
    decltype(&::WriteFile) WriteFile;
    decltype(&::SetFilePointer) SetFilePointer;
    decltype(&::SetEndOfFile) SetEndOfFile;
    decltype(&::GetFileSize) GetFileSize;
    decltype(&::FindNextFileA) FindNextFileA;
    decltype(&::FindFirstChangeNotificationA) FindFirstChangeNotificationA;
    decltype(&::ReplaceFileA) ReplaceFileA;
    decltype(&::GetFileSecurityA) GetFileSecurityA;
    decltype(&::SetFileSecurityA) SetFileSecurityA;

    decltype(&::ImpersonateLoggedOnUser) ImpersonateLoggedOnUser;
    decltype(&::RevertToSelf) RevertToSelf;
};

// The calls in use; the real Windows calls unless replaced.
const IMPCALLS& GetImpCalls();
// Replaces the calls in use (for tests); returns the table in use before.
IMPCALLS SetImpCalls(const IMPCALLS& calls);

#endif
