// CXPATHDLG: asks for a folder to ignore. The folder is typed, picked from
// the list of folder names ("System", "Windows") or browsed for.
#ifndef CHECKER_CXPATHDLG_H
#define CHECKER_CXPATHDLG_H

#include "gui/iwsdlg.h"

class CXPATHDLG : public IWSDLG {
public:
    // folder gets the answer on OK; title is the caption and the frame's
    // label, prompt the text above the answer and the browser's title.
    CXPATHDLG(CWnd* parent, STR* folder, LPCSTR title, LPCSTR prompt);

    BOOL OnInitDialog() override;

protected:
    // The folder browser's choice goes into the answer.
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    STR m_prompt;
};

#endif
