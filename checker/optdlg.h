// OPTDLG: the options sheet over one options record, and the Options
// command's run of it.
#ifndef CHECKER_OPTDLG_H
#define CHECKER_OPTDLG_H

#include "checker/optpages.h"
#include "mfc/afxdlgs.h"

class OPTDLG : public CPropertySheet {
public:
    // The five pages over options, which must outlive the sheet; firstPage
    // is the index of the page shown first. No Apply button: OK applies.
    OPTDLG(CWnd* owner, CXOPTIONS* options, UINT firstPage = 0);

private:
    CHKPG m_checkPage;
    SYSPG m_systemPage;
    EXEPG m_programPage;
    FLDPG m_folderPage;
    REGPG m_registryPage;
};

// Reads the current options, runs the sheet on them and saves them when it
// is closed with OK; true then. owner may be null (the main window).
bool RunOptionsSheet(CWnd* owner);

#endif
