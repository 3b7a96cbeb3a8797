/*
 * Checks the yielders that long operations poll: a poll dispatches waiting messages and answers
 * whether to go on. The fixture provides a window that counts WM_TEST messages, an owner window
 * whose enabled state is watched, and a fake dialog factory that reports into DIALOGLOG through
 * g_dialogs. A cancel may come from a message handler, from RequestCancel or from the dialog's
 * flag, and then makes Continue return false. The proxies run once with a parent, to which they
 * forward, and once without, when they make their own target on the first poll. Message counts
 * depend on an empty queue, so the fixture drains it before and after a test.
 */
#include "foundation/waitcursor.h"
#include "foundation/yielder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> LOG;

// Shows null as "-", so the log tells a null line from an empty one.
std::string Text(LPCSTR text)
{
    return text ? text : "-";
}

// Stands for the caller's yielder under a proxy: logs every call it gets and
// answers goOn to polls.
class RECORDINGYIELDER : public BASEYIELDER {
public:
    void Cancel() override { log.push_back("cancel"); }
    bool Continue() override
    {
        log.push_back("poll");
        return goOn;
    }
    void SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                        LPCSTR line4) override
    {
        log.push_back("lines " + Text(line0) + "|" + Text(line1) + "|" + Text(line2) + "|" +
                      Text(line3) + "|" + Text(line4));
    }
    void SetStatus(int line, LPCSTR text) override
    {
        log.push_back("status " + std::to_string(line) + " " + Text(text));
    }

    LOG log;
    bool goOn = true;
};

// What the fake cancel dialogs saw; one dialog at a time.
struct DIALOGLOG {
    int created = 0;
    int windowsDestroyed = 0;
    int deleted = 0;
    HWND owner = nullptr;
    // Points at a flag the yielder owns, so it may be used only while that yielder lives.
    // PressCancel sets it.
    bool* cancelled = nullptr;
    bool systemModal = false;
    bool withCancelButton = false;
    // Taken at the moment the window is destroyed, because afterwards the order of enabling and
    // destroying can't be seen.
    bool ownerEnabledAtDestroy = false;
    std::string lines[5];
};

// The factory and the fake dialog reach the running test's log through this. It is null outside a
// test, so a yielder must have deleted its dialog before TearDown.
DIALOGLOG* g_dialogs = nullptr;

class FAKECANCELDLG : public ICANCELDLG {
public:
    ~FAKECANCELDLG() override { ++g_dialogs->deleted; }
    // The text must not be null, since a std::string can't be assigned from null, and line must be
    // 0 to 4, as nothing checks it here.
    void SetStatusText(int line, LPCSTR text) override { g_dialogs->lines[line] = text; }
    void DestroyDialogWindow() override
    {
        ++g_dialogs->windowsDestroyed;
        g_dialogs->ownerEnabledAtDestroy =
            g_dialogs->owner && IsWindowEnabled(g_dialogs->owner);
    }
};

ICANCELDLG* MakeFakeCancelDlg(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton)
{
    ++g_dialogs->created;
    g_dialogs->owner = owner;
    g_dialogs->cancelled = cancelled;
    g_dialogs->systemModal = systemModal;
    g_dialogs->withCancelButton = withCancelButton;
    // The yielder owns the dialog and deletes it, which the destructor counts.
    return new FAKECANCELDLG;
}

// The user presses Cancel: the dialog sets the flag and closes its own window.
void PressCancel()
{
    *g_dialogs->cancelled = true;
}

// Numbers from WM_APP up are the application's own, so no system message is counted by mistake.
const UINT WM_TEST = WM_APP + 1;

// A message-only window that counts the WM_TEST messages dispatched to it and
// runs onMessage for each; another one serves as owner (message-only windows
// need no display, and they can be disabled like any other).
class YielderTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_dialogs = &dialogs;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "YielderTestWindow";
        // The class stays registered after the first test, so later calls fail and the result
        // isn't checked.
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "YielderTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        ASSERT_NE(nullptr, window);
        // Set only after creation, so messages sent while the window is being made find no fixture
        // and take the default path.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        owner = CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
        ASSERT_NE(nullptr, owner);
        // Whatever window creation queued is dropped, so that a test counts only its own messages.
        DropPendingMessages();
    }

    void TearDown() override
    {
        DestroyWindow(owner);
        DestroyWindow(window);
        // Also removes a quit message or WM_TEST messages left behind, which the next test would
        // otherwise receive.
        DropPendingMessages();
        g_dialogs = nullptr;
    }

    void Post(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(PostMessageA(window, WM_TEST, 0, 0));
    }

    static void DropPendingMessages()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    HWND window = nullptr;
    HWND owner = nullptr;
    int handled = 0;
    std::function<void()> onMessage;
    DIALOGLOG dialogs;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* test = reinterpret_cast<YielderTest*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (message != WM_TEST || !test)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        // Counted before the callback runs, so onMessage sees a count that includes the current
        // message.
        ++test->handled;
        if (test->onMessage)
            test->onMessage();
        return 0;
    }

    const CANCELDLGSWAP m_fakeDialogs{MakeFakeCancelDlg};
};

// The protocol calls: status first, then the poll, whichever entry is used.
TEST_F(YielderTest, BaseYielderStatusCallsSetTheTextThenPoll)
{
    RECORDINGYIELDER yielder;
    // With false as the parent's answer, each polling call shows that it returns what the poll
    // said.
    yielder.goOn = false;
    EXPECT_FALSE(yielder.StatusAndContinueFwd(4, "Bytes Copied: 10"));
    EXPECT_FALSE(yielder.StatusLinesAndContinueFwd("a", nullptr, "c", nullptr, "e"));
    EXPECT_FALSE(yielder.CheckContinue());
    yielder.RequestCancel();
    EXPECT_EQ((LOG{"status 4 Bytes Copied: 10", "poll", "lines a|-|c|-|e", "poll", "poll",
                   "cancel"}),
              yielder.log);
}

TEST_F(YielderTest, YielderDispatchesEveryPendingMessage)
{
    YIELDER yielder(nullptr, false);
    Post(3);
    EXPECT_TRUE(yielder.Continue());
    EXPECT_EQ(3, handled);
}

TEST_F(YielderTest, YielderCancelledByAHandlerStopsDispatchingAndAnswersStop)
{
    YIELDER yielder(nullptr, false);
    // The first of three messages cancels, so the other two stay in the queue. The second Continue
    // doesn't touch them either and the count remains 1.
    onMessage = [&] { yielder.RequestCancel(); };
    Post(3);
    EXPECT_FALSE(yielder.Continue());
    EXPECT_EQ(1, handled);
    EXPECT_FALSE(yielder.Continue());
    EXPECT_EQ(1, handled);
}

// A quit that arrives during a long operation still reaches the main loop.
TEST_F(YielderTest, YielderLeavesQuitForTheMainLoop)
{
    YIELDER yielder(nullptr, false);
    Post(2);
    // The system hands out WM_QUIT only after the posted messages, so both WM_TEST messages run
    // first.
    PostQuitMessage(7);
    EXPECT_TRUE(yielder.Continue());
    EXPECT_EQ(2, handled);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    // The exit code must survive as well, so putting the quit back with another code would fail
    // here.
    EXPECT_EQ(7u, msg.wParam);
}

TEST_F(YielderTest, YielderWithDisableFlagLeavesTheOwnerEnabled)
{
    // Whether cancelled or not, the owner must be enabled again once the yielder's scope ends, or
    // the window would stay dead to input.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "not cancelled");
        {
            YIELDER yielder(owner, true);
            EXPECT_FALSE(IsWindowEnabled(owner));
            if (cancel)
                yielder.RequestCancel();
            EXPECT_EQ(!cancel, yielder.Continue());
        }
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

struct PUMPCASE {
    int posted;
    int stopAfter;   // 0: never
    int handled;
};

TEST_F(YielderTest, PumpMessagesStopsAtEmptyQueueStopByteOrLimit)
{
    // The first row ends with the empty queue. The second meets the limit of 100 messages a call,
    // and the third stops when the handler sets the flag at message 3.
    const PUMPCASE cases[] = {
        {1, 0, 1},
        {150, 0, 100},
        {10, 3, 3},
    };
    for (const PUMPCASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.posted << " posted, stop after " << c.stopAfter);
        handled = 0;
        bool stop = false;
        // The count is at least 1 inside the handler, so a stopAfter of 0 doesn't match.
        onMessage = [&] { stop = handled == c.stopAfter; };
        Post(c.posted);
        PumpMessages(&stop);
        EXPECT_EQ(c.handled, handled);
        // Drops what the call left, 50 messages in the second case and 7 in the third, before the
        // next case counts.
        DropPendingMessages();
    }
}

TEST_F(YielderTest, PumpMessagesCalledFromAHandlerHandlesOneMessage)
{
    // The value -1 means that no nested call was made yet.
    int handledByNestedCall = -1;
    onMessage = [&] {
        if (handledByNestedCall >= 0)
            return;
        const int before = handled;
        // Set before the nested call, so the handler it triggers returns at once and doesn't nest
        // again. The first message brings the count to 1 and the nested call to 2; the outer call
        // then handles the other three, which makes 5.
        handledByNestedCall = 0;
        PumpMessages(nullptr);
        handledByNestedCall = handled - before;
    };
    Post(5);
    PumpMessages(nullptr);
    EXPECT_EQ(1, handledByNestedCall);
    EXPECT_EQ(5, handled);
    // The outer call is over: a new one handles more than one message again.
    handled = 0;
    Post(3);
    PumpMessages(nullptr);
    EXPECT_EQ(3, handled);
}

TEST_F(YielderTest, WaitCursorsNest)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        WAITCURSOR outer;
        // Show returns the cursor it replaced, the arrow here. The inner one finds the wait cursor
        // and puts that back, so the end of its scope changes nothing visible.
        EXPECT_EQ(arrow, outer.Show());
        EXPECT_EQ(wait, GetCursor());
        {
            WAITCURSOR inner;
            EXPECT_EQ(wait, inner.Show());
        }
        EXPECT_EQ(wait, GetCursor());
        // Showing again keeps the cursor saved first.
        SetCursor(arrow);
        // If the second Show saved the cursor again, it would save the wait cursor, and Restore
        // would not bring back the arrow.
        outer.Show();
        outer.Show();
        EXPECT_EQ(wait, GetCursor());
        outer.Restore();
        EXPECT_EQ(arrow, GetCursor());
        // After Restore the destructor has nothing left to put back, so this null cursor must
        // still be there behind the scope.
        SetCursor(nullptr);
    }
    EXPECT_EQ(nullptr, GetCursor());
}

TEST_F(YielderTest, CancelWithoutDialogFactoryPollsAndCancels)
{
    // Laid over the fixture's fake factory for this test: without a factory there is no dialog,
    // but polling and cancelling still work.
    const CANCELDLGSWAP noDialog(nullptr);
    CANCEL yielder(nullptr, false, false, true);
    Post(2);
    EXPECT_TRUE(yielder.StatusAndContinue(0, "Copying"));
    EXPECT_EQ(2, handled);
    yielder.RequestCancel();
    EXPECT_FALSE(yielder.Continue());
}

TEST_F(YielderTest, CancelOpensItsDialogOnTheFirstPollAndFillsItsLines)
{
    {
        CANCEL yielder(owner, true, true, false);
        // Constructing makes no dialog; the first poll opens it and dispatches waiting messages as
        // well.
        EXPECT_EQ(0, dialogs.created);
        Post(1);
        EXPECT_TRUE(yielder.Continue());
        EXPECT_EQ(1, handled);
        ASSERT_EQ(1, dialogs.created);
        EXPECT_EQ(owner, dialogs.owner);
        EXPECT_TRUE(dialogs.systemModal);
        EXPECT_FALSE(dialogs.withCancelButton);

        yielder.SetStatusLines("Copying", "a.txt", nullptr, nullptr, "0");
        EXPECT_TRUE(yielder.StatusAndContinue(4, "Bytes Copied: 10"));
        // A null text leaves the line alone, so "a.txt" is still there below.
        yielder.SetStatus(1, nullptr);
        EXPECT_EQ("Copying", dialogs.lines[0]);
        EXPECT_EQ("a.txt", dialogs.lines[1]);
        EXPECT_EQ("", dialogs.lines[2]);
        EXPECT_EQ("Bytes Copied: 10", dialogs.lines[4]);
        EXPECT_EQ(1, dialogs.created);
    }
    EXPECT_EQ(1, dialogs.windowsDestroyed);
    // The owner must be enabled before the dialog's window goes, because Windows can't activate a
    // disabled owner and would turn to some other window.
    EXPECT_TRUE(dialogs.ownerEnabledAtDestroy);
    EXPECT_EQ(1, dialogs.deleted);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(YielderTest, CancelPressedInTheDialogStopsTheOperation)
{
    {
        CANCEL yielder(owner, false, true, true);
        EXPECT_TRUE(yielder.StatusAndContinue(0, "Copying"));
        PressCancel();
        Post(1);
        EXPECT_FALSE(yielder.Continue());
        // The message posted after the press stays undispatched: once cancelled, a poll answers
        // without pumping.
        EXPECT_EQ(0, handled);
        yielder.SetStatus(0, "Checking");
        // Status text given after the cancel no longer reaches the dialog, whose window is already
        // closed.
        EXPECT_EQ("Copying", dialogs.lines[0]);
    }
    // The dialog closed its own window; the yielder only deletes it.
    EXPECT_EQ(0, dialogs.windowsDestroyed);
    EXPECT_EQ(1, dialogs.deleted);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(YielderTest, CancelDialogRequestsShareOneDialogThatEndsWithTheYielder)
{
    {
        CANCEL yielder(nullptr, false, false, true);
        // Opens the dialog ahead of the first poll; the second request and the poll then use the
        // same one.
        yielder.ShowDialog();
        yielder.ShowDialog();
        EXPECT_TRUE(yielder.Continue());
        EXPECT_EQ(1, dialogs.created);
    }
    EXPECT_EQ(1, dialogs.windowsDestroyed);
    EXPECT_EQ(1, dialogs.deleted);
}

typedef std::function<std::unique_ptr<COPYYIELD>(HWND owner, BASEYIELDER* parent)> PROXYMAKER;

struct PROXYKIND {
    const char* name;
    PROXYMAKER make;
};

// Lets the tests below put the three proxy classes through the same steps. They are held as
// COPYYIELD, from which the other two must therefore derive.
const PROXYKIND PROXY_KINDS[] = {
    {"COPYYIELD",
     [](HWND owner, BASEYIELDER* parent) {
         return std::unique_ptr<COPYYIELD>(new COPYYIELD(owner, parent, false, true, true));
     }},
    {"IVYIELD",
     [](HWND owner, BASEYIELDER* parent) {
         return std::unique_ptr<COPYYIELD>(new IVYIELD(owner, parent));
     }},
    {"HGYIELD",
     [](HWND owner, BASEYIELDER* parent) {
         return std::unique_ptr<COPYYIELD>(new HGYIELD(owner, parent));
     }},
};

TEST_F(YielderTest, ProxiesWithAParentForwardStatusAndPollsToIt)
{
    for (const PROXYKIND& kind : PROXY_KINDS) {
        SCOPED_TRACE(kind.name);
        RECORDINGYIELDER parent;
        std::unique_ptr<COPYYIELD> proxy = kind.make(owner, &parent);
        EXPECT_TRUE(proxy->StatusLinesAndContinue("Copying", "a.txt", nullptr, nullptr, nullptr));
        EXPECT_TRUE(proxy->StatusAndContinue(4, "Bytes Copied: 10"));
        parent.goOn = false;
        EXPECT_FALSE(proxy->Continue());
        // Destroyed before the log is compared, so a call made to the parent by the destructor
        // would be noticed.
        proxy.reset();
        EXPECT_EQ((LOG{"lines Copying|a.txt|-|-|-", "poll", "status 4 Bytes Copied: 10", "poll",
                       "poll"}),
                  parent.log);
        // With a parent, the proxy neither opens a dialog nor disables the owner; that is left to
        // the parent.
        EXPECT_EQ(0, dialogs.created);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(YielderTest, CancelGivenToAProxyStopsItsPollsButNotItsParent)
{
    for (const PROXYKIND& kind : PROXY_KINDS) {
        SCOPED_TRACE(kind.name);
        RECORDINGYIELDER parent;
        std::unique_ptr<COPYYIELD> withParent = kind.make(owner, &parent);
        std::unique_ptr<COPYYIELD> withoutParent = kind.make(owner, nullptr);
        // Only the first Continue polls the parent. After the cancel the status line is still
        // forwarded but the proxy answers the poll itself. The second "poll" in the log is the
        // direct call on the parent below.
        for (COPYYIELD* proxy : {withParent.get(), withoutParent.get()}) {
            EXPECT_TRUE(proxy->Continue());
            proxy->RequestCancel();
            EXPECT_FALSE(proxy->Continue());
            EXPECT_FALSE(proxy->StatusAndContinue(4, "Bytes Copied: 10"));
        }
        EXPECT_TRUE(parent.Continue());
        EXPECT_EQ((LOG{"poll", "status 4 Bytes Copied: 10", "poll"}), parent.log);
    }
}

TEST_F(YielderTest, CopyYieldWithoutParentMakesACancelOnTheFirstPoll)
{
    {
        COPYYIELD proxy(owner, nullptr, true, true, false);
        // Until the first poll there is no CANCEL, and so no dialog and no disabled owner.
        EXPECT_EQ(0, dialogs.created);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(proxy.StatusAndContinue(4, "Bytes Copied: 10"));
        ASSERT_EQ(1, dialogs.created);
        EXPECT_EQ(owner, dialogs.owner);
        EXPECT_TRUE(dialogs.systemModal);
        EXPECT_FALSE(dialogs.withCancelButton);
        EXPECT_FALSE(IsWindowEnabled(owner));
        // The text given with the first poll must not get lost, though the dialog opens only
        // during that call.
        EXPECT_EQ("Bytes Copied: 10", dialogs.lines[4]);

        PressCancel();
        EXPECT_FALSE(proxy.Continue());
        // A cancelled proxy keeps its target and doesn't open a second dialog.
        EXPECT_EQ(1, dialogs.created);
    }
    EXPECT_EQ(1, dialogs.deleted);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(YielderTest, IvYieldWithoutParentDisablesTheOwnerFromTheFirstPoll)
{
    {
        IVYIELD proxy(owner, nullptr);
        // This proxy opens no dialog; it only pumps messages and blocks the owner, from the first
        // poll until it is destroyed.
        EXPECT_TRUE(IsWindowEnabled(owner));
        Post(2);
        EXPECT_TRUE(proxy.Continue());
        EXPECT_EQ(2, handled);
        EXPECT_FALSE(IsWindowEnabled(owner));
    }
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(0, dialogs.created);
}

TEST_F(YielderTest, HgYieldKeepsTheWaitCursorUpWhileItsTargetLives)
{
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        HGYIELD proxy(owner, nullptr);
        // Constructing leaves the cursor alone; the first poll makes the target that shows the
        // wait cursor, and the proxy's end brings the arrow back.
        EXPECT_EQ(arrow, GetCursor());
        EXPECT_TRUE(proxy.Continue());
        EXPECT_EQ(wait, GetCursor());
        // A handler run by the poll sets its own cursor; the proxy puts the wait one back.
        onMessage = [&] { SetCursor(arrow); };
        Post(1);
        EXPECT_TRUE(proxy.Continue());
        EXPECT_EQ(1, handled);
        EXPECT_EQ(wait, GetCursor());
    }
    EXPECT_EQ(arrow, GetCursor());

    RECORDINGYIELDER parent;
    {
        HGYIELD proxy(owner, &parent);
        EXPECT_TRUE(proxy.Continue());
        // With a parent the proxy doesn't touch the cursor, neither in the poll nor when it ends.
        EXPECT_EQ(arrow, GetCursor());
    }
    EXPECT_EQ(arrow, GetCursor());
}

} // namespace
