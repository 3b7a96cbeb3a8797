// UNAPPLYPROMPT: asks, when a package installed more than once is removed,
// whether to undo only its last install or all of them ("UNAPPLYPROMPT").
#ifndef INSTALL_UNAPPLYPROMPT_H
#define INSTALL_UNAPPLYPROMPT_H

#include "gui/iwsdlg.h"

class UNAPPLYPROMPT : public IWSDLG {
public:
    // all: which choice is selected at first, and the answer after OK.
    UNAPPLYPROMPT(CWnd* parent, LPCSTR displayName, bool* all);

    BOOL OnInitDialog() override;
    // OK: the choice into all.
    bool ConfirmOk(LPARAM lParam, int notifyCode) override;

private:
    bool* m_all;
    int m_choice;   // 0: the last install, 1: all of them
};

#endif
