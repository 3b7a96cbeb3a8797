// VARPROMPTDLG: asks the person at the computer for a package variable's
// value ("IDD_VARPROMPT"). OK is enabled only while the text fits the
// variable's length and, with the path check, names a valid path (an
// existing folder when the variable requires one).
#ifndef INSTALL_VARPROMPTDLG_H
#define INSTALL_VARPROMPTDLG_H

#include "gui/iwsdlg.h"

// Help ids of the three kinds of value.
enum : int { HELPID_VARPROMPT = 1701, HELPID_VARPROMPT_PATH = 1702, HELPID_VARPROMPT_FOLDER = 1703 };

// The message the dialog posts to itself when it is drawn; then it flashes
// until it is in the foreground.
UINT VarPromptDrawnMessage();

class VARPROMPTDLG : public IWSDLG {
public:
    // value: the text shown at first, and the answer after OK. The edit
    // takes up to maximum characters, so that a minimum above the usual
    // path length can still be reached.
    VARPROMPTDLG(CWnd* parent, LPCSTR title, LPCSTR prompt, STR* value, bool pathCheck, bool mustExist,
                 DWORD minimum, DWORD maximum, int helpId);

    BOOL OnInitDialog() override;

    // Whether text is an acceptable value.
    bool IsAcceptable(LPCSTR text) const;

protected:
    void OnOK() override;
    void OnCancel() override;
    void OnValueChanged();
    void OnBrowse();
    LRESULT OnDrawn(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    STR m_prompt;
    STR* m_value;
    bool m_pathCheck;
    bool m_mustExist;
    DWORD m_minimum;
    DWORD m_maximum;
};

// The help id of a value with these checks.
int VarPromptHelpId(bool pathCheck, bool mustExist);

#endif
