#include "gui/taskdlg.h"

#include "gui/messagethread.h"
#include "gui/processhourglass.h"
#include "gui/task.h"
#include "gui/taskresids.h"
#include "scriptthread.h"
#include "tests/support/screenshot.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

namespace {

struct JOBSTATE {
    volatile LONG ran = 0;
    volatile LONG polls = 0;
    volatile LONG stopped = 0;
    // Set by the test to let a waiting job end.
    HANDLE finish = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~JOBSTATE() { CloseHandle(finish); }
};

// Posts its page text, then polls until stopped.
int PrintingJob(LEARRAY*, TASK* task, void* data)
{
    JOBSTATE& state = *static_cast<JOBSTATE*>(data);
    InterlockedExchange(&state.ran, 1);
    task->SetText(0, "Page 1");
    while (task->Continue()) {
        InterlockedIncrement(&state.polls);
        Sleep(10);
    }
    InterlockedExchange(&state.stopped, 1);
    return 0;
}

// Ends when the test sets finish, or when stopped.
int WaitingJob(LEARRAY*, TASK* task, void* data)
{
    JOBSTATE& state = *static_cast<JOBSTATE*>(data);
    InterlockedExchange(&state.ran, 1);
    task->SetText(2, "a text no one shows");
    while (task->Continue() && WaitForSingleObject(state.finish, 10) == WAIT_TIMEOUT)
        InterlockedIncrement(&state.polls);
    return 0;
}

int QuickJob(LEARRAY*, TASK* task, void* data)
{
    InterlockedExchange(&static_cast<JOBSTATE*>(data)->ran, 1);
    task->SetText(0, "done");
    return 0;
}

// The acceptance test of the progress dialog: the job runs with the wait
// cursor's mouse hook on the dialog's thread, and a real click on Cancel
// still reaches the button and stops the job.
TEST(TaskDialogTest, ClickOnCancelOfARealProgressDialogStopsTheJob)
{
    JOBSTATE state;
    TASK task(nullptr, &PrintingJob, &state, true, false);
    PRINTTASKDLG dialog(&task, true, "C:\\Reports\\Inventory.txt", nullptr, "Printing the Inventory", -1);
    bool hookedAtClick = false;
    bool closedByClick = false;
    std::string shownText;
    INT_PTR result = 0;
    {
        SCRIPTTHREAD script([&] {
            const HWND window = WaitForWindow("Printing the Inventory");
            if (!window)
                return;
            WaitUntil([&] { return state.polls > 5 && ControlText(window, IDC_TASKDOCUMENT) == "Page 1"; });
            shownText = ControlText(window, IDC_TASKDOCUMENT);
            Sleep(300);  // a few frames of the animation
            SaveWindowPng(window, "output\\print_task_dialog.png");
            hookedAtClick = PROCESSHOURGLASS::Get().IsHooked();
            // Topmost: the real click must reach it while other test programs
            // show their windows on the same display. Another program may
            // still take the pointer or the top between press and release,
            // so a click that closed nothing is made again, a few times.
            for (int attempt = 0; attempt < 3 && !closedByClick; ++attempt) {
                SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                SetForegroundWindow(window);
                ClickAtCentre(GetDlgItem(window, IDCANCEL));
                closedByClick = WaitUntil([&] { return state.stopped && !IsWindowVisible(window); }, 4000);
            }
            if (!closedByClick)
                PostMessageA(window, WM_COMMAND, IDCANCEL, 0);  // so that the test ends
        });
        result = dialog.DoModal();
    }
    // Read only once the script has ended: it may still be noting what it saw
    // when the dialog's loop returns.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shownText, "Page 1");
    EXPECT_TRUE(hookedAtClick);
    EXPECT_TRUE(closedByClick);
    EXPECT_EQ(state.stopped, 1);
    EXPECT_FALSE(PROCESSHOURGLASS::Get().IsHooked());
}

TEST(TaskDialogTest, PrintDialogClosesWithOkWhenTheJobEnds)
{
    JOBSTATE state;
    TASK task(nullptr, &QuickJob, &state, false, false);
    PRINTTASKDLG dialog(&task, true, "Document", nullptr, "Printing Quickly", -1);
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(state.ran, 1);
    EXPECT_GE(GetTickCount() - start, 100u);
}

// A plain progress dialog stays open after its job until OK.
TEST(TaskDialogTest, PlainDialogWaitsForOkAfterTheJob)
{
    JOBSTATE state;
    TASK task(nullptr, &QuickJob, &state, false, false);
    TASKDLG dialog(&task, nullptr, IDD_PRINTTASKDLG, "Plain Task", -1);
    bool openAfterJob = false;
    SCRIPTTHREAD script([&] {
        const HWND window = WaitForWindow("Plain Task");
        WaitUntil([&] { return state.ran == 1; });
        Sleep(400);
        openAfterJob = IsWindow(window) && IsWindowVisible(window);
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterJob);
}

TEST(TaskDialogTest, CancelDuringTheJobClosesWithCancel)
{
    JOBSTATE state;
    TASK task(nullptr, &WaitingJob, &state, false, false);
    AVITASKDLG dialog(&task, IDR_TASKANIM, nullptr, IDD_PRINTTASKDLG, "Cancelled Task", -1);
    SCRIPTTHREAD script([&] {
        const HWND window = WaitForWindow("Cancelled Task");
        WaitUntil([&] { return state.polls > 3; });
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(TaskDialogTest, WithoutTaskTheDialogClosesAtOnce)
{
    TASKDLG dialog(nullptr, nullptr, IDD_PRINTTASKDLG, "No Task", -1);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// A start that fails: the dialog closes by itself and tells the caller.
int g_starts = 0;
int g_refused = 0;

bool RefusingGate()
{
    return ++g_starts != g_refused;
}

class TaskDialogStartFailureTest : public testing::TestWithParam<int> {
};

TEST_P(TaskDialogStartFailureTest, DialogClosesWithAbort)
{
    g_starts = 0;
    g_refused = GetParam();
    const SEAMSWAP<THREADSTARTGATE, THREADSTARTGATE, &SetThreadStartGate> refusing(&RefusingGate);
    JOBSTATE state;
    TASK task(nullptr, &QuickJob, &state, true, false);
    TASKDLG dialog(&task, nullptr, IDD_PRINTTASKDLG, "Failing Task", -1);
    EXPECT_EQ(dialog.DoModal(), IDABORT);
    EXPECT_EQ(state.ran, 0);
    EXPECT_FALSE(PROCESSHOURGLASS::Get().IsHooked());
}

INSTANTIATE_TEST_SUITE_P(Threads, TaskDialogStartFailureTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Monitor" : "Worker");
                         });

// What the script saw of an open dialog.
struct LAYOUT {
    RECT animation = {};
    RECT document = {};
    int height = 0;
    bool closeGrey = false;
    bool cancelIgnored = false;
};

// Opens an OPTCANCELTASKDLG on a waiting job, measures it, lets the job end.
LAYOUT MeasureDialog(UINT aviId, bool canCancel, LPCSTR title, INT_PTR& result)
{
    JOBSTATE state;
    TASK task(nullptr, &WaitingJob, &state, false, false);
    OPTCANCELTASKDLG dialog(&task, aviId, canCancel, nullptr, IDD_PRINTTASKDLG, title, -1);
    LAYOUT layout;
    SCRIPTTHREAD script([&] {
        const HWND window = WaitForWindow(title);
        WaitUntil([&] { return state.polls > 3; });
        layout.animation = ControlRect(window, IDC_TASKANIM);
        layout.document = ControlRect(window, IDC_TASKDOCUMENT);
        RECT rect;
        GetWindowRect(window, &rect);
        layout.height = rect.bottom - rect.top;
        layout.closeGrey = (GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
        if (!canCancel) {
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
            const LONG before = state.polls;
            Sleep(300);
            layout.cancelIgnored = IsWindow(window) && state.polls > before;
        }
        SetEvent(state.finish);
    });
    result = dialog.DoModal();
    return layout;
}

TEST(TaskDialogTest, DialogWithoutItsClipShowsNoEmptySpaceAtTheTop)
{
    INT_PTR result = 0;
    const LAYOUT playing = MeasureDialog(IDR_TASKANIM, true, "Clip Plays", result);
    EXPECT_EQ(result, IDOK);
    const LAYOUT missing = MeasureDialog(IDR_TASKANIM + 50, true, "Clip Missing", result);
    EXPECT_EQ(result, IDOK);
    ASSERT_GT(playing.animation.bottom, 0);
    EXPECT_EQ(missing.document.top, playing.document.top - playing.animation.bottom);
    EXPECT_EQ(missing.height, playing.height - playing.animation.bottom);
    EXPECT_LE(missing.animation.bottom, 0);
}

TEST(TaskDialogTest, DialogThatMayNotBeCancelledHasNoCancelRowAndIgnoresCancel)
{
    INT_PTR result = 0;
    const LAYOUT cancellable = MeasureDialog(IDR_TASKANIM, true, "May Cancel", result);
    EXPECT_FALSE(cancellable.closeGrey);
    const LAYOUT fixed = MeasureDialog(IDR_TASKANIM, false, "May Not Cancel", result);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(fixed.closeGrey);
    EXPECT_TRUE(fixed.cancelIgnored);
    EXPECT_LT(fixed.height, cancellable.height);
    EXPECT_GT(fixed.height, cancellable.height - 60);
}

}  // namespace
