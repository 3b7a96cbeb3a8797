/*
 * Moves text between a control and the working value m_value, and checks it on the way back.
 * PATHHANDLER runs the length check of STRHANDLER first and goes on with the m_value that it read.
 * A refusal warns, returns the focus to the control and answers false, yet m_value already holds
 * the refused text.
 */
#include "gui/strhandler.h"

#include "foundation/fname.h"
#include "foundation/resstr.h"
#include "gui/dlgcontrols.h"
#include "gui/resids.h"
#include "mfc/afxwin.h"

namespace {

const int PATH_MINIMUM = 2;
const int PATH_MAXIMUM = 150;

} // namespace

void STRHANDLER::Load(CWnd& dialog)
{
    SetDialogControlText(dialog, m_controlId, m_value);
    // A combo box passes its limit on to its edit; EM_LIMITTEXT would not.
    char className[16] = "";
    const HWND control = ::GetDlgItem(dialog.m_hWnd, m_controlId);
    ::GetClassNameA(control, className, sizeof className);
    const UINT limit = lstrcmpiA(className, "ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
    ::SendMessageA(control, limit, static_cast<WORD>(m_maximum), 0);
}

bool STRHANDLER::Validate(CWnd& dialog)
{
    GetDialogControlText(dialog, m_controlId, m_value);
    const int length = m_value.GetLength();
    if (length >= m_minimum && length <= m_maximum)
        return true;
    // With a minimum of 2, a single character gets IDS_MIN_CHARACTERS with 2 filled in; only a
    // minimum of 1 has its own wording.
    if (length < m_minimum)
        WarnDialogUser(dialog, FormatResStr(m_minimum == 1 ? IDS_MIN_ONE_CHARACTER : IDS_MIN_CHARACTERS, m_minimum));
    else
        WarnDialogUser(dialog, FormatResStr(IDS_MAX_CHARACTERS, m_maximum));
    FocusDialogControl(dialog, m_controlId);
    return false;
}

PATHHANDLER::PATHHANDLER(int controlId, STR* bound, int mustExist)
    : STRHANDLER(controlId, bound, PATH_MINIMUM, PATH_MAXIMUM), m_mustExist(mustExist)
{
}

bool PATHHANDLER::Validate(CWnd& dialog)
{
    if (!STRHANDLER::Validate(dialog))
        return false;
    // "C:\" has 3 characters and keeps its backslash, without which it would mean the drive's
    // current folder; "C:\Temp\" has 8 and loses it.
    if (m_value.GetLength() > 3) {
        FNAME trimmed(m_value);
        trimmed.TrimSeparators();
        m_value = trimmed;
    }
    const bool present = !m_mustExist || FPATH(m_value).Exists(true);
    // The dot test applies whatever mustExist says: "..\art" is refused even when that folder
    // exists.
    if (present && m_value[0] != '.')
        return true;
    WarnDialogUser(dialog, FORMATRESSTR(IDS_INVALID_DIRECTORY, static_cast<LPCSTR>(m_value)));
    FocusDialogControl(dialog, m_controlId);
    return false;
}
