/*
 * Checks the life of a CWinThread: suspended start, InitInstance, then Run or ExitInstance, the
 * exit code, and who deletes the object. RunToEnd creates the thread suspended, duplicates its
 * handle, resumes it and waits, so that the results can be read without touching an object that
 * may be gone. LOGGINGTHREAD writes its calls to a THREADLOG that outlives it.
 */
#include "mfc/afxthread.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a thread object saw, kept outside it because the object may delete
// itself. Filled on the thread; read only after the thread has ended.
struct THREADLOG {
    std::string calls;
    bool destroyed = false;
    // Manual reset, so it stays signalled once InitInstance has run.
    HANDLE ran = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~THREADLOG() { CloseHandle(ran); }
};

class LOGGINGTHREAD : public CWinThread {
public:
    LOGGINGTHREAD(THREADLOG& log, BOOL init) : m_log(log), m_init(init) {}
    ~LOGGINGTHREAD() override { m_log.destroyed = true; }

    BOOL InitInstance() override
    {
        m_log.calls += "init ";
        SetEvent(m_log.ran);
        return m_init;
    }
    int Run() override
    {
        m_log.calls += "run ";
        return 21;
    }
    int ExitInstance() override
    {
        m_log.calls += "exit ";
        return 34;
    }

private:
    THREADLOG& m_log;
    BOOL m_init;
};

// Starts thread suspended, takes a handle of our own, resumes it and waits
// for its end; returns the exit code.
DWORD RunToEnd(CWinThread& thread)
{
    EXPECT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
    // Must be taken before the resume: with auto-delete the object may be destroyed at any time
    // after it, and thread must then not be used again.
    const HANDLE handle = thread.DuplicateThreadHandle();
    EXPECT_NE(handle, nullptr);
    thread.ResumeThread();
    EXPECT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeThread(handle, &exitCode);
    CloseHandle(handle);
    return exitCode;
}

TEST(CWinThreadTest, SuspendedThreadRunsOnlyWhenResumed)
{
    THREADLOG log;
    LOGGINGTHREAD* thread = new LOGGINGTHREAD(log, TRUE);
    ASSERT_TRUE(thread->CreateThread(CREATE_SUSPENDED));
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_EQ(WaitForSingleObject(log.ran, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(RunToEnd(*thread), 21u);
}

TEST(CWinThreadTest, InitInstanceThenRunAndTheObjectDeletesItself)
{
    THREADLOG log;
    EXPECT_EQ(RunToEnd(*new LOGGINGTHREAD(log, TRUE)), 21u);
    EXPECT_EQ(log.calls, "init run ");
    EXPECT_TRUE(log.destroyed);
}

TEST(CWinThreadTest, FailedInitInstanceSkipsRunAndEndsWithExitInstance)
{
    THREADLOG log;
    // 34 comes from ExitInstance; 21 would mean that Run had been called.
    EXPECT_EQ(RunToEnd(*new LOGGINGTHREAD(log, FALSE)), 34u);
    EXPECT_EQ(log.calls, "init exit ");
    EXPECT_TRUE(log.destroyed);
}

TEST(CWinThreadTest, WithoutAutoDeleteTheOwnerDeletesAndTheHandleIsClosed)
{
    THREADLOG log;
    LOGGINGTHREAD* thread = new LOGGINGTHREAD(log, TRUE);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(RunToEnd(*thread), 21u);
    EXPECT_FALSE(log.destroyed);
    // Copied out because m_hThread can't be read after the delete; GetHandleInformation fails once
    // the handle is closed.
    const HANDLE handle = thread->m_hThread;
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(handle, &flags));
    delete thread;
    EXPECT_TRUE(log.destroyed);
    EXPECT_FALSE(GetHandleInformation(handle, &flags));
}

UINT __cdecl AddOne(LPVOID param)
{
    return *static_cast<UINT*>(param) + 1;
}

TEST(CWinThreadTest, ControllingFunctionIsTheWholeWork)
{
    UINT value = 41;
    EXPECT_EQ(RunToEnd(*new CWinThread(&AddOne, &value)), 42u);
}

// The default Run is a message loop that ends with WM_QUIT's code.
TEST(CWinThreadTest, DefaultRunPumpsMessagesUntilQuit)
{
    class LOOPTHREAD : public CWinThread {
    public:
        BOOL InitInstance() override
        {
            // InitInstance runs on the new thread, so WM_QUIT lands in that thread's queue before
            // its loop starts, and 9 comes back as the exit code.
            PostQuitMessage(9);
            return TRUE;
        }
    };
    EXPECT_EQ(RunToEnd(*new LOOPTHREAD), 9u);
}

}  // namespace
