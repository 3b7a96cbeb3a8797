#include "gui/taskdlg.h"

#include "gui/processhourglass.h"
#include "gui/task.h"
#include "gui/taskresids.h"

namespace {

const UINT CLOSING_DELAY = 100;

const UINT g_taskEnded = TaskEndedMessage();
const UINT g_taskText = TaskTextMessage();

// The rectangle of child in the client coordinates of parent.
RECT ChildRect(HWND parent, HWND child)
{
    RECT rect;
    ::GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Makes the dialog lower by cut pixels, keeping its top edge.
void CutDialogHeight(HWND dialog, int cut)
{
    RECT rect;
    ::GetWindowRect(dialog, &rect);
    ::SetWindowPos(dialog, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top - cut,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// TASKDLG

BEGIN_MESSAGE_MAP(TASKDLG, IWSDLG)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_taskEnded, OnTaskEnded)
    ON_REGISTERED_MESSAGE(g_taskText, OnTaskText)
END_MESSAGE_MAP()

TASKDLG::TASKDLG(TASK* task, CWnd* parent, UINT templateId, LPCSTR title, int helpId)
    : IWSDLG(parent, templateId, title, helpId), m_task(task)
{
}

// A dialog torn down before "Me Die Now" still holds the running copy,
// whose deletion stops the job and waits for it.
TASKDLG::~TASKDLG()
{
    if (m_started)
        delete m_task;
}

// The wait cursor's hook is told to let this dialog's mouse messages through
// before the task can take it, so that Cancel can always be clicked.
BOOL TASKDLG::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    PROCESSHOURGLASS::Get().AllowWindow(m_hWnd);
    if (!m_task) {
        StartClosing(IDOK);
        return TRUE;
    }
    m_task = m_task->Start(m_hWnd);
    m_started = true;
    return TRUE;
}

void TASKDLG::OnDestroy()
{
    PROCESSHOURGLASS::Get().ForbidWindow(m_hWnd);
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = 0;
    Default();
}

void TASKDLG::OnOK()
{
    OnOkCommand();
}

void TASKDLG::OnOkCommand()
{
    StartClosing(IDOK);
}

void TASKDLG::OnCancel()
{
    if (m_task)
        m_task->Cancel();
    StartClosing(IDCANCEL);
}

void TASKDLG::StartClosing(UINT result)
{
    if (m_task)
        m_task->Cancel();
    if (m_timerId)
        return;
    m_timerId = SetTimer(result, CLOSING_DELAY);
}

void TASKDLG::OnTimer(UINT_PTR id)
{
    if (id != m_timerId || m_task)
        return;
    KillTimer(id);
    m_timerId = 0;
    EndDialog(static_cast<int>(id));
}

LRESULT TASKDLG::OnTaskEnded(WPARAM, LPARAM)
{
    const bool neverRan = m_task && m_task->StartFailed();
    delete m_task;
    m_task = nullptr;
    if (neverRan)
        StartClosing(IDABORT);
    return 1;
}

LRESULT TASKDLG::OnTaskText(WPARAM, LPARAM lParam)
{
    TASK::FreeText(lParam);
    return 1;
}

// AVITASKDLG

AVITASKDLG::AVITASKDLG(TASK* task, UINT aviId, CWnd* parent, UINT templateId, LPCSTR title, int helpId)
    : TASKDLG(task, parent, templateId, title, helpId), m_aviId(aviId)
{
}

BOOL AVITASKDLG::OnInitDialog()
{
    TASKDLG::OnInitDialog();
    m_animation.SubclassDlgItem(IDC_TASKANIM, this);
    if (!OpenAnimation())
        CloseUpAnimationSpace();
    return TRUE;
}

bool AVITASKDLG::OpenAnimation()
{
    return m_animation.m_hWnd && m_animation.Open(m_aviId) &&
           m_animation.Play(0, 0xFFFF, static_cast<UINT>(-1));
}

// Without its clip the animation would leave an empty band at the top:
// every child moves up by the animation's bottom edge and the dialog gets
// that much lower.
void AVITASKDLG::CloseUpAnimationSpace()
{
    if (!m_animation.m_hWnd)
        return;
    const int shift = ChildRect(m_hWnd, m_animation.m_hWnd).bottom;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = ChildRect(m_hWnd, child);
        ::SetWindowPos(child, nullptr, rect.left, rect.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CutDialogHeight(m_hWnd, shift);
}

// OPTCANCELTASKDLG

OPTCANCELTASKDLG::OPTCANCELTASKDLG(TASK* task, UINT aviId, bool canCancel, CWnd* parent, UINT templateId,
                                   LPCSTR title, int helpId)
    : AVITASKDLG(task, aviId, parent, templateId, title, helpId), m_canCancel(canCancel)
{
}

BOOL OPTCANCELTASKDLG::OnInitDialog()
{
    AVITASKDLG::OnInitDialog();
    if (!m_canCancel)
        RemoveCancelRow();
    return TRUE;
}

// The Cancel row is cut off the bottom: the text's height plus the distance
// from the button's top to the text's bottom. Close goes grey with it.
void OPTCANCELTASKDLG::RemoveCancelRow()
{
    m_cancelButton.SubclassDlgItem(IDCANCEL, this);
    m_cancelRowText.SubclassDlgItem(IDC_TASKSTATUS, this);
    if (m_cancelButton.m_hWnd && m_cancelRowText.m_hWnd) {
        const RECT button = ChildRect(m_hWnd, m_cancelButton.m_hWnd);
        const RECT text = ChildRect(m_hWnd, m_cancelRowText.m_hWnd);
        CutDialogHeight(m_hWnd, (text.bottom - text.top) + (text.bottom - button.top));
    }
    EnableMenuItem(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void OPTCANCELTASKDLG::OnCancel()
{
    if (m_canCancel)
        AVITASKDLG::OnCancel();
}

LRESULT OPTCANCELTASKDLG::OnTaskEnded(WPARAM wParam, LPARAM lParam)
{
    AVITASKDLG::OnTaskEnded(wParam, lParam);
    StartClosing(IDOK);
    return 1;
}

// PRINTTASKDLG

PRINTTASKDLG::PRINTTASKDLG(TASK* task, bool canCancel, LPCSTR documentName, CWnd* parent, LPCSTR title,
                           int helpId)
    : OPTCANCELTASKDLG(task, IDR_TASKANIM, canCancel, parent, IDD_PRINTTASKDLG, title, helpId),
      m_documentName(documentName ? documentName : "")
{
}

BOOL PRINTTASKDLG::OnInitDialog()
{
    OPTCANCELTASKDLG::OnInitDialog();
    m_documentText.SubclassDlgItem(IDC_TASKDOCUMENT, this);
    if (m_documentText.m_hWnd)
        m_documentText.SetWindowText(m_documentName);
    return TRUE;
}

LRESULT PRINTTASKDLG::OnTaskText(WPARAM, LPARAM lParam)
{
    if (m_hWnd && m_documentText.m_hWnd) {
        m_documentName = reinterpret_cast<LPCSTR>(lParam);
        m_documentText.SetWindowText(m_documentName);
    }
    TASK::FreeText(lParam);
    return 1;
}
