// Runs a dialog of the window layer modally under a test script: the script
// fills the controls as a user would and presses OK; a dialog that stays
// open after OK is closed with Cancel and counts as refused.
#ifndef TESTS_GUI_DIALOGRUN_H
#define TESTS_GUI_DIALOGRUN_H

#include "mfc/afxdlgs.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/modalscript.h"

#include <functional>
#include <string>
#include <vector>

struct DIALOGRUN {
    INT_PTR result = 0;
    bool refused = false;
    int focusId = 0;   // the control that had the focus after a refused OK
    std::vector<std::string> boxes;
};

inline void SetItemText(CWnd& dialog, int id, LPCSTR text) { SetDlgItemTextA(dialog.m_hWnd, id, text); }

inline std::string ItemText(CWnd& dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog.m_hWnd, id, text, sizeof text);
    return text;
}

// A command as a control's click sends it.
inline void Click(CWnd& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog.m_hWnd, id)));
}

inline DIALOGRUN RunWithOk(CDialog& dialog, const std::function<void()>& fill)
{
    DIALOGRUN run;
    MSGRECORDER boxes;
    MODALSCRIPT script([&] {
        fill();
        Click(dialog, IDOK);
        if (!dialog.IsWindowVisible())
            return;
        run.refused = true;
        run.focusId = GetDlgCtrlID(GetFocus());
        dialog.EndDialog(IDCANCEL);
    });
    run.result = dialog.DoModal();
    run.boxes = boxes.Boxes();
    return run;
}

#endif
