// What the service and bridge tests share about the test service program
// (testservice.cpp, built next to the test program): its name, where it lies,
// and an owner that installs it for a test suite and removes it again.
#ifndef TESTS_FOUNDATION_TOOLS_TESTSERVICE_H
#define TESTS_FOUNDATION_TOOLS_TESTSERVICE_H

#include "foundation/service.h"
#include "foundation/strarray.h"

#include <windows.h>

// Never the real service's name.
const char TESTSERVICENAME[] = "CollidexTestService";

// The folder of the running test program, with a trailing backslash.
inline STR TestProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    STR folder(path);
    folder.Truncate(folder.ReverseFind('\\') + 1);
    return length ? folder : STR();
}

inline STR TestServicePath()
{
    return TestProgramFolder() + "testservice.exe";
}

// Waits up to 30 s (Wine starts services slowly) for the service to reach state.
inline bool WaitForServiceState(SERVICE& service, DWORD state)
{
    for (int i = 0; i < 600; ++i) {
        if (service.QueryState() == state)
            return true;
        Sleep(50);
    }
    return false;
}

// Installs the test service (own process, started on demand) and stops and
// removes it when destroyed.
class INSTALLEDTESTSERVICE {
public:
    INSTALLEDTESTSERVICE()
    {
        SERVICE service(TESTSERVICENAME);
        m_installed = service.InstallOrUpdate(nullptr, TestServicePath(), SERVICE_WIN32_OWN_PROCESS,
                                              SERVICE_DEMAND_START, STRARRAY(), INVALID_HANDLE_VALUE);
    }
    INSTALLEDTESTSERVICE(const INSTALLEDTESTSERVICE&) = delete;
    INSTALLEDTESTSERVICE& operator=(const INSTALLEDTESTSERVICE&) = delete;
    ~INSTALLEDTESTSERVICE()
    {
        Stop();
        SERVICE(TESTSERVICENAME).Remove(nullptr, INVALID_HANDLE_VALUE, true);
    }

    bool IsInstalled() const { return m_installed; }

    // Starts it with mode as its argument (null: none) and waits until it runs.
    static bool Start(LPCSTR mode = nullptr)
    {
        SERVICE service(TESTSERVICENAME);
        LPCSTR args[] = {mode};
        return service.Open(SCMANAGER(nullptr, SC_MANAGER_CONNECT), SERVICE_START | SERVICE_QUERY_STATUS) &&
               service.Start(false, mode ? 1 : 0, mode ? args : nullptr) &&
               WaitForServiceState(service, SERVICE_RUNNING);
    }
    // Stops it when running and waits until it has stopped.
    static bool Stop()
    {
        SERVICE service(TESTSERVICENAME);
        return service.Open(SCMANAGER(nullptr, SC_MANAGER_CONNECT), SERVICE_STOP | SERVICE_QUERY_STATUS) &&
               service.Stop(true) && WaitForServiceState(service, SERVICE_STOPPED);
    }

private:
    bool m_installed;
};

#endif
