/*
 * Moves choices between dialog controls and working values: Load shows m_value, Validate reads the
 * controls back, and Enable reacts to a command id. STRLIST_STRHANDLER binds its base to its own
 * m_index, so position and text are tracked side by side. DLGENABLER keeps no value and derives
 * its control's state from the buttons.
 */
#include "gui/choicehandler.h"

#include "gui/dlgcontrols.h"
#include "mfc/afxwin.h"

void boolHANDLER::Load(CWnd& dialog) { CheckDlgButton(dialog.m_hWnd, m_controlId, m_value ? BST_CHECKED : BST_UNCHECKED); }

bool boolHANDLER::Validate(CWnd& dialog)
{
    m_value = IsDialogButtonChecked(dialog, m_controlId);
    return true;
}

void boolHANDLER::Enable(CWnd& dialog, int commandId)
{
    if (commandId != m_controlId)
        return;
    HWND button = GetDlgItem(dialog.m_hWnd, m_controlId);
    // An auto check box has already toggled itself, so toggling it here would undo the click.
    if (!button || (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        return;
    CheckDlgButton(dialog.m_hWnd, m_controlId, IsDialogButtonChecked(dialog, m_controlId) ? BST_UNCHECKED : BST_CHECKED);
}

void STRLIST_NDXHANDLER::Load(CWnd& dialog)
{
    for (unsigned i = 0; i < m_list->size(); ++i)
        SendDlgItemMessageA(dialog.m_hWnd, m_controlId, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(static_cast<LPCSTR>(*m_list->GetAt(i))));
    // A value of -1 stays -1 through the casts, which clears the selection.
    SendDlgItemMessageA(dialog.m_hWnd, m_controlId, CB_SETCURSEL, static_cast<WPARAM>(static_cast<short>(m_value)), 0);
}

bool STRLIST_NDXHANDLER::Validate(CWnd& dialog)
{
    const LRESULT selected = SendDlgItemMessageA(dialog.m_hWnd, m_controlId, CB_GETCURSEL, 0, 0);
    m_value = selected == CB_ERR ? -1 : static_cast<int>(selected);
    return true;
}

STRLIST_STRHANDLER::STRLIST_STRHANDLER(int controlId, STR* bound, const STRARRAY* list)
    : STRLIST_NDXHANDLER(controlId, &m_index, list), m_boundText(bound), m_text(*bound)
{
}

void STRLIST_STRHANDLER::Load(CWnd& dialog)
{
    STRLIST_NDXHANDLER::Load(dialog);
    if (m_value == -1)
        SetDialogControlText(dialog, m_controlId, m_text);
}

bool STRLIST_STRHANDLER::Validate(CWnd& dialog)
{
    STRLIST_NDXHANDLER::Validate(dialog);
    GetDialogControlText(dialog, m_controlId, m_text);
    return true;
}

void STRLIST_STRHANDLER::Reset()
{
    // Bound and working position start equal, so Store sees a move only after m_value changes.
    m_index = m_list->Find(*m_boundText);
    m_value = m_index;
    m_text = *m_boundText;
}

bool STRLIST_STRHANDLER::Store()
{
    // Compared before m_index is overwritten. Going from -1 to 2 with an equal text still returns
    // true.
    const bool indexChanged = m_index != m_value;
    m_index = m_value;
    if (StrEqual(m_text, *m_boundText))
        return indexChanged;
    *m_boundText = m_text;
    return true;
}

// With firstId 200 and baseValue 1 the bias is 199, so value 3 checks button 202.
void RADIOHANDLER::Load(CWnd& dialog) { CheckRadioButton(dialog.m_hWnd, m_controlId, m_lastId, m_value + m_bias); }

bool RADIOHANDLER::Validate(CWnd& dialog)
{
    for (int id = m_controlId; id <= m_lastId; ++id) {
        if (IsDialogButtonChecked(dialog, id)) {
            m_value = id - m_bias;
            break;
        }
    }
    return true;
}

void RADIOHANDLER::Enable(CWnd& dialog, int commandId)
{
    if (commandId < m_controlId || commandId > m_lastId)
        return;
    m_value = commandId - m_bias;
    CheckRadioButton(dialog.m_hWnd, m_controlId, m_lastId, commandId);
}

void DLGENABLER::Load(CWnd& dialog)
{
    // Reads the live buttons, so their own handlers must have loaded or toggled them first. With
    // m_enableWhenChecked false, both unchecked gives false == false, which enables the control.
    const bool checked =
        IsDialogButtonChecked(dialog, m_firstId) || (m_secondId != 0 && IsDialogButtonChecked(dialog, m_secondId));
    EnableDialogControl(dialog, m_controlId, checked == m_enableWhenChecked);
}

void DLGENABLER::Enable(CWnd& dialog, int) { Load(dialog); }
