#include "gui/messagethread.h"

namespace {

THREADSTARTGATE g_startGate = nullptr;

}  // namespace

THREADSTARTGATE SetThreadStartGate(THREADSTARTGATE gate)
{
    const THREADSTARTGATE previous = g_startGate;
    g_startGate = gate;
    return previous;
}

HANDLE StartMessageThread(MESSAGETHREADFN function, LPVOID data)
{
    if (g_startGate && !g_startGate())
        return nullptr;
    TASKMESSAGETHREAD* thread = new TASKMESSAGETHREAD(function, data);
    if (!thread->CreateThread(CREATE_SUSPENDED, 0)) {
        delete thread;
        return nullptr;
    }
    // Taken while the thread is suspended: once resumed, the object and its
    // handle may be gone at any moment.
    const HANDLE handle = thread->DuplicateThreadHandle();
    if (!handle) {
        // Without a handle nobody could wait for it: it never runs.
        TerminateThread(thread->m_hThread, 1);
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(THREAD_PRIORITY_NORMAL);
    thread->ResumeThread();
    return handle;
}
