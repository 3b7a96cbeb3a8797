// PREPRINTDLG: the options of a family file's print-out: the whole file or
// a selected branch, and which contents (files, registry; or for a branch,
// the whole subtree or only its own level). Template "PRINTDLG".
#ifndef SCRIPT_PREPRINTDLG_H
#define SCRIPT_PREPRINTDLG_H

#include "foundation/str.h"
#include "gui/iwsdlg.h"

class PREPRINTDLG : public IWSDLG {
public:
    // The four flags are the caller's, read at the start and written on OK.
    // Without a branch text the branch choices are disabled and only the
    // content check boxes count. With contentAlwaysEnabled the check boxes
    // stay in place of the subtree choice; registryWording words the subtree
    // choice for keys instead of folders.
    PREPRINTDLG(CWnd* parent, bool* wholeFile, bool* recursive, bool* printFiles, bool* printRegistry,
                bool contentAlwaysEnabled, bool registryWording, LPCSTR branch);

    BOOL OnInitDialog() override;

private:
    bool ConfirmOk(LPARAM lParam, int notifyCode) override;

    bool* m_wholeFile;
    bool* m_recursive;
    bool m_contentAlwaysEnabled;
    bool m_registryWording;
    STR m_branch;
    int m_wholeChoice;
    int m_levelChoice;
};

#endif
