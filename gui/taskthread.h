// The threads' side of a running TASK: the worker part and the record that
// the running copy owns. Only task.cpp and tests look inside.
#ifndef GUI_TASKTHREAD_H
#define GUI_TASKTHREAD_H

#include "foundation/handleobject.h"
#include "gui/processhourglass.h"
#include "gui/task.h"

#include <memory>

// A worker thread that signals "started" first and then does its work; it
// can be asked to stop through a manual-reset event.
class BASETASKTHREAD {
public:
    BASETASKTHREAD();
    virtual ~BASETASKTHREAD() = default;
    BASETASKTHREAD(const BASETASKTHREAD&) = delete;
    BASETASKTHREAD& operator=(const BASETASKTHREAD&) = delete;

    // Starts the thread and waits until it has started (or already ended).
    // False when the thread could not be made; nothing runs then.
    bool Start();
    void RequestStop() { SetEvent(m_stopRequest.Get()); }
    // Our own handle of the thread, valid after a successful Start.
    HANDLE GetThread() const { return m_thread.Get(); }

protected:
    // The thread's work; its result is the thread's exit code.
    virtual int Work() = 0;

    HANDLEOBJECT m_stopRequest;
    HANDLEOBJECT m_started;

private:
    static UINT Main(LPVOID self);

    HANDLEOBJECT m_thread;
};

// A worker for a task: without other work it waits to be stopped.
class TASKTHREAD : public BASETASKTHREAD {
public:
    void SetTask(TASK* task) { m_task = task; }

protected:
    int Work() override;

    TASK* m_task = nullptr;
};

// The worker that runs the task's job, or waits to be stopped when it has none.
class WORKERTASKTHREAD : public TASKTHREAD {
public:
    WORKERTASKTHREAD(TASKJOB job, LEARRAY* items, void* data) : m_job(job), m_items(items), m_data(data) {}

protected:
    int Work() override;

private:
    TASKJOB m_job;
    LEARRAY* m_items;
    void* m_data;
};

// Everything the threads of one task share; owned by the running copy,
// freed only after the monitor has ended.
struct TASKTHREADREC {
    TASKTHREADREC(TASKJOB job, LEARRAY* items, void* data, bool waitCursor);

    // Our own handle of the monitor thread; none when no monitor runs.
    HANDLEOBJECT monitor;
    // Manual reset: asks the job (through Continue) and the monitor to stop.
    HANDLEOBJECT stopEvent;
    std::unique_ptr<HOURGLASSREF> waitCursor;
    TASK* task = nullptr;
    WORKERTASKTHREAD worker;
    bool waitCursorOption;
    // Set (to 1) when the monitor or the worker could not be made.
    volatile LONG startFailed = 0;
};

#endif
