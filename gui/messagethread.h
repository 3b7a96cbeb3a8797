// Thread objects whose whole work is one function call: the thread starts,
// runs the work and ends; the object deletes itself then and closes its
// thread handle. Whoever waits on such a thread takes a handle of their own
// before resuming it (CWinThread::DuplicateThreadHandle).
#ifndef GUI_MESSAGETHREAD_H
#define GUI_MESSAGETHREAD_H

#include "mfc/afxthread.h"

class BASEMESSAGETHREAD : public CWinThread {
public:
    BOOL InitInstance() override { return TRUE; }
    // The work's result is the thread's exit code.
    int Run() override { return static_cast<int>(Work()); }

protected:
    virtual UINT Work() = 0;
};

typedef UINT (*MESSAGETHREADFN)(LPVOID data);

// Runs function(data) on its thread.
class TASKMESSAGETHREAD : public BASEMESSAGETHREAD {
public:
    TASKMESSAGETHREAD(MESSAGETHREADFN function, LPVOID data) : m_function(function), m_data(data) {}

protected:
    UINT Work() override { return m_function(m_data); }

private:
    MESSAGETHREADFN m_function;
    LPVOID m_data;
};

// Makes a TASKMESSAGETHREAD for function(data), suspended at normal
// priority with the default stack, takes a handle of the caller's own to
// the thread, then resumes it. Returns that handle, which the caller closes,
// or null when the thread could not be made (then nothing runs).
HANDLE StartMessageThread(MESSAGETHREADFN function, LPVOID data);

// Asked before each StartMessageThread makes its thread; false makes that
// start fail as if the system had no thread to give. Tests install one to
// show what a failed start does; null (the default) lets every start go on.
typedef bool (*THREADSTARTGATE)();
// Returns the previous gate.
THREADSTARTGATE SetThreadStartGate(THREADSTARTGATE gate);

#endif
