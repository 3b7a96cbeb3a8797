// Registry helpers of the tests, with the plain Windows calls so that they
// see the registry as it is, whatever the engine's wrappers do.
#ifndef TESTS_FOUNDATION_REGFIXTURE_H
#define TESTS_FOUNDATION_REGFIXTURE_H

#include "foundation/str.h"

// Deletes path and everything below it.
inline void DeleteTree(HKEY root, const STR& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    DWORD length = sizeof name;
    while (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        STR child(path);
        DeleteTree(root, child.AppendPathPart(name));
        length = sizeof name;
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path);
}

inline bool KeyExists(HKEY root, LPCSTR path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

#endif
