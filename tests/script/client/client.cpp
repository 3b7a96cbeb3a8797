// The test-only command client: what the family's client program is to the
// command layer, and no more. Its notification-area frame owns the commands
// and the script context; it runs its own command line as one line through
// the runner, shows the outcome in its title and ends, when closed, with the
// line's result as its exit code. A child frame takes part in drag and drop
// only to refuse every file.
//
// Two environment variables serve the tests: CMDCLIENT_LOG names a verbose
// log for the run (else the default log is used), and CMDCLIENT_ANIMATE_MS
// makes the client poll a picture yielder for that many milliseconds before
// the run, as a long command would, so that the icon's animation shows.
#include "tests/script/client/clientids.h"

#include "foundation/app.h"
#include "foundation/logfile.h"
#include "foundation/strarray.h"
#include "script/cmdline.h"
#include "script/cmdyield.h"
#include "script/frames.h"
#include "script/runner.h"
#include "script/scriptctx.h"

#include <cstdlib>

namespace {

// The context's levels as this client starts them: every failure stops a
// script and shows its box.
constexpr int START_EXIT_LEVEL = 1;
constexpr int START_MESSAGE_LEVEL = 1;

class CLIENTFRAME : public TRAYFRAME {
public:
    explicit CLIENTFRAME(SCRIPTCONTEXT& context) : m_context(context) {}

    bool OnCreateFrame() override
    {
        DROPFRAME* drop = new DROPFRAME();
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        RECT dropPlace = client;
        dropPlace.bottom -= ACTION_HEIGHT;
        if (!drop->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, dropPlace, this)) {
            delete drop;
            return false;
        }
        ::SetWindowLongPtrA(drop->GetSafeHwnd(), GWLP_ID, IDC_CLIENT_DROP);
        m_action = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, dropPlace.bottom, client.right,
                                     ACTION_HEIGHT, m_hWnd, reinterpret_cast<HMENU>(IDC_CLIENT_ACTION), nullptr,
                                     nullptr);
        return m_action != nullptr;
    }

    // The client only shows what it was asked to open.
    void OpenFilesForEditing(const STRARRAY& names) override
    {
        STR text = CLIENT_ACTION_EDIT;
        for (unsigned i = 0; i < names.size(); ++i) {
            text += ' ';
            text += *names.GetAt(i);
        }
        ::SetWindowTextA(m_action, text);
    }
    void RunSubscriberAction() override { ::SetWindowTextA(m_action, CLIENT_ACTION_SUBSCRIBER); }

    // Runs the line; its result, unmapped.
    int Run(LPCSTR commandLine)
    {
        SetWindowText(CLIENT_TITLE_RUNNING);
        Animate();
        CMDLINE line(commandLine, false, true);
        m_result = RunCommandLine(line, this, commandLine, m_context);
        char title[64];
        wsprintfA(title, CLIENT_TITLE_DONE "%d", m_result);
        SetWindowText(title);
        return m_result;
    }

private:
    void Animate()
    {
        const char* value = getenv("CMDCLIENT_ANIMATE_MS");
        if (!value)
            return;
        MakeIconVisible(this);
        TBPICTYIELD yielder(this);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < static_cast<DWORD>(atoi(value)) && yielder.Continue())
            Sleep(20);
    }

    static const int ACTION_HEIGHT = 20;

    SCRIPTCONTEXT& m_context;
    HWND m_action = nullptr;
    int m_result = 0;
};

class CLIENTAPP : public APP {
public:
    CLIENTAPP() : APP("Command Client", "Command Client") {}

    BOOL InitInstance() override
    {
        APP::InitInstance();
        const char* log = getenv("CMDCLIENT_LOG");
        if (log)
            SetLogFile(log, LOGFILE::NO_LIMIT, true);
        m_context.SetExitLevel(START_EXIT_LEVEL);
        m_context.SetMessageLevel(START_MESSAGE_LEVEL);
        m_frame = new CLIENTFRAME(m_context);
        const RECT place = {40, 40, 440, 240};
        if (!m_frame->Create(nullptr, CLIENT_TITLE_STARTING, WS_OVERLAPPEDWINDOW, place)) {
            delete m_frame;
            return FALSE;
        }
        m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->UpdateWindow();
        m_result = m_frame->Run(m_lpCmdLine);
        return TRUE;
    }

    int ExitInstance() override
    {
        APP::ExitInstance();
        return m_result;
    }

private:
    SCRIPTCONTEXT m_context;
    CLIENTFRAME* m_frame = nullptr;
    int m_result = 0;
};

CLIENTAPP theApp;

} // namespace
