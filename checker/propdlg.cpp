/*
 * Shows one record of a file on a sheet with a single page. The page is built up through a chain
 * of classes: each OnInitDialog calls its base first and then fills in its own controls, from the
 * package and file data through the version texts to the list of version items. HasVersionStrings
 * decides in two places whether the strings are shown or an explanation takes their place. The
 * record is only read and is held by reference, so it has to stay alive while the sheet runs.
 */
#include "checker/propdlg.h"

#include "checker/cxentrydata.h"
#include "checker/cxfile.h"
#include "checker/dlgids.h"
#include "checker/resids.h"
#include "checker/verpropstext.h"
#include "foundation/resstr.h"
#include "foundation/valuestr.h"
#include "gui/dlgcontrols.h"

namespace {

// The controls of the version strings, hidden when there are none.
const int VERSION_STRING_CONTROLS[] = {
    IDC_DESCRIPTION_LABEL, IDC_COPYRIGHT_LABEL, IDC_OTHER_VERSION_FRAME, IDC_ITEM_NAME_LABEL, IDC_ITEM_VALUE_LABEL,
    IDC_DESCRIPTION,       IDC_COPYRIGHT,       IDC_VERSION_ITEMS,       IDC_VERSION_VALUE,
};

void ShowControl(HWND dialog, int id, bool show) { ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

STR TimeText(const FILETIME& time)
{
    STR text = DATESTR(time, false, LOCALE_USER_DEFAULT);
    text += " ";
    text += TIMESTR(time, false, LOCALE_USER_DEFAULT);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(PROPBASE, CPropertyPage)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

PROPBASE::PROPBASE(UINT templateId, const CXDATA& record) : CPropertyPage(templateId), m_record(record)
{
    // This enables the Help button while the page is active; PSH_HASHELP on the sheet makes the
    // button appear.
    m_psp.dwFlags |= PSP_HASHELP;
}

BOOL PROPBASE::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDialogControlText(*this, IDC_PACKAGE_NAME, m_record.package->GetPath());
    SetDialogControlText(*this, IDC_FOLDER, m_record.GetDisplayPath());
    STR size;
    FormatByteCount(m_record.size, size, false);
    SetDialogControlText(*this, IDC_FILE_SIZE, size);
    SetDialogControlText(*this, IDC_MODIFIED, TimeText(m_record.time));
    return TRUE;
}

// The page passes the command to its parent, the sheet, where PROPDLG::OnHelp opens the topic.
void PROPBASE::OnHelp() { ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, ID_HELP, 0); }

VERBASE::VERBASE(const CXDATA& record) : PROPBASE(IDD_VERSION_PAGE, record) {}

bool VERBASE::HasVersionStrings() const
{
    // Both conditions are needed. VERBASE and VERPROPS use this same test, so the item list is
    // filled exactly when its controls have not been hidden.
    return m_record.stored && m_record.version.state == VERSTRINGS::STATE_READ;
}

BOOL VERBASE::OnInitDialog()
{
    PROPBASE::OnInitDialog();
    // The file version is set before the test because it can be known even when the version
    // strings are not.
    SetDialogControlText(*this, IDC_FILE_VERSION, m_record.GetVersionText());
    if (!HasVersionStrings()) {
        ShowExplanation();
        return TRUE;
    }
    SetDialogControlText(*this, IDC_DESCRIPTION, m_record.version.GetDescription());
    SetDialogControlText(*this, IDC_COPYRIGHT, m_record.version.GetLegalNotice());
    return TRUE;
}

void VERBASE::ShowExplanation()
{
    for (int id : VERSION_STRING_CONTROLS)
        ShowControl(m_hWnd, id, false);
    // The file version is not among the controls hidden above; it goes, with its label, only when
    // there is no text for it.
    if (m_record.GetVersionText().IsEmpty()) {
        ShowControl(m_hWnd, IDC_FILE_VERSION_LABEL, false);
        ShowControl(m_hWnd, IDC_FILE_VERSION, false);
    }
    SetDialogControlText(*this, IDC_EXPLANATION, VersionExplanation(m_record.version, m_record.stored));
    ShowControl(m_hWnd, IDC_EXPLANATION, true);
}

BEGIN_MESSAGE_MAP(VERPROPS, VERBASE)
    ON_LBN_SELCHANGE(IDC_VERSION_ITEMS, OnSelectItem)
END_MESSAGE_MAP()

VERPROPS::VERPROPS(const CXDATA& record) : VERBASE(record), m_crcLabel(ARESSTR(IDS_CRC32)) {}

BOOL VERPROPS::OnInitDialog()
{
    VERBASE::OnInitDialog();
    if (!HasVersionStrings())
        return TRUE;
    // Item data: 0 for the CRC, else the version item's index.
    AddListItem(m_crcLabel, 0);
    // The loop needs the item constants from ITEM_COMPANY to ITEM_PRODUCT_VERSION to be
    // consecutive and none of them to be 0, since 0 marks the CRC entry.
    for (int item = VERSTRINGS::ITEM_COMPANY; item <= VERSTRINGS::ITEM_PRODUCT_VERSION; ++item)
        AddListItem(VersionItemLabel(item), item);
    SendDlgItemMessage(IDC_VERSION_ITEMS, LB_SETCURSEL, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the value of the first entry has to be shown by a
    // direct call.
    OnSelectItem();
    return TRUE;
}

void VERPROPS::AddListItem(const STR& label, int item)
{
    // The returned index is where the entry really landed, which in a sorting list box need not be
    // the end. The item data attached there ties the entry to its value wherever it stands.
    const LRESULT index = SendDlgItemMessage(IDC_VERSION_ITEMS, LB_ADDSTRING, 0,
                                             reinterpret_cast<LPARAM>(static_cast<LPCSTR>(label)));
    SendDlgItemMessage(IDC_VERSION_ITEMS, LB_SETITEMDATA, static_cast<WPARAM>(index), item);
}

void VERPROPS::OnSelectItem()
{
    const LRESULT selected = SendDlgItemMessage(IDC_VERSION_ITEMS, LB_GETCURSEL);
    if (selected == LB_ERR)
        return;
    const LRESULT item = SendDlgItemMessage(IDC_VERSION_ITEMS, LB_GETITEMDATA, static_cast<WPARAM>(selected));
    if (item == 0) {
        SetDialogControlText(*this, IDC_VERSION_VALUE, CrcText(m_record.crc));
        return;
    }
    const STR* value = m_record.version.GetItem(static_cast<int>(item));
    // GetItem gives null for an item without a value; the field is then cleared, so that the
    // previous entry's value does not remain on view.
    SetDialogControlText(*this, IDC_VERSION_VALUE, value ? static_cast<LPCSTR>(*value) : "");
}

BEGIN_MESSAGE_MAP(PROPDLG, CPropertySheet)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

PROPDLG::PROPDLG(CWnd* owner, const CXDATA& record, LPCSTR entryName)
    : CPropertySheet(static_cast<LPCSTR>(nullptr), owner), m_caption(FORMATRESSTR(IDS_PROPERTIES, entryName)),
      m_page(record)
{
    // The header keeps just this pointer, so the text has to live as long as the sheet, which is
    // why it is a member. The base class gets a null caption because m_caption is not yet built
    // when the base constructor runs.
    m_psh.pszCaption = m_caption;
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    AddPage(&m_page);
}

void PROPDLG::OnHelp() { ShowAppHelp(m_hWnd, HELP_CONTEXT, HELPID_PROPERTIES); }

void ShowFileProperties(CWnd* owner, const CXDATA& record, LPCSTR entryName)
{
    // DoModal returns once the sheet is closed, so the reference to record is held no longer than
    // this call.
    PROPDLG sheet(owner, record, entryName);
    sheet.DoModal();
}
