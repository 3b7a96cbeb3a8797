/*
 * Carries values between a window's controls and its variables. Each DDX_ function first prepares
 * its control, then returns if the run has failed or the control is missing, and otherwise reads
 * or writes as m_bSaveAndValidate says. Preparing comes first because Fail acts on the control
 * remembered there.
 */
#include "mfc/afxdata.h"

#include "mfc/afxwin.h"

CDataExchange::CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    PrepareCtrl(id);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return m_hWndLastControl;
}

void CDataExchange::Fail()
{
    // Exchanges after a failure still prepare their controls and move m_hWndLastControl on; this
    // return keeps a second Fail from taking the focus there.
    if (m_bFailed)
        return;
    m_bFailed = TRUE;
    if (!m_bSaveAndValidate || !m_hWndLastControl)
        return;
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl)
        ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bFailed || !control)
        return;
    if (dx->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextA(control, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bFailed || !control)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bFailed || !control)
        return;
    // The group runs from id to the next control with WS_GROUP.
    if (dx->m_bSaveAndValidate)
        value = -1;
    int position = 0;
    for (HWND button = control; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so only a later control with it ends
        // the group.
        if (button != control && (GetWindowLongA(button, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (!dx->m_bSaveAndValidate)
            ::SendMessageA(button, BM_SETCHECK, position == value ? BST_CHECKED : BST_UNCHECKED, 0);
        else if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
            value = position;
        // Only radio buttons are counted: in a group of radio, label, radio the second radio is
        // position 1. When writing, a value that matches no position, such as -1, unchecks them
        // all.
        ++position;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bFailed || !control)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}
