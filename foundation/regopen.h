// Opening a registry key for reading or writing, with the reason of a failure
// classified for the caller's message.
#ifndef FOUNDATION_REGOPEN_H
#define FOUNDATION_REGOPEN_H

#include <windows.h>

// Statuses of OpenRegKeyChecked.
enum : int {
    REGOPEN_OK = 0,
    REGOPEN_FAILED = 1,                // any other error
    REGOPEN_DENIED = 2,                // access denied or no such key
    REGOPEN_DENIED_READABLE = 3,       // could not be created, but opens for reading
    REGOPEN_FAILED_READABLE = 4,       // could not be created (other error), but opens for reading
    REGOPEN_NOT_WRITABLE_PATH = 5,     // no path to create, or a top-level key of HKLM or HKU
    REGOPEN_DENIED_BY_SECURITY = 6,    // could not be created; its security can be read
};

// Opens root\path: created (RegCreateKeyEx) when access asks to write a value
// or a sub-key, or when forceCreate; else opened with KEY_READ. Returns the
// key, which the caller closes with ImpRegCloseKey, or null. *created (when
// given) tells whether the key was newly made; *status (when given) gets a
// REGOPEN_ status. Shows nothing.
HKEY OpenRegKeyChecked(HKEY root, LPCSTR path, REGSAM access, bool* created, int* status,
                       bool forceCreate);

// True on Windows NT when root\path opens for reading and its DACL can be read.
bool IsRegKeySecurityReadable(HKEY root, LPCSTR path);

#endif
