// A stand-in for the QuorvanXL service, for the service and bridge tests
// only; the tests install it under a test name. It creates the service's
// event and shared block and answers the bridge's controls by reading and
// writing the block. Its start arguments choose how it answers:
//   late      answers 222, 223 and 224 five seconds late, from another thread
//   notready  answers the ready request with 0
//   nologon   answers the logon request with 120 (not supported)
// It accepts the logon of user "tester", password "secret", domain "TESTDOM".
//
// Run as "testservice.exe append <file> ..." it is the program the tests
// start: it appends "<starter>|<folder>|<start flags>|<show>|<command line>"
// to file and exits with 7. The starter is "service" for a program this
// service started, else "local".
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The block as the bridge lays it out (offset, size).
const DWORD BLOCKBYTES = 1466;
const DWORD ANSWER = 0;
const DWORD CLIENTPID = 20;
// Carries handle values that are valid in the client's process, not in this one. For 224 it brings
// the client's token in and takes the new process out.
const DWORD HANDLEFIELD = 24;
const DWORD TEXT1 = 28;      // user name; start folder of 223
// Lies inside the 260 bytes of TEXT1 (28 to 287), so a long text there overwrites it.
const DWORD READYBYTE = 120;
const DWORD TEXT2 = 288;     // password; command line of 223
// AnswerLogOn reads 260 bytes from here, up to 807, a span that also covers the three fields of
// 223 below.
const DWORD DOMAIN = 548;
const DWORD FLAGS223 = 676;
const DWORD PRIORITY223 = 680;
const DWORD SHOW223 = 684;
const DWORD FOLDER224 = 808;
const DWORD COMMAND224 = 1068;
const DWORD FLAGS224 = 1456;
const DWORD PRIORITY224 = 1460;
// Two bytes wide, so it ends at 1466, exactly BLOCKBYTES; reading it with Get32 would run past the
// block.
const DWORD SHOW224 = 1464;
const DWORD LATEMS = 5000;
const DWORD PROCESSEXITCODE = 7;

enum MODE { NORMAL, LATE, NOTREADY, NOLOGON };

// A writable array because the service table takes a non-const pointer. Windows ignores this name
// for a service with a process of its own, so it may be installed under another.
char g_serviceName[] = "CollidexTestService";
SERVICE_STATUS_HANDLE g_statusHandle;
HANDLE g_stopEvent;
// Manual-reset and only ever set here, so it stays signalled until the client resets it.
HANDLE g_apiEvent;
BYTE* g_block;
// Set before the control handler is registered and only read afterwards, so the handler and the
// late thread need no lock for it.
MODE g_mode = NORMAL;

DWORD Get32(DWORD at)
{
    DWORD value;
    memcpy(&value, g_block + at, 4);
    return value;
}

void Put32(DWORD at, DWORD value)
{
    memcpy(g_block + at, &value, 4);
}

WORD Get16(DWORD at)
{
    WORD value;
    memcpy(&value, g_block + at, 2);
    return value;
}

// A copy of the text field, cut at its size should its NUL be missing.
void GetText(DWORD at, DWORD size, char* out)
{
    // Copies the whole field, so out must have room for size bytes however short the text is.
    memcpy(out, g_block + at, size);
    out[size - 1] = '\0';
}

HANDLE ClientProcess()
{
    return OpenProcess(PROCESS_DUP_HANDLE, FALSE, Get32(CLIENTPID));
}

// Moves one of our handles into the client; -1 when that fails.
DWORD IntoClient(HANDLE mine)
{
    HANDLE client = ClientProcess();
    HANDLE theirs = INVALID_HANDLE_VALUE;
    // DUPLICATE_CLOSE_SOURCE gives up our own handle in the same call, so the caller must not use
    // it afterwards.
    if (!client || !DuplicateHandle(GetCurrentProcess(), mine, client, &theirs, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE))
        theirs = INVALID_HANDLE_VALUE;
    if (client)
        CloseHandle(client);
    // Windows handles carry only 32 significant bits, so the cast loses nothing;
    // INVALID_HANDLE_VALUE becomes 0xFFFFFFFF.
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(theirs));
}

// Tests the value by duplicating it out of the client, which works only while it is open there. It
// does not look at the kind of object.
bool ClientHandleIsValid(DWORD value)
{
    HANDLE client = ClientProcess();
    HANDLE mine = nullptr;
    bool valid = client && DuplicateHandle(client, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value)),
                                           GetCurrentProcess(), &mine, 0, FALSE, DUPLICATE_SAME_ACCESS);
    if (mine)
        CloseHandle(mine);
    if (client)
        CloseHandle(client);
    return valid;
}

// Gives the client this process's own token. An accepted logon gets the same one, as no account is
// really logged on.
DWORD TokenForClient()
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token))
        return 0xFFFFFFFF;
    return IntoClient(token);
}

DWORD AnswerLogOn()
{
    if (g_mode == NOLOGON)
        return ERROR_CALL_NOT_IMPLEMENTED;
    char user[260], password[260], domain[260];
    GetText(TEXT1, 260, user);
    GetText(TEXT2, 260, password);
    GetText(DOMAIN, 260, domain);
    if (strcmp(user, "tester") != 0 || strcmp(password, "secret") != 0 || strcmp(domain, "TESTDOM") != 0)
        return ERROR_LOGON_FAILURE;
    Put32(HANDLEFIELD, TokenForClient());
    return ERROR_SUCCESS;
}

// Both start requests end here, and the program runs under the service's own account; the token
// sent with 224 is checked but not used.
DWORD Start(char* commandLine, const char* folder, DWORD flags, DWORD priority, WORD show)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = flags;
    startup.wShowWindow = show;
    PROCESS_INFORMATION started;
    // An empty folder is passed as null, which lets the program inherit our current folder.
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                        folder[0] ? folder : nullptr, &startup, &started))
        return GetLastError();
    // The cast brings back negative priorities: 0xFFFFFFFF becomes -1. Zero is the normal
    // priority, which a new thread has anyway.
    if (priority)
        SetThreadPriority(started.hThread, static_cast<int>(priority));
    CloseHandle(started.hThread);
    // With no client process id there is nobody to receive the process handle, so it is closed
    // here.
    if (Get32(CLIENTPID))
        Put32(HANDLEFIELD, IntoClient(started.hProcess));
    else
        CloseHandle(started.hProcess);
    return ERROR_SUCCESS;
}

DWORD AnswerStartAsProcessToken()
{
    char commandLine[260], folder[260];
    GetText(TEXT2, 260, commandLine);
    GetText(TEXT1, 260, folder);
    return Start(commandLine, folder, Get32(FLAGS223), Get32(PRIORITY223), Get16(SHOW223));
}

DWORD AnswerStartWithToken()
{
    // Must come before HANDLEFIELD is overwritten below.
    if (!ClientHandleIsValid(Get32(HANDLEFIELD)))
        return ERROR_INVALID_HANDLE;
    // The text fields of 222 and 223 have to be empty for 224, so the client must clear what an
    // earlier request left there.
    if (g_block[TEXT1] || g_block[TEXT2] || g_block[DOMAIN])
        return ERROR_INVALID_PARAMETER;
    char commandLine[388], folder[260];
    GetText(COMMAND224, 388, commandLine);
    GetText(FOLDER224, 260, folder);
    // Replaces the client's token, which would otherwise still be there after a failed start and
    // could pass for a process handle.
    Put32(HANDLEFIELD, 0xFFFFFFFF);
    return Start(commandLine, folder, Get32(FLAGS224), Get32(PRIORITY224), Get16(SHOW224));
}

DWORD Answer(DWORD code)
{
    switch (code) {
    case 200:
        // Says yes only if the client cleared the byte first.
        return g_block[READYBYTE] == 0 && g_mode != NOTREADY ? 0xFFFFFFFF : 0;
    case 219:
        // Here the answer is the handle itself, not an error code as for 222 to 224.
        return TokenForClient();
    case 222:
        return AnswerLogOn();
    case 223:
        return AnswerStartAsProcessToken();
    case 224:
        return AnswerStartWithToken();
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

void AnswerNow(DWORD code)
{
    // The answer, and any handle, must be in the block before the event wakes the client.
    Put32(ANSWER, Answer(code));
    SetEvent(g_apiEvent);
}

DWORD WINAPI AnswerLate(LPVOID code)
{
    Sleep(LATEMS);
    AnswerNow(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(code)));
    return 0;
}

void ReportState(DWORD state)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    // A stop is accepted only while running, when ServiceMain is waiting for the stop event or
    // about to.
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 5000;
    SetServiceStatus(g_statusHandle, &status);
}

DWORD WINAPI OnControl(DWORD control, DWORD, LPVOID, LPVOID)
{
    if (control == SERVICE_CONTROL_STOP) {
        // Reported before the event is set; the other way round ServiceMain could report the
        // stopped state first and have it overwritten by this one.
        ReportState(SERVICE_STOP_PENDING);
        SetEvent(g_stopEvent);
        return NO_ERROR;
    }
    // Codes from 128 up are free for a service's own use; those below belong to the system and
    // need no action here.
    if (control < 128)
        return NO_ERROR;
    // The late answer comes from another thread so that the handler itself returns at once. Codes
    // 200 and 219 are answered promptly even in this mode.
    if (g_mode == LATE && control >= 222) {
        HANDLE thread = CreateThread(nullptr, 0, &AnswerLate,
                                     reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(control)), 0, nullptr);
        if (thread)
            CloseHandle(thread);
        return NO_ERROR;
    }
    AnswerNow(control);
    return NO_ERROR;
}

MODE ModeFromArgs(DWORD argc, LPSTR* argv)
{
    // Starts at 1 because the first argument is the service name. The first known word decides.
    for (DWORD i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "late") == 0)
            return LATE;
        if (strcmp(argv[i], "notready") == 0)
            return NOTREADY;
        if (strcmp(argv[i], "nologon") == 0)
            return NOLOGON;
    }
    return NORMAL;
}

void WINAPI ServiceMain(DWORD argc, LPSTR* argv)
{
    g_mode = ModeFromArgs(argc, argv);
    g_statusHandle = RegisterServiceCtrlHandlerExA(g_serviceName, &OnControl, nullptr);
    if (!g_statusHandle)
        return;
    ReportState(SERVICE_START_PENDING);
    g_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_apiEvent = CreateEventA(nullptr, TRUE, FALSE, "QuorvanXL API Event");
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, BLOCKBYTES,
                                        "QuorvanXL Memory");
    g_block = mapping ? static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, BLOCKBYTES))
                      : nullptr;
    // Programs started later inherit this variable, since Start passes no environment of its own;
    // AppendLine reads it to tell who started it.
    SetEnvironmentVariableA("COLLIDEX_STARTER", "service");
    if (g_stopEvent && g_apiEvent && g_block) {
        // Reported only once the event and the block exist, so a client that waits for the running
        // state can open both.
        ReportState(SERVICE_RUNNING);
        WaitForSingleObject(g_stopEvent, INFINITE);
    }
    // Also reached when one of the objects could not be created; the service then stops without
    // ever having run.
    ReportState(SERVICE_STOPPED);
}

int AppendLine(const char* fileName)
{
    char starter[32] = "local";
    GetEnvironmentVariableA("COLLIDEX_STARTER", starter, sizeof starter);
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    STARTUPINFOA startup = {};
    GetStartupInfoA(&startup);
    char line[2048];
    int length = snprintf(line, sizeof line, "%s|%s|%lu|%u|%s\r\n", starter, folder,
                          startup.dwFlags, startup.wShowWindow, GetCommandLineA());
    // Append access alone makes each write go to the end of the file, so lines already there are
    // kept.
    HANDLE file = CreateFileA(fileName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // snprintf returns the length the full line would have, so 2048 or more means it was cut; such
    // a line is not written.
    if (file == INVALID_HANDLE_VALUE || length <= 0 || length >= static_cast<int>(sizeof line))
        return 1;
    DWORD written;
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    return PROCESSEXITCODE;
}

}  // namespace

int main(int argc, char** argv)
{
    // Checked first, because the dispatcher below works only in a process started by the service
    // manager. That call returns once the service has stopped.
    if (argc >= 3 && strcmp(argv[1], "append") == 0)
        return AppendLine(argv[2]);
    SERVICE_TABLE_ENTRYA table[] = {{g_serviceName, &ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
