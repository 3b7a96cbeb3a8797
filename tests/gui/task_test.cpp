/*
 * Runs jobs on real threads through TASK and checks what the owner window hears of them. Start
 * leaves the task as a template and hands back a running copy, which the test deletes unless the
 * task was built to own it. Texts and the end reach TASKOWNER as window messages, so the test
 * thread has to pump before it can see them. Jobs report through a JOBSTATE that must outlive
 * them. Later tests refuse thread starts through a gate and follow the wait cursor's use count and
 * hook.
 */
#include "gui/task.h"

#include "gui/messagethread.h"
#include "gui/processhourglass.h"
#include "taskowner.h"
#include "tests/support/seamswap.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const DWORD WAIT_LIMIT = 5000;

// What a job saw, shared with the test thread.
struct JOBSTATE {
    // The job's thread writes these two with interlocked calls while the test thread may be
    // reading them.
    volatile LONG ran = 0;
    volatile LONG polls = 0;
    DWORD thread = 0;
    void* data = nullptr;
    int result = 0;
};

int QuickJob(LEARRAY*, TASK* task, void* data)
{
    JOBSTATE& state = *static_cast<JOBSTATE*>(data);
    state.thread = GetCurrentThreadId();
    task->SetText(0, "first line");
    task->SetText(3, "fourth line");
    // Set last, so a reader that sees 1 knows the thread id is stored and both texts were handed
    // over.
    InterlockedExchange(&state.ran, 1);
    return state.result;
}

// Polls until told to stop, as every long job does.
int PollingJob(LEARRAY*, TASK* task, void* data)
{
    JOBSTATE& state = *static_cast<JOBSTATE*>(data);
    InterlockedExchange(&state.ran, 1);
    // A cancel makes Continue return false, which is the only way out; a test that starts this job
    // has to cancel it.
    while (task->Continue()) {
        InterlockedIncrement(&state.polls);
        Sleep(5);
    }
    return 0;
}

TEST(TaskTest, JobRunsOnAnotherThreadAndItsTextsAndEndReachTheOwner)
{
    TASKOWNER owner;
    JOBSTATE state;
    TASK task(nullptr, &QuickJob, &state, false, false);
    // Declared after the owner and the state, so it is destroyed before them.
    std::unique_ptr<TASK> running(task.Start(owner.Get()));
    ASSERT_NE(running.get(), &task);
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended > 0; }, WAIT_LIMIT));
    EXPECT_EQ(state.ran, 1);
    EXPECT_NE(state.thread, GetCurrentThreadId());
    EXPECT_FALSE(running->StartFailed());
    ASSERT_EQ(owner.m_texts.size(), 2u);
    EXPECT_EQ(owner.m_texts[0], std::make_pair(0, std::string("first line")));
    EXPECT_EQ(owner.m_texts[1], std::make_pair(3, std::string("fourth line")));
}

TEST(TaskTest, CancelStopsAPollingJobAndExactlyOneEndArrives)
{
    TASKOWNER owner;
    JOBSTATE state;
    TASK task(nullptr, &PollingJob, &state, false, false);
    std::unique_ptr<TASK> running(task.Start(owner.Get()));
    ASSERT_TRUE(PumpUntil([&] { return state.polls > 3; }, WAIT_LIMIT));
    EXPECT_TRUE(running->Continue());
    running->Cancel();
    EXPECT_FALSE(running->Continue());
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended > 0; }, WAIT_LIMIT));
    // Pumps on after the first end, so that a second one would be counted.
    PumpFor(300);
    EXPECT_EQ(owner.m_ended, 1);
}

// A job that never polls is not interrupted: the end comes when it returns.
TEST(TaskTest, StopWaitsForTheJobToEnd)
{
    JOBSTATE state;
    auto sleepy = [](LEARRAY*, TASK*, void* data) -> int {
        Sleep(200);
        InterlockedExchange(&static_cast<JOBSTATE*>(data)->ran, 1);
        return 0;
    };
    // The lambda captures nothing and so converts to the plain function pointer a task expects;
    // its state comes in through the data pointer.
    TASK task(nullptr, sleepy, &state, false, false);
    TASK* running = task.Start(nullptr);
    // Stop returns only after the job has: the 200 ms sleep comes before the flag, so an early
    // return would still read 0.
    running->Stop();
    EXPECT_EQ(state.ran, 1);
    EXPECT_TRUE(running->Continue());  // the record is gone
    delete running;
}

// Without a job the worker waits for the stop; the monitor then reports the end.
TEST(TaskTest, WorkerWithoutJobEndsWhenCancelled)
{
    TASKOWNER owner;
    TASK task(nullptr, nullptr, nullptr, false, false);
    std::unique_ptr<TASK> running(task.Start(owner.Get()));
    PumpFor(100);
    EXPECT_EQ(owner.m_ended, 0);
    running->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended > 0; }, WAIT_LIMIT));
    PumpFor(100);
    EXPECT_EQ(owner.m_ended, 1);
}

// Counts live tasks of its class, so a double or missing delete shows.
class COUNTEDTASK : public TASK {
public:
    // The copy made by Start goes through the other constructor, which must count too, since both
    // kinds pass through the one destructor.
    COUNTEDTASK(TASKJOB job, void* data, bool ownsClone) : TASK(nullptr, job, data, false, ownsClone) { ++s_live; }
    ~COUNTEDTASK() override { --s_live; }

    static int s_live;

protected:
    explicit COUNTEDTASK(COUNTEDTASK* source) : TASK(source) { ++s_live; }
    TASK* Clone() override { return new COUNTEDTASK(this); }
};

int COUNTEDTASK::s_live = 0;

// The job run on the calling thread: the task owns its running copy, whose
// placeholder worker stops when the task goes.
TEST(TaskTest, JobOnTheCallingThreadUsesTheRunningCopyAsYielder)
{
    COUNTEDTASK::s_live = 0;
    {
        COUNTEDTASK task(nullptr, nullptr, true);
        TASK* running = task.Start(nullptr);
        // The two are the task itself and its running copy.
        EXPECT_EQ(COUNTEDTASK::s_live, 2);
        EXPECT_TRUE(running->Continue());
        running->Cancel();
        EXPECT_FALSE(running->Continue());
    }
    // The test never deletes the copy, so reaching 0 shows that the task did.
    EXPECT_EQ(COUNTEDTASK::s_live, 0);
}

// An owner that deletes the running copy after "Me Die Now" (as the dialogs
// do) and a creator that owns it: the copy is freed once.
TEST(TaskTest, OwnedCopyDeletedByTheOwnerWindowIsFreedOnce)
{
    COUNTEDTASK::s_live = 0;
    TASKOWNER owner;
    JOBSTATE state;
    {
        COUNTEDTASK task(&QuickJob, &state, true);
        TASK* running = task.Start(owner.Get());
        // Deletes the copy from inside the owner's window procedure, while the end message is
        // still being handled.
        owner.m_onEnded = [&] { delete running; };
        ASSERT_TRUE(PumpUntil([&] { return owner.m_ended > 0; }, WAIT_LIMIT));
        EXPECT_EQ(COUNTEDTASK::s_live, 1);
    }
    // A second delete of the copy by its creator would take the count from 1 to -1 instead of 0.
    EXPECT_EQ(COUNTEDTASK::s_live, 0);
}

TEST(TaskTest, TextsWithoutOwnerAreNotPosted)
{
    JOBSTATE state;
    TASK task(nullptr, &QuickJob, &state, false, true);
    TASK* running = task.Start(nullptr);
    running->Stop();
    EXPECT_EQ(state.ran, 1);
    MSG message;
    // A null window covers every window of this thread as well as messages posted to the thread
    // itself; the equal bounds limit the search to the text message.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, TaskTextMessage(), TaskTextMessage(), PM_REMOVE));
}

// Refuses the start number `refused` (1 the monitor, 2 the worker).
int g_startsSeen = 0;
int g_refusedStart = 0;

// Refuses one start and lets the others pass. With 2 refused, the first call compares 1 with 2 and
// allows it, the second compares 2 with 2 and refuses.
bool CountingGate()
{
    return ++g_startsSeen != g_refusedStart;
}

class TaskStartFailureTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        g_startsSeen = 0;
        g_refusedStart = GetParam();
    }

private:
    const SEAMSWAP<THREADSTARTGATE, THREADSTARTGATE, &SetThreadStartGate> m_gate{&CountingGate};
};

TEST_P(TaskStartFailureTest, OwnerIsToldOnceAndTheJobNeverRuns)
{
    TASKOWNER owner;
    JOBSTATE state;
    // The wait cursor is on, so a failed start must also give back its share of the hourglass.
    TASK task(nullptr, &QuickJob, &state, true, false);
    std::unique_ptr<TASK> running(task.Start(owner.Get()));
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended > 0; }, WAIT_LIMIT));
    EXPECT_TRUE(running->StartFailed());
    PumpFor(100);
    EXPECT_EQ(owner.m_ended, 1);
    EXPECT_EQ(state.ran, 0);
    // The copy goes first, because the checks below expect no use of the hourglass once it is
    // deleted.
    running.reset();
    EXPECT_EQ(PROCESSHOURGLASS::Get().GetCount(), 0);
    EXPECT_FALSE(PROCESSHOURGLASS::Get().IsHooked());
}

INSTANTIATE_TEST_SUITE_P(Threads, TaskStartFailureTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Monitor" : "Worker");
                         });

// The count goes 2, 1, 0 and the hook must stay until the last step: ending the first task may not
// take the cursor from the second.
TEST(TaskTest, TwoTasksWithTheWaitCursorShareOneHook)
{
    TASKOWNER owner;
    JOBSTATE first;
    JOBSTATE second;
    TASK firstTask(nullptr, &PollingJob, &first, true, false);
    TASK secondTask(nullptr, &PollingJob, &second, true, false);
    std::unique_ptr<TASK> firstRunning(firstTask.Start(owner.Get()));
    ASSERT_TRUE(PROCESSHOURGLASS::Get().IsHooked());
    std::unique_ptr<TASK> secondRunning(secondTask.Start(owner.Get()));
    EXPECT_EQ(PROCESSHOURGLASS::Get().GetCount(), 2);

    firstRunning->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended == 1; }, WAIT_LIMIT));
    // The count is read only after this delete, not straight after the end message.
    firstRunning.reset();
    EXPECT_EQ(PROCESSHOURGLASS::Get().GetCount(), 1);
    EXPECT_TRUE(PROCESSHOURGLASS::Get().IsHooked());

    secondRunning->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return owner.m_ended == 2; }, WAIT_LIMIT));
    secondRunning.reset();
    EXPECT_EQ(PROCESSHOURGLASS::Get().GetCount(), 0);
    EXPECT_FALSE(PROCESSHOURGLASS::Get().IsHooked());
}

}  // namespace
