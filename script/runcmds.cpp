/*
 * Starts programs and sets environment variables for script commands. CX_RUN joins its words into
 * one command line, starts it through StartProgram and, when asked to wait, polls the process
 * while handling messages; the exit code then goes into ERRORLEVEL. CX_SET changes a variable of
 * the running process itself. IWSPROCESS holds the process handle that the waiting and the exit
 * code depend on.
 */
#include "script/runcmds.h"

#include "foundation/servicebridge.h"
#include "foundation/yielder.h"
#include "script/cmdowner.h"
#include "script/cmdyield.h"
#include "script/results.h"

#include <vector>

namespace {

constexpr int TOKEN_WAIT = 49;
constexpr int TOKEN_CONTINUE = 50;
const DWORD WAIT_STEP_MS = 50;

bool IsRunOption(int id) { return id == TOKEN_WAIT || id == TOKEN_CONTINUE; }

// The words each quoted when empty or holding a blank, single blanks between.
STR ProgramCommandLine(const CMDCOMP& words)
{
    STR commandLine;
    for (unsigned i = 0; i < words.size(); ++i) {
        STR word(*words.GetAt(i));
        word.QuoteIfNeeded();
        if (i > 0)
            commandLine += ' ';
        commandLine += word;
    }
    return commandLine;
}

void SetErrorLevel(DWORD exitCode)
{
    STR text;
    text.Format("%lu", exitCode);
    SetEnvironmentVariableA("ERRORLEVEL", text);
}

// Waits for the process, answering the thread's messages meanwhile; false
// when the command layer was paused before the process ended.
bool WaitForProcess(const IWSPROCESS& process)
{
    while (!CommandLayerPaused()) {
        // Each wait lasts up to 50 ms, so a pause is noticed between steps. Any answer but a
        // timeout ends the loop, a failed wait included.
        if (process.Wait(WAIT_STEP_MS) != WAIT_TIMEOUT)
            return true;
        PumpMessages(nullptr);
    }
    return false;
}

}  // namespace

IWSPROCESS::IWSPROCESS(LPCSTR commandLine, int threadPriority)
{
    // CreateProcessA may write into the command line.
    std::vector<char> text(commandLine, commandLine + strlen(commandLine) + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return;
    // The thread handle is needed for the priority alone and is closed right after; the object
    // keeps the process handle.
    if (threadPriority != 0)
        SetThreadPriority(started.hThread, threadPriority);
    CloseHandle(started.hThread);
    Reset(started.hProcess);
}

DWORD IWSPROCESS::GetExitCode() const
{
    DWORD code = 0;
    if (!IsValid() || !GetExitCodeProcess(Get(), &code))
        return 0;
    return code;
}

bool CX_RUN::EndsAtSwitch(int id) { return empty() && IsRunOption(id); }

bool CX_RUN::AcceptOption(CMDCOMP& option)
{
    // One option at most is taken, and its words are added to the command's own, so the program to
    // run may follow the option.
    if (!IsRunOption(option.GetId()) || m_optionSeen)
        return false;
    m_optionSeen = true;
    m_wait = option.GetId() == TOKEN_WAIT;
    for (unsigned i = 0; i < option.size(); ++i)
        Add(*option.GetAt(i));
    return true;
}

int CX_RUN::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    DWORD exitCode = 0;
    const int result = RunProgram(owner, exitCode);
    // Done whatever the result: a program that fails to start or is not waited for sets ERRORLEVEL
    // to 0.
    SetErrorLevel(exitCode);
    return result;
}

int CX_RUN::RunProgram(CMDOWNER* owner, DWORD& exitCode)
{
    const STR commandLine = ProgramCommandLine(*this);
    if (commandLine.IsEmpty())
        return RESULT_INVALID_COMMAND;
    MakeIconVisible(owner);
    HANDLE handle = INVALID_HANDLE_VALUE;
    const int priority = m_wait ? THREAD_PRIORITY_HIGHEST : THREAD_PRIORITY_NORMAL;
    if (StartProgram(commandLine, "", 0, SW_SHOWNORMAL, true, handle, priority) != ERROR_SUCCESS ||
        handle == INVALID_HANDLE_VALUE)
        return RESULT_NO_FILE;
    const IWSPROCESS process(handle);
    if (!m_wait)
        return RESULT_SUCCESS;
    // A pause stops the wait: the script must not go on as if the program
    // had ended.
    if (!WaitForProcess(process))
        return RESULT_CANCELLED;
    exitCode = process.GetExitCode();
    // STILL_ACTIVE is the value 259, so a program that really exits with 259 is reported as 0 too.
    if (exitCode == STILL_ACTIVE)
        exitCode = 0;
    return RESULT_SUCCESS;
}

bool CX_SET::CheckArguments() { return (size() == 1 || size() == 2) && !GetAt(0)->IsEmpty(); }

int CX_SET::Execute(CMDOWNER*, SCRIPTCONTEXT&)
{
    const bool hasValue = size() == 2 && !GetAt(1)->IsEmpty();
    // A null value deletes the variable. Deleting one that does not exist may fail with
    // ERROR_ENVVAR_NOT_FOUND, which counts as success because the variable is absent either way.
    if (SetEnvironmentVariableA(*GetAt(0), hasValue ? static_cast<LPCSTR>(*GetAt(1)) : nullptr) ||
        GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return RESULT_SUCCESS;
    return RESULT_ENVIRONMENT;
}
