/*
 * Ties a system thread to an object and turns its outcome into the thread's exit code.
 * CreateThread starts ThreadEntry with the object as argument; ThreadEntry calls RunThread, which
 * picks the controlling function or the overridables, and finishes with Delete.
 */
#include "mfc/afxthread.h"

#include <process.h>

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

// The runtime's own start keeps its per-thread data right for the thread.
// The thread always starts suspended, so that m_hThread and m_nThreadID are
// set before any of the thread's code can look at them.
BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    unsigned threadId = 0;
    const uintptr_t handle =
        _beginthreadex(security, stackSize, &CWinThread::ThreadEntry, this, CREATE_SUSPENDED, &threadId);
    if (!handle)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_nThreadID = threadId;
    // The last use of the object here: once resumed, the thread may end and delete it before this
    // call returns.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    return ::SetThreadPriority(m_hThread, priority);
}

int CWinThread::GetThreadPriority() const
{
    return ::GetThreadPriority(m_hThread);
}

HANDLE CWinThread::DuplicateThreadHandle() const
{
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!m_hThread || !DuplicateHandle(process, m_hThread, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

BOOL CWinThread::InitInstance()
{
    // Without an override the thread skips Run and ends through ExitInstance.
    return FALSE;
}

int CWinThread::Run()
{
    MSG message;
    BOOL got;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error. Both end the loop, but only WM_QUIT
    // sets m_exitCode from its message.
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0 && got != -1) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (got == 0)
        m_exitCode = static_cast<int>(message.wParam);
    return ExitInstance();
}

int CWinThread::ExitInstance()
{
    return m_exitCode;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

UINT CWinThread::RunThread()
{
    // A controlling function bypasses InitInstance, Run and ExitInstance; its result is the exit
    // code.
    if (m_pfnThreadProc)
        return m_pfnThreadProc(m_pThreadParams);
    if (!InitInstance())
        return static_cast<UINT>(ExitInstance());
    return static_cast<UINT>(Run());
}

unsigned __stdcall CWinThread::ThreadEntry(void* self)
{
    CWinThread* thread = static_cast<CWinThread*>(self);
    // Kept in a local because Delete may destroy the object before the return.
    const UINT exitCode = thread->RunThread();
    thread->Delete();
    return exitCode;
}
