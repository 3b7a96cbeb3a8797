// The small service program the client install tests install in place of
// the family's service binaries (and, started without the service manager,
// in place of the client program): as a service it reports running until it
// is told to stop; started any other way it ends at once.
#include <windows.h>

namespace {

SERVICE_STATUS_HANDLE g_statusHandle;
HANDLE g_stopEvent;
char g_name[] = "ClientInstallFixture";

void Report(DWORD state)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(g_statusHandle, &status);
}

DWORD WINAPI OnControl(DWORD control, DWORD, void*, void*)
{
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stopEvent);
    }
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, LPSTR*)
{
    g_statusHandle = RegisterServiceCtrlHandlerExA(g_name, &OnControl, nullptr);
    g_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stopEvent, INFINITE);
    Report(SERVICE_STOPPED);
}

} // namespace

int main(int argc, char**)
{
    // The service manager starts a service without arguments; the client
    // program is started with its subscriber switch.
    if (argc > 1)
        return 0;
    SERVICE_TABLE_ENTRYA table[] = {{g_name, &ServiceMain}, {nullptr, nullptr}};
    StartServiceCtrlDispatcherA(table);
    return 0;
}
