#include "foundation/servicebridge.h"

#include "foundation/impersonation.h"
#include "foundation/service.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char EVENTNAME[] = "QuorvanXL API Event";
const char BLOCKNAME[] = "QuorvanXL Memory";

// Each step of opening is tried every 100 ms for 2 s; the service answers a
// request within 2 s.
const DWORD OPENRETRYMS = 100;
const DWORD OPENTIMEOUTMS = 2000;
const DWORD ANSWERTIMEOUTMS = 2000;

const DWORD NOHANDLE = 0xFFFFFFFF;   // -1: no handle, and the ready answer

// The shared block "QuorvanXL Memory", 1466 bytes, little-endian; the
// fields serve several requests:
//      0    4  answer: 0 before each request, written by the service
//     20    4  this process's id
//     24    4  handle: token in (224); token out (222), process out (223, 224)
//     28  260  text: user name (222, 224), start folder (223)
//    120    1  0 before the ready request (inside the text at 28)
//    288  260  text: password (222, 224), command line (223)
//    548  260  text: domain (222, 224)
//    676    4  start flags (223)          680  4  thread priority (223)
//    684    2  show command (223)
//    808  260  text: start folder (224)
//   1068  388  text: command line (224)
//   1456    4  start flags (224)         1460  4  thread priority (224)
//   1464    2  show command (224)
const DWORD BLOCKSIZE = 1466;
const DWORD AT_ANSWER = 0;
const DWORD AT_PROCESSID = 20;
const DWORD AT_HANDLE = 24;
const DWORD AT_READYBYTE = 120;

struct TEXTFIELD {
    DWORD offset;
    DWORD size;   // with the NUL
};
const TEXTFIELD USERFIELD = {28, 260};
const TEXTFIELD PASSWORDFIELD = {288, 260};
const TEXTFIELD DOMAINFIELD = {548, 260};
const TEXTFIELD FOLDER223FIELD = {28, 260};
const TEXTFIELD COMMAND223FIELD = {288, 260};
const TEXTFIELD FOLDER224FIELD = {808, 260};
const TEXTFIELD COMMAND224FIELD = {1068, 388};

// Where each start request keeps its numbers.
struct STARTFIELDS {
    DWORD flagsAt;
    DWORD priorityAt;
    DWORD showAt;
};
const STARTFIELDS START223FIELDS = {676, 680, 684};
const STARTFIELDS START224FIELDS = {1456, 1460, 1464};

struct HANDLECLOSER {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct VIEWUNMAPPER {
    void operator()(BYTE* view) const { UnmapViewOfFile(view); }
};

// The view is declared after the mapping so that it goes first.
struct BRIDGE {
    SCHANDLE service;
    std::unique_ptr<void, HANDLECLOSER> event;
    std::unique_ptr<void, HANDLECLOSER> mapping;
    std::unique_ptr<BYTE, VIEWUNMAPPER> block;
    bool ownsToken = false;   // the process token came from the service
    bool closerInstalled = false;
    SERVICEBRIDGECLOSER previousCloser = nullptr;
};

BRIDGE& Bridge()
{
    static BRIDGE bridge;
    return bridge;
}

void PutDword(DWORD offset, DWORD value)
{
    BYTE* at = Bridge().block.get() + offset;
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

void PutWord(DWORD offset, WORD value)
{
    BYTE* at = Bridge().block.get() + offset;
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

DWORD GetDword(DWORD offset)
{
    const BYTE* at = Bridge().block.get() + offset;
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24);
}

// Handles travel as 32-bit values; -1 is INVALID_HANDLE_VALUE.
HANDLE HandleFromDword(DWORD value)
{
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

DWORD DwordFromHandle(HANDLE handle)
{
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle));
}

// A text longer than its field is never cut: the request is not made.
bool Fits(const STR& text, TEXTFIELD field)
{
    return static_cast<DWORD>(text.GetLength()) < field.size;
}

// The text and NULs up to the field's end, so nothing of an earlier request
// stays behind it.
void PutText(TEXTFIELD field, const STR& text)
{
    BYTE* at = Bridge().block.get() + field.offset;
    memset(at, 0, field.size);
    memcpy(at, static_cast<LPCSTR>(text), text.GetLength());
}

void ClearText(TEXTFIELD field)
{
    SecureZeroMemory(Bridge().block.get() + field.offset, field.size);
}

void CloseIfHandle(HANDLE handle)
{
    if (handle && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

enum REQUESTOUTCOME {
    REQUEST_NOTSENT,      // the service never received it
    REQUEST_UNANSWERED,   // received, but no answer in time: it may still act on it
    REQUEST_ANSWERED,
};

REQUESTOUTCOME Request(DWORD code, DWORD& answer)
{
    answer = SERVICENOANSWER;
    BRIDGE& bridge = Bridge();
    if (!bridge.block || !ResetEvent(bridge.event.get()))
        return REQUEST_NOTSENT;
    PutDword(AT_ANSWER, 0);
    SERVICE_STATUS status;
    if (!GetSvcCalls().ControlService(bridge.service.GetHandle(), code, &status))
        return REQUEST_NOTSENT;
    if (WaitForSingleObject(bridge.event.get(), ANSWERTIMEOUTMS) != WAIT_OBJECT_0)
        return REQUEST_UNANSWERED;
    answer = GetDword(AT_ANSWER);
    return REQUEST_ANSWERED;
}

// Installed while the bridge is open: a failed impersonate or revert tears it
// down, and no process token may remain after it.
void CloseAfterFailedImpersonation()
{
    CloseServiceBridge(false, true);
    SetProcessToken(INVALID_HANDLE_VALUE);
}

// Tries step every 100 ms until it succeeds or 2 s have passed.
bool RetryForAWhile(bool (*step)())
{
    DWORD start = GetTickCount();
    for (;;) {
        if (step())
            return true;
        if (GetTickCount() - start >= OPENTIMEOUTMS)
            return false;
        Sleep(OPENRETRYMS);
    }
}

// The service creates its event and block; we only ever open them, so that
// no other process can stand in for it by making them first.
bool OpenServiceEvent()
{
    Bridge().event.reset(OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, TRUE, EVENTNAME));
    return Bridge().event != nullptr;
}

bool OpenServiceBlock()
{
    Bridge().mapping.reset(OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, TRUE, BLOCKNAME));
    return Bridge().mapping != nullptr;
}

bool MapServiceBlock()
{
    BRIDGE& bridge = Bridge();
    bridge.block.reset(static_cast<BYTE*>(
        MapViewOfFile(bridge.mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, BLOCKSIZE)));
    return bridge.block != nullptr;
}

bool AskReady()
{
    Bridge().block.get()[AT_READYBYTE] = 0;
    DWORD answer;
    return Request(SERVICEREQUEST_READY, answer) == REQUEST_ANSWERED && answer == NOHANDLE;
}

bool AskProcessToken()
{
    PutDword(AT_PROCESSID, GetCurrentProcessId());
    DWORD answer;
    if (Request(SERVICEREQUEST_PROCESSTOKEN, answer) != REQUEST_ANSWERED || answer == NOHANDLE)
        return false;
    BRIDGE& bridge = Bridge();
    HANDLE old = bridge.ownsToken ? GetProcessToken() : INVALID_HANDLE_VALUE;
    SetProcessToken(HandleFromDword(answer));
    bridge.ownsToken = true;
    CloseIfHandle(old);
    return true;
}

bool LogOnThroughService(const STR& user, const STR& domain, const STR& password, HANDLE& token,
                         DWORD& result)
{
    if (!IsServiceBridgeOpen() || !Fits(user, USERFIELD) || !Fits(password, PASSWORDFIELD) ||
        !Fits(domain, DOMAINFIELD))
        return false;
    PutDword(AT_HANDLE, NOHANDLE);
    PutText(USERFIELD, user);
    PutText(DOMAINFIELD, domain);
    PutText(PASSWORDFIELD, password);
    PutDword(AT_PROCESSID, GetCurrentProcessId());
    DWORD answer;
    REQUESTOUTCOME outcome = Request(SERVICEREQUEST_LOGONUSER, answer);
    ClearText(PASSWORDFIELD);
    if (outcome != REQUEST_ANSWERED || answer == ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    HANDLE given = HandleFromDword(GetDword(AT_HANDLE));
    if (answer == ERROR_SUCCESS)
        token = given;
    else
        CloseIfHandle(given);
    result = answer;
    return true;
}

DWORD LogOnLocally(const STR& user, const STR& domain, const STR& password, HANDLE& token)
{
    IMPERSONATIONGUARD guard;
    HANDLE made = nullptr;
    if (!GetSvcCalls().LogonUserA(user, domain, password, LOGON32_LOGON_INTERACTIVE,
                                  LOGON32_PROVIDER_DEFAULT, &made))
        return GetLastError();
    token = made;
    return ERROR_SUCCESS;
}

struct STARTREQUEST {
    const STR& commandLine;
    const STR& folder;
    DWORD startFlags;
    WORD show;
    bool wantProcessHandle;
    int threadPriority;
};

STR CurrentFolder()
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? STR(folder) : STR();
}

void PutStartNumbers(DWORD startFlags, int threadPriority, WORD show, STARTFIELDS fields)
{
    PutDword(fields.flagsAt, startFlags);
    PutDword(fields.priorityAt, static_cast<DWORD>(threadPriority));
    PutWord(fields.showAt, show);
}

void PutStartNumbers(const STARTREQUEST& request, STARTFIELDS fields)
{
    PutStartNumbers(request.startFlags, request.threadPriority, request.show, fields);
}

REQUESTOUTCOME RequestStartAsProcessToken(const STARTREQUEST& request, const STR& folder,
                                          HANDLE& process, DWORD& result)
{
    result = ERROR_INVALID_SERVICE_CONTROL;
    if (!Fits(request.commandLine, COMMAND223FIELD) || !Fits(folder, FOLDER223FIELD))
        return REQUEST_NOTSENT;
    PutDword(AT_HANDLE, NOHANDLE);
    PutText(COMMAND223FIELD, request.commandLine);
    PutText(FOLDER223FIELD, folder);
    PutStartNumbers(request, START223FIELDS);
    PutDword(AT_PROCESSID, request.wantProcessHandle ? GetCurrentProcessId() : 0);
    DWORD answer;
    REQUESTOUTCOME outcome = Request(SERVICEREQUEST_STARTASPROCESSTOKEN, answer);
    if (outcome == REQUEST_ANSWERED) {
        process = HandleFromDword(GetDword(AT_HANDLE));
        result = answer;
    }
    return outcome;
}

REQUESTOUTCOME RequestStartWithToken(const STARTREQUEST& request, const STR& folder, HANDLE token,
                                     HANDLE& process, DWORD& result)
{
    result = ERROR_INVALID_PARAMETER;
    if (!Fits(request.commandLine, COMMAND224FIELD) || !Fits(folder, FOLDER224FIELD))
        return REQUEST_NOTSENT;
    PutDword(AT_HANDLE, DwordFromHandle(token));
    ClearText(USERFIELD);
    ClearText(PASSWORDFIELD);
    ClearText(DOMAINFIELD);
    PutText(FOLDER224FIELD, folder);
    PutText(COMMAND224FIELD, request.commandLine);
    PutStartNumbers(request, START224FIELDS);
    PutDword(AT_PROCESSID, GetCurrentProcessId());
    REQUESTOUTCOME outcome = Request(SERVICEREQUEST_STARTWITHTOKEN, result);
    if (outcome != REQUEST_ANSWERED)
        return outcome;
    HANDLE given = HandleFromDword(GetDword(AT_HANDLE));
    if (request.wantProcessHandle) {
        process = given;
    } else {
        CloseIfHandle(given);
        process = nullptr;
    }
    return outcome;
}

// The token of this thread's UNC token context; INVALID_HANDLE_VALUE without one.
HANDLE ThreadUncToken()
{
    UNCTOKEN* unc = NTSECPROCDATA::ThreadData().GetUncToken();
    return unc ? unc->m_token : INVALID_HANDLE_VALUE;
}

// True when the service started the program (result 0), or received the
// request without answering in time: starting it here too could start it twice.
bool StartThroughService(const STARTREQUEST& request, HANDLE& process, DWORD& result)
{
    HANDLE uncToken = ThreadUncToken();
    if (!IsServiceBridgeOpen() || !HasProcessToken() || uncToken == INVALID_HANDLE_VALUE)
        return false;
    STR folder = request.folder.IsEmpty() ? CurrentFolder() : request.folder;
    REQUESTOUTCOME outcome =
        uncToken == GetProcessToken()
            ? RequestStartAsProcessToken(request, folder, process, result)
            : RequestStartWithToken(request, folder, uncToken, process, result);
    return outcome == REQUEST_UNANSWERED || (outcome == REQUEST_ANSWERED && result == ERROR_SUCCESS);
}

DWORD StartLocally(const STARTREQUEST& request, HANDLE& process)
{
    // CreateProcessA may write into the command line.
    LPCSTR text = request.commandLine;
    std::vector<char> commandLine(text, text + request.commandLine.GetLength() + 1);
    STARTUPINFOA startup = {};
    static_assert(sizeof(void*) != 4 || sizeof startup == 68, "STARTUPINFO of 68 bytes");
    startup.cb = sizeof startup;
    startup.dwFlags = request.startFlags;
    startup.wShowWindow = request.show;
    PROCESS_INFORMATION started;
    LPCSTR folder = request.folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(request.folder);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                        &startup, &started))
        return GetLastError();
    if (request.threadPriority != 0)
        SetThreadPriority(started.hThread, request.threadPriority);
    CloseHandle(started.hThread);
    if (request.wantProcessHandle) {
        process = started.hProcess;
    } else {
        CloseHandle(started.hProcess);
        process = nullptr;
    }
    return ERROR_SUCCESS;
}

}  // namespace

bool AttachServiceBridge(SC_HANDLE service)
{
    CloseServiceBridge(false, true);
    BRIDGE& bridge = Bridge();
    bridge.service.Attach(service);
    bridge.previousCloser = SetServiceBridgeCloser(&CloseAfterFailedImpersonation);
    bridge.closerInstalled = true;
    if (RetryForAWhile(&OpenServiceEvent) && RetryForAWhile(&OpenServiceBlock) &&
        RetryForAWhile(&MapServiceBlock) && RetryForAWhile(&AskReady) &&
        RetryForAWhile(&AskProcessToken))
        return true;
    CloseServiceBridge(false, true);
    return false;
}

void CloseServiceBridge(bool stopService, bool closeToken)
{
    BRIDGE& bridge = Bridge();
    if (bridge.ownsToken) {
        HANDLE token = GetProcessToken();
        // Installing the token again forgets the user's hive and closes the
        // mapped HKEY_CURRENT_USER.
        SetProcessToken(closeToken ? INVALID_HANDLE_VALUE : token);
        if (closeToken) {
            CloseIfHandle(token);
            bridge.ownsToken = false;
        }
    }
    bridge.event.reset();
    bridge.block.reset();
    bridge.mapping.reset();
    if (bridge.service.IsOpen()) {
        SERVICE_STATUS status;
        if (stopService)
            GetSvcCalls().ControlService(bridge.service.GetHandle(), SERVICE_CONTROL_STOP, &status);
        bridge.service.Close();
    }
    if (bridge.closerInstalled) {
        SetServiceBridgeCloser(bridge.previousCloser);
        bridge.closerInstalled = false;
    }
}

bool IsServiceBridgeOpen()
{
    return Bridge().block != nullptr && Bridge().service.IsOpen();
}

bool SendServiceRequest(DWORD code, DWORD& answer, bool closeOnTimeOut)
{
    bool answered = Request(code, answer) == REQUEST_ANSWERED;
    if (!answered && closeOnTimeOut)
        CloseServiceBridge(false, true);
    return answered;
}

DWORD SendServiceCode(DWORD code)
{
    DWORD answer = SERVICENOANSWER;
    Request(code, answer);
    return answer;
}

DWORD StartWithTokenViaService(const SERVICESTARTTEXTS& texts, const SERVICESTARTPARAMS& params,
                               bool ownProcess, HANDLE& handle)
{
    handle = INVALID_HANDLE_VALUE;
    if (!IsServiceBridgeOpen())
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (!Fits(texts.user, USERFIELD) || !Fits(texts.password, PASSWORDFIELD) ||
        !Fits(texts.domain, DOMAINFIELD) || !Fits(texts.folder, FOLDER224FIELD) ||
        !Fits(texts.commandLine, COMMAND224FIELD))
        return ERROR_INVALID_PARAMETER;
    PutDword(AT_HANDLE, NOHANDLE);
    PutText(USERFIELD, texts.user);
    PutText(PASSWORDFIELD, texts.password);
    PutText(DOMAINFIELD, texts.domain);
    PutText(FOLDER224FIELD, texts.folder);
    PutText(COMMAND224FIELD, texts.commandLine);
    PutStartNumbers(params.startFlags, params.threadPriority, params.show, START224FIELDS);
    PutDword(AT_PROCESSID, ownProcess ? GetCurrentProcessId() : 0);
    DWORD answer;
    REQUESTOUTCOME outcome = Request(SERVICEREQUEST_STARTWITHTOKEN, answer);
    ClearText(PASSWORDFIELD);
    if (outcome != REQUEST_ANSWERED)
        return ERROR_INVALID_SERVICE_CONTROL;
    handle = HandleFromDword(GetDword(AT_HANDLE));
    return answer;
}

DWORD LogOnUser(const STR& user, const STR& domain, const STR& password, HANDLE& token)
{
    token = INVALID_HANDLE_VALUE;
    DWORD result;
    if (LogOnThroughService(user, domain, password, token, result))
        return result;
    return LogOnLocally(user, domain, password, token);
}

DWORD StartProgram(const STR& commandLine, const STR& folder, DWORD startFlags, WORD show,
                   bool wantProcessHandle, HANDLE& process, int threadPriority)
{
    process = INVALID_HANDLE_VALUE;
    const STARTREQUEST request = {commandLine, folder, startFlags, show, wantProcessHandle,
                                  threadPriority};
    DWORD result = ERROR_SUCCESS;
    if (StartThroughService(request, process, result))
        return result;
    // A handle the service gave with its refusal is not the caller's.
    CloseIfHandle(process);
    process = INVALID_HANDLE_VALUE;
    return StartLocally(request, process);
}
