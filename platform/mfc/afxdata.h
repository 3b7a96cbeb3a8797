// CDataExchange: one run of a window's DoDataExchange, towards the variables
// (m_bSaveAndValidate) or towards the controls, and the DDX_ exchanges the
// windows use. A check that fails calls Fail: the control it prepared last
// gets the focus and every later exchange of the run does nothing.
#ifndef MFC_AFXDATA_H
#define MFC_AFXDATA_H

#include "mfc/afxstring.h"

#include <windows.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate);

    // The control id of dlgWnd that the next checks concern; null when it is
    // missing. PrepareEditCtrl also has Fail select the edit's text.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the run as failed; only the first failure moves the focus.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// value: the position of the checked button in the group that starts at id, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// value: the selected item of a combo box, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& value);

#endif
