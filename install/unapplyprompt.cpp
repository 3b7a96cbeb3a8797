/*
 * Asks a two-way radio question and returns the answer through the caller's bool, which must
 * outlive the dialog. The buttons work on m_choice, and only ConfirmOk copies it back, so without
 * OK the caller's value stays.
 */
#include "install/unapplyprompt.h"

#include "gui/choicehandler.h"
#include "gui/statichandler.h"
#include "install/dlgicons.h"
#include "install/resids.h"
#include "packagefiles/iwapp.h"

#include <memory>

namespace {

// The application of product code 4 has a template of its own.
LPCSTR TemplateName()
{
    // An application of another type makes the cast null and gets the general template.
    const IWAPP* app = dynamic_cast<const IWAPP*>(GetApp());
    return app && app->GetProductCode() == 4 ? "STUBMULTUNAPPLY" : "UNAPPLYPROMPT";
}

} // namespace

UNAPPLYPROMPT::UNAPPLYPROMPT(CWnd* parent, LPCSTR displayName, bool* all)
    : IWSDLG(parent, TemplateName(), nullptr, -1), m_all(all), m_choice(*all ? 1 : 0)
{
    m_handlers.Add(std::make_unique<STATICTEXTHANDLER>(IDC_UNAPPLY_NAME, displayName));
    m_handlers.Add(std::make_unique<RADIOHANDLER>(IDC_UNAPPLY_LAST, &m_choice, 0, IDC_UNAPPLY_ALL));
}

bool UNAPPLYPROMPT::ConfirmOk(LPARAM, int)
{
    *m_all = m_choice == 1;
    return true;
}

BOOL UNAPPLYPROMPT::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    SetInstallDialogIcons(m_hWnd);
    return TRUE;
}
