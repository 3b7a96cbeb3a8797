/*
 * Runs a job on a worker thread while a monitor thread waits for it and tells the owner window
 * when it is over. Start moves the thread record into a running copy, and the original keeps none.
 * To stop, the task sets stopEvent, which the job sees through Continue and the monitor passes on
 * to the worker. The record is freed only after the monitor has ended, because the threads use it
 * until then.
 */
#include "gui/task.h"

#include "gui/messagethread.h"
#include "gui/taskthread.h"

#include <cstring>
#include <new>

namespace {

HANDLE NewManualResetEvent()
{
    // Manual reset keeps a stop signalled for good: Continue and the monitor both wait on
    // stopEvent, and an automatic event would be used up by whichever came first.
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

// The monitor: starts the worker, waits for it to end or for the stop event,
// then tells the owner. After PostEnded it touches nothing of the task,
// which the owner may delete from then on.
UINT MonitorMain(LPVOID data)
{
    TASKTHREADREC& record = *static_cast<TASKTHREADREC*>(data);
    if (!record.worker.Start()) {
        // Set before the message is posted, since the owner reads it through StartFailed on
        // receipt.
        InterlockedExchange(&record.startFailed, 1);
        record.task->PostEnded();
        return 1;
    }
    const HANDLE waits[2] = {record.worker.GetThread(), record.stopEvent.Get()};
    // If both handles are signalled the lower index wins, so a worker that has already ended is
    // not asked to stop.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        // A worker without a job waits on its own stop request, not on stopEvent, so the stop has
        // to be handed on.
        record.worker.RequestStop();
        WaitForSingleObject(record.worker.GetThread(), INFINITE);
    }
    record.task->PostEnded();
    return 0;
}

}  // namespace

UINT TaskEndedMessage()
{
    static const UINT message = RegisterWindowMessageA("Imagewright: Task says \"Me Die Now\"");
    return message;
}

UINT TaskTextMessage()
{
    static const UINT message = RegisterWindowMessageA("Imagewright: Task says \"Set Text\"");
    return message;
}

// BASETASKTHREAD

BASETASKTHREAD::BASETASKTHREAD() : m_stopRequest(NewManualResetEvent()), m_started(NewManualResetEvent())
{
}

bool BASETASKTHREAD::Start()
{
    m_thread.Reset(StartMessageThread(&BASETASKTHREAD::Main, this));
    if (!m_thread.IsValid())
        return false;
    // Waiting for the thread handle too keeps this from hanging should the thread end before it
    // signals m_started.
    const HANDLE waits[2] = {m_started.Get(), m_thread.Get()};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    return true;
}

UINT BASETASKTHREAD::Main(LPVOID self)
{
    BASETASKTHREAD* thread = static_cast<BASETASKTHREAD*>(self);
    SetEvent(thread->m_started.Get());
    return static_cast<UINT>(thread->Work());
}

int TASKTHREAD::Work()
{
    WaitForSingleObject(m_stopRequest.Get(), INFINITE);
    return 0;
}

int WORKERTASKTHREAD::Work()
{
    // Without a job the worker stays alive until stopped, so "Me Die Now" is not posted while the
    // caller does the work itself.
    return m_job ? m_job(m_items, m_task, m_data) : TASKTHREAD::Work();
}

TASKTHREADREC::TASKTHREADREC(TASKJOB job, LEARRAY* items, void* data, bool waitCursor)
    : stopEvent(NewManualResetEvent()), worker(job, items, data), waitCursorOption(waitCursor)
{
}

// TASK

TASK::TASK(LEARRAY* items, TASKJOB job, void* data, bool waitCursor, bool ownsClone)
    : m_ownsClone(ownsClone), m_record(new TASKTHREADREC(job, items, data, waitCursor))
{
}

TASK::TASK(TASK* source)
    : m_owner(source->m_owner), m_ownsClone(source->m_ownsClone), m_record(std::move(source->m_record))
{
}

TASK::~TASK()
{
    Stop();
    if (m_runningCopy) {
        // Unlinked first, so that the copy's destructor does not reach back into this object while
        // it is being destroyed.
        m_runningCopy->m_cloneOwner = nullptr;
        delete m_runningCopy;
    }
    if (m_cloneOwner)
        m_cloneOwner->m_runningCopy = nullptr;
}

TASK* TASK::Clone()
{
    return new TASK(this);
}

TASK* TASK::Start(HWND owner)
{
    m_owner = owner;
    TASK* running = Clone();
    if (m_ownsClone) {
        // Both links must be in place before the threads start: from then on the end message can
        // lead to the copy's deletion, which reads m_cloneOwner.
        m_runningCopy = running;
        running->m_cloneOwner = this;
    }
    running->StartThreads();
    return running;
}

// A start that cannot run the job still posts "Me Die Now", so that an
// owner waiting for it (a progress dialog) closes.
void TASK::StartThreads()
{
    // A second Start on the same object ends here, since the first one moved the record away.
    if (!m_record) {
        PostEnded();
        return;
    }
    // Both pointers must name the running copy before the monitor exists, because it and the job
    // use them at once.
    m_record->task = this;
    m_record->worker.SetTask(this);
    if (m_record->waitCursorOption)
        m_record->waitCursor.reset(new HOURGLASSREF);
    m_record->monitor.Reset(StartMessageThread(&MonitorMain, m_record.get()));
    if (m_record->monitor.IsValid())
        return;
    InterlockedExchange(&m_record->startFailed, 1);
    PostEnded();
}

bool TASK::StartFailed() const
{
    return !m_record || m_record->startFailed != 0;
}

bool TASK::Continue()
{
    return !m_record || WaitForSingleObject(m_record->stopEvent.Get(), 0) != WAIT_OBJECT_0;
}

void TASK::Cancel()
{
    if (m_record)
        SetEvent(m_record->stopEvent.Get());
}

void TASK::Stop()
{
    if (!m_record)
        return;
    SetEvent(m_record->stopEvent.Get());
    if (m_record->monitor.IsValid())
        m_record->monitor.Wait(INFINITE);
    // Leaves nothing for a later Stop to do, such as the destructor's after an explicit call.
    m_record.reset();
}

void TASK::PostEnded()
{
    if (m_owner)
        PostMessageA(m_owner, TaskEndedMessage(), 0, 0);
}

void TASK::SetText(int line, LPCSTR text)
{
    if (!m_owner)
        return;
    const LPSTR copy = AllocText(text);
    // A posted message is read later, so it carries its own copy of the text; when posting fails
    // no receiver will free that copy.
    if (copy && !PostMessageA(m_owner, TaskTextMessage(), static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(copy)))
        FreeText(reinterpret_cast<LPARAM>(copy));
}

LPSTR TASK::AllocText(LPCSTR text)
{
    const size_t length = text ? strlen(text) : 0;
    const LPSTR copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return nullptr;
    memcpy(copy, text ? text : "", length);
    copy[length] = '\0';
    return copy;
}

void TASK::FreeText(LPARAM text)
{
    delete[] reinterpret_cast<LPSTR>(text);
}
