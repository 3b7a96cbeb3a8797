/*
 * Puts five pages over one shared options record on a sheet and writes the record out only after
 * OK, so on Cancel the edits already made to it are dropped with the local copy.
 */
#include "checker/optdlg.h"

#include "checker/cxoptions.h"
#include "checker/resids.h"

OPTDLG::OPTDLG(CWnd* owner, CXOPTIONS* options, UINT firstPage)
    : CPropertySheet(IDS_OPTIONS, owner, firstPage),
      m_checkPage(options),
      m_systemPage(options),
      m_programPage(options),
      m_folderPage(options),
      m_registryPage(options)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    // The order of these calls sets the page indexes that firstPage counts: 0 is the check page, 4
    // the registry page.
    AddPage(&m_checkPage);
    AddPage(&m_systemPage);
    AddPage(&m_programPage);
    AddPage(&m_folderPage);
    AddPage(&m_registryPage);
}

bool RunOptionsSheet(CWnd* owner)
{
    CXOPTIONS options;
    OPTDLG sheet(owner, &options);
    if (sheet.DoModal() != IDOK)
        return false;
    options.Save();
    return true;
}
