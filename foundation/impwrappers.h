// The one door of the engine to files and the registry. Each wrapper takes and
// returns exactly what its Windows call does (result, out parameters and
// GetLastError), running the call inside an IMPERSONATIONGUARD (see
// impersonation.h); with no process token each is the plain call. Registry
// calls on HKEY_CURRENT_USER reach the interactive user's hive while
// impersonating. Handles the wrappers open are the caller's, closed with
// ImpCloseHandle / ImpFindClose.
#ifndef FOUNDATION_IMPWRAPPERS_H
#define FOUNDATION_IMPWRAPPERS_H

#include "foundation/impcalls.h"

#include <windows.h>

// Registry: the default guard and HKEY_CURRENT_USER mapping. The mapped key is
// closed after each call, except that the enumerations keep it until one fails
// (a walk over HKEY_CURRENT_USER then uses one mapped key).
LONG ImpRegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG ImpRegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                       REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                       LPDWORD disposition);
LONG ImpRegCloseKey(HKEY key);
LONG ImpRegDeleteKey(HKEY key, LPCSTR subKey);
LONG ImpRegDeleteValue(HKEY key, LPCSTR valueName);
LONG ImpRegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                        LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);
LONG ImpRegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                        LPDWORD dataSize);
LONG ImpRegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD dataSize);
LONG ImpRegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                     LPSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime);
LONG ImpRegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                     LPDWORD type, LPBYTE data, LPDWORD dataSize);

// Files by path: impersonating for a path on a fixed drive (see
// IMPERSONATIONGUARD::BeginForPath). The handles opened are recorded so that
// later calls on them run as they were opened.
HANDLE ImpCreateFile(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                     DWORD creation, DWORD flags, HANDLE templateFile);
HANDLE ImpFindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA findData);
BOOL ImpCreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL ImpRemoveDirectory(LPCSTR path);
BOOL ImpCopyFile(LPCSTR existingFile, LPCSTR newFile, BOOL failIfExists);
BOOL ImpMoveFileEx(LPCSTR existingFile, LPCSTR newFile, DWORD flags);
BOOL ImpDeleteFile(LPCSTR fileName);
DWORD ImpGetFileAttributes(LPCSTR fileName);
BOOL ImpSetFileAttributes(LPCSTR fileName, DWORD attributes);
BOOL ImpGetDiskFreeSpace(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                         LPDWORD freeClusters, LPDWORD totalClusters);
UINT ImpGetDriveType(LPCSTR rootPath);
DWORD ImpGetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
DWORD ImpGetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);
UINT ImpGetTempFileName(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);
DWORD ImpSearchPath(LPCSTR searchPath, LPCSTR fileName, LPCSTR extension, DWORD bufferLength,
                    LPSTR buffer, LPSTR* filePart);
DWORD ImpGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                 DWORD bufferSize, LPCSTR fileName);
BOOL ImpWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName);
BOOL ImpReplaceFile(LPCSTR replacedFile, LPCSTR replacementFile, LPCSTR backupFile, DWORD flags);
BOOL ImpGetFileSecurity(LPCSTR fileName, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                        DWORD length, LPDWORD lengthNeeded);
BOOL ImpSetFileSecurity(LPCSTR fileName, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
// The caller closes the handle with FindCloseChangeNotification.
HANDLE ImpFindFirstChangeNotification(LPCSTR path, BOOL watchSubtree, DWORD filter);

// Files by handle: impersonating when the handle was opened so. The closing
// calls drop the handle from the lists first.
BOOL ImpCloseHandle(HANDLE handle);
BOOL ImpFindClose(HANDLE findHandle);
BOOL ImpReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                 LPOVERLAPPED overlapped);
BOOL ImpWriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                  LPOVERLAPPED overlapped);
DWORD ImpSetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
BOOL ImpSetEndOfFile(HANDLE file);
DWORD ImpGetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL ImpFindNextFile(HANDLE findHandle, LPWIN32_FIND_DATAA findData);

#endif
