// TASK: a job run on a worker thread, watched by a monitor thread, while the
// owner window's thread goes on. The task is also the job's yielder: the job
// polls Continue and posts status texts with SetText.
//
// Traffic to the owner window, two registered messages posted from the task's
// threads (see TaskEndedMessage and TaskTextMessage):
//   "Me Die Now"  wParam 0, lParam 0: the job has ended (or never started);
//                 the owner deletes the running copy then, and only then.
//   "Set Text"    wParam the line, lParam a text of TASK::AllocText that the
//                 receiver frees with TASK::FreeText.
#ifndef GUI_TASK_H
#define GUI_TASK_H

#include "foundation/yielder.h"
#include "gui/printjob.h"

#include <windows.h>

#include <memory>

class LEARRAY;
class TASK;
struct TASKTHREADREC;

// The job, run on the worker thread; its result is the worker's exit code.
typedef int (*TASKJOB)(LEARRAY* items, TASK* task, void* data);

// The registered message "Imagewright: Task says \"Me Die Now\"".
UINT TaskEndedMessage();
// The registered message "Imagewright: Task says \"Set Text\"".
UINT TaskTextMessage();

// A task is the owner of a print job it runs: the job polls it between lines
// and posts its page status through it.
class TASK : public BASEYIELDER, public PRINTJOBOWNER {
public:
    // Nothing runs yet. items and data are the job's, borrowed; they must
    // outlive the job. job null: the worker only waits to be stopped (the
    // caller runs the job itself, see Start). With waitCursor the task holds
    // the process's wait cursor while it runs. With ownsClone this object
    // deletes its running copy when it is destroyed, unless someone deleted
    // the copy first.
    TASK(LEARRAY* items, TASKJOB job, void* data, bool waitCursor, bool ownsClone);
    // Stops and waits as Stop does, then deletes the running copy it owns.
    ~TASK() override;

    // Makes the running copy, which takes over the threads' record, and
    // starts the threads; messages go to owner (none when null). Returns the
    // running copy: the owner deletes it after "Me Die Now" unless this object
    // owns it. When the threads cannot be made the job never runs, the copy
    // says so (StartFailed) and "Me Die Now" is posted at once all the same.
    TASK* Start(HWND owner);

    // False once stop was signalled; true for a task without record.
    bool Continue() override;
    HWND GetOwnerWindow() const override { return m_owner; }
    // Signals stop; the job sees it at its next Continue.
    void Cancel() override;
    // Posts text for line to the owner window, when there is one. Safe from
    // the worker thread.
    void SetText(int line, LPCSTR text) override;
    // Posts "Me Die Now" to the owner window, when there is one.
    void PostEnded();
    // Signals stop, waits without limit for the monitor (and so for the job)
    // to end, then frees the record and the wait cursor it held. A job that
    // never polls Continue blocks the caller until it ends.
    void Stop();

    // True when the monitor or the worker thread could not be made. Read it
    // after "Me Die Now".
    bool StartFailed() const;
    HWND GetOwner() const { return m_owner; }

    // A status text copy for "Set Text", and its release by the receiver.
    static LPSTR AllocText(LPCSTR text);
    static void FreeText(LPARAM text);

protected:
    // The running copy of source: same owner and flag; it takes the record
    // (source keeps none).
    explicit TASK(TASK* source);
    // A new running copy of this task (of its most derived class).
    virtual TASK* Clone();

private:
    void StartThreads();

    HWND m_owner = nullptr;
    bool m_ownsClone;
    std::unique_ptr<TASKTHREADREC> m_record;
    // The copy this task owns, and in that copy the task that owns it: each
    // side forgets the other when it goes first, so the copy is freed once.
    TASK* m_runningCopy = nullptr;
    TASK* m_cloneOwner = nullptr;
};

#endif
