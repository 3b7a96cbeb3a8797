// iwinstlb.dll loaded from beside the test program as the setup program loads
// it, its exports called with call records laid out in the test's memory.
#ifndef TESTS_INSTLIB_IWINSTLBFIXTURE_H
#define TESTS_INSTLIB_IWINSTLBFIXTURE_H

#include "tests/instlib/testrecord.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// The folder of the running test program, with a trailing backslash.
inline std::string TestProgramFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path, length);
    return program.substr(0, program.rfind('\\') + 1);
}

class IWINSTLB : public testing::Test {
public:
    typedef DWORD(WINAPI* EXPORT)(void* record);

    static void SetUpTestSuite() { s_module = LoadLibraryA((TestProgramFolder() + "iwinstlb.dll").c_str()); }
    static void TearDownTestSuite()
    {
        if (s_module)
            FreeLibrary(s_module);
        s_module = nullptr;
    }

    void SetUp() override { ASSERT_NE(nullptr, s_module) << "iwinstlb.dll does not load"; }

    static HMODULE Module() { return s_module; }

    // Calls the export by its plain name; ~0 when it is missing.
    static DWORD Call(LPCSTR name, TESTRECORD& record)
    {
        const EXPORT entry = Find(name);
        return entry ? entry(record.Get()) : ~DWORD(0);
    }

    static EXPORT Find(LPCSTR name)
    {
        return reinterpret_cast<EXPORT>(reinterpret_cast<void*>(GetProcAddress(s_module, name)));
    }

private:
    static inline HMODULE s_module = nullptr;
};

#endif
