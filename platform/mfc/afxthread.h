// CWinThread: one thread of the program as an object. The thread runs either
// a controlling function or the object's own InitInstance and Run; with
// m_bAutoDelete set (the default) the object deletes itself when its thread
// ends. The object owns the thread handle and closes it in its destructor, so
// anyone who waits on the thread of an auto-deleting object must take a
// handle of their own first (DuplicateThreadHandle) while the thread cannot
// yet have ended, i.e. before it is resumed.
#ifndef MFC_AFXTHREAD_H
#define MFC_AFXTHREAD_H

#include <windows.h>

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID param);

class CWinThread {
public:
    // A thread that runs InitInstance and Run.
    CWinThread();
    // A thread that runs proc(param) and nothing else.
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    // Closes the thread handle; the thread itself goes on if it still runs.
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread; with CREATE_SUSPENDED in flags it waits for
    // ResumeThread. stackSize 0 is the program's default. False when the
    // thread cannot be made: no thread runs, nothing is deleted, and the
    // caller still owns the object.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    // The suspend count before the call, or 0xFFFFFFFF on failure.
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;
    // A new handle to the thread that the caller closes; null on failure.
    HANDLE DuplicateThreadHandle() const;
    operator HANDLE() const { return m_hThread; }

    // Overridables, called on the new thread. False from InitInstance skips
    // Run; the thread's exit code is then ExitInstance's result.
    virtual BOOL InitInstance();
    // The thread's work: by default a message loop until WM_QUIT; returns
    // the exit code (ExitInstance's result).
    virtual int Run();
    virtual int ExitInstance();
    // Called last on the thread: deletes the object when m_bAutoDelete.
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

protected:
    int m_exitCode = 0;

private:
    static unsigned __stdcall ThreadEntry(void* self);
    UINT RunThread();

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

#endif
