// The small DLLs with version resources that the checker's tests build
// beside their program.
#ifndef TESTS_CHECKER_VERDLL_H
#define TESTS_CHECKER_VERDLL_H

#include <windows.h>

#include <string>

// The DLL ver_<name>.dll beside the test program.
inline std::string TestDll(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.rfind('\\') + 1);
    return folder + "ver_" + name + ".dll";
}

#endif
