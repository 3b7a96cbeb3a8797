#include "foundation/yielder.h"

#include "mfc/afxwin.h"

namespace {

CANCELDLGFACTORY g_cancelDlgFactory = nullptr;

// Set while PumpMessages runs, so that a call from a handler handles one message.
bool g_pumping = false;

const int STATUS_LINE_COUNT = 5;
const int PUMP_MESSAGE_LIMIT = 100;

// Dispatches the next pending message; false when there is none. A WM_QUIT is
// posted again and ends the pumping, so that the program's main loop still
// sees it after the long operation.
bool DispatchNextMessage()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    // The program's accelerators and its windows' own translations work
    // during a long operation as in the main loop.
    CWinApp* app = AfxGetApp();
    if (app && app->PreTranslateMessage(&msg))
        return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

} // namespace

// BASEYIELDER

void BASEYIELDER::RequestCancel()
{
    Cancel();
}

bool BASEYIELDER::CheckContinue()
{
    return Continue();
}

bool BASEYIELDER::StatusLinesAndContinue(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                                         LPCSTR line4)
{
    SetStatusLines(line0, line1, line2, line3, line4);
    return Continue();
}

bool BASEYIELDER::StatusAndContinue(int line, LPCSTR text)
{
    SetStatus(line, text);
    return Continue();
}

void BASEYIELDER::SetStatusLines(LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR) {}

void BASEYIELDER::SetStatus(int, LPCSTR) {}

bool BASEYIELDER::StatusLinesAndContinueFwd(LPCSTR line0, LPCSTR line1, LPCSTR line2,
                                            LPCSTR line3, LPCSTR line4)
{
    return StatusLinesAndContinue(line0, line1, line2, line3, line4);
}

bool BASEYIELDER::StatusAndContinueFwd(int line, LPCSTR text)
{
    return StatusAndContinue(line, text);
}

// OLDBASEYIELDER

OLDBASEYIELDER::OLDBASEYIELDER(HWND owner, bool disableOwner)
    : m_owner(owner), m_disableOwner(disableOwner && owner)
{
    if (m_disableOwner)
        EnableWindow(m_owner, FALSE);
}

OLDBASEYIELDER::~OLDBASEYIELDER()
{
    if (m_disableOwner)
        EnableWindow(m_owner, TRUE);
}

void OLDBASEYIELDER::Cancel()
{
    m_cancelled = true;
}

bool OLDBASEYIELDER::Continue()
{
    return !m_cancelled;
}

// YIELDER

bool YIELDER::Continue()
{
    while (!m_cancelled && DispatchNextMessage()) {
    }
    return !m_cancelled;
}

// CANCEL

CANCELDLGFACTORY SetCancelDlgFactory(CANCELDLGFACTORY factory)
{
    const CANCELDLGFACTORY previous = g_cancelDlgFactory;
    g_cancelDlgFactory = factory;
    return previous;
}

CANCEL::CANCEL(HWND owner, bool systemModal, bool disableOwner, bool withCancelButton)
    : YIELDER(owner, disableOwner), m_systemModal(systemModal), m_withCancelButton(withCancelButton)
{
}

// The dialog holds the address of our cancelled flag, so it is deleted (with
// m_dialog) together with this object, whatever requests are still counted.
// After a cancel the dialog has already closed its own window.
CANCEL::~CANCEL()
{
    if (!m_dialog || m_cancelled)
        return;
    // Enabled before the dialog goes, so that activation returns to the owner.
    if (m_disableOwner)
        EnableWindow(m_owner, TRUE);
    m_dialog->DestroyDialogWindow();
}

void CANCEL::ShowDialog()
{
    if (m_dialogRequests++ > 0 || !g_cancelDlgFactory)
        return;
    m_dialog.reset(g_cancelDlgFactory(m_owner, &m_cancelled, m_systemModal, m_withCancelButton));
}

bool CANCEL::Continue()
{
    if (m_dialogRequests == 0)
        ShowDialog();
    return YIELDER::Continue();
}

void CANCEL::SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3, LPCSTR line4)
{
    if (!Continue())
        return;
    const LPCSTR lines[STATUS_LINE_COUNT] = {line0, line1, line2, line3, line4};
    for (int line = 0; line < STATUS_LINE_COUNT; ++line)
        ShowStatus(line, lines[line]);
}

void CANCEL::SetStatus(int line, LPCSTR text)
{
    if (Continue())
        ShowStatus(line, text);
}

void CANCEL::ShowStatus(int line, LPCSTR text)
{
    if (!m_dialog || !text || line < 0 || line >= STATUS_LINE_COUNT)
        return;
    m_dialog->SetStatusText(line, text);
}

// COPYYIELD

COPYYIELD::COPYYIELD(HWND owner, BASEYIELDER* parent, bool systemModal, bool disableOwner,
                     bool withCancelButton)
    : OLDBASEYIELDER(owner, false),
      m_parent(parent),
      m_systemModal(systemModal),
      m_targetDisablesOwner(disableOwner),
      m_withCancelButton(withCancelButton)
{
}

bool COPYYIELD::Continue()
{
    // The operation polls the proxy, so a cancel given to the proxy must stop it.
    if (m_cancelled)
        return false;
    return GetTarget().Continue();
}

void COPYYIELD::SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                               LPCSTR line4)
{
    GetTarget().SetStatusLines(line0, line1, line2, line3, line4);
}

void COPYYIELD::SetStatus(int line, LPCSTR text)
{
    GetTarget().SetStatus(line, text);
}

BASEYIELDER* COPYYIELD::CreateTarget()
{
    return new CANCEL(m_owner, m_systemModal, m_targetDisablesOwner, m_withCancelButton);
}

BASEYIELDER& COPYYIELD::GetTarget()
{
    if (m_parent)
        return *m_parent;
    if (!m_target)
        m_target.reset(CreateTarget());
    return *m_target;
}

// IVYIELD

IVYIELD::IVYIELD(HWND owner, BASEYIELDER* parent) : COPYYIELD(owner, parent, false, true, false) {}

BASEYIELDER* IVYIELD::CreateTarget()
{
    return new YIELDER(m_owner, true);
}

// HGYIELD

bool HGYIELD::Continue()
{
    if (!COPYYIELD::Continue())
        return false;
    // Handlers run during the poll may have set another cursor.
    if (m_waitCursor)
        m_waitCursor->Show();
    return true;
}

BASEYIELDER* HGYIELD::CreateTarget()
{
    m_waitCursor.reset(new WAITCURSOR);
    m_waitCursor->Show();
    return IVYIELD::CreateTarget();
}

// PumpMessages

void PumpMessages(const bool* stop)
{
    const int limit = g_pumping ? 1 : PUMP_MESSAGE_LIMIT;
    const bool outer = !g_pumping;
    g_pumping = true;
    for (int handled = 0; handled < limit && !(stop && *stop); ++handled) {
        if (!DispatchNextMessage())
            break;
    }
    if (outer)
        g_pumping = false;
}
