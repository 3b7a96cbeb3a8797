/*
 * Edits one shared options record through the pages of a property sheet. Controls bound through
 * m_handlers reach the record in OnApply, which first stores the opened pages and then checks the
 * record as a whole. The list pages work differently: LISTBASE changes the record's list and the
 * list box together on each button press, while its derived classes supply the list, the question
 * for a new item and the reset of the switch. Both copies of a list are addressed by the same
 * index, so they must stay in the same order.
 */
#include "checker/optpages.h"

#include "checker/cxoptions.h"
#include "checker/cxpathdlg.h"
#include "checker/dlgids.h"
#include "checker/optpagechecks.h"
#include "checker/resids.h"
#include "foundation/msgbox.h"
#include "foundation/resstr.h"
#include "gui/choicehandler.h"
#include "gui/gendlg.h"
#include "gui/strhandler.h"

#include <memory>

namespace {

const char DEFAULT_TEMPORARY_FOLDER[] = "%TEMP%";

// The longest text the entry dialogs take.
const int MAX_ENTRY_LENGTH = MAX_PATH;

} // namespace

PROPPAGEBASE::PROPPAGEBASE(UINT templateId, int helpId) : PROPPAGE(templateId, 0, helpId)
{
    // A helpId of -1 stands for a page without help, whose Help button stays disabled.
    if (helpId != -1)
        m_psp.dwFlags |= PSP_HASHELP;
}

OPTPGBASE::OPTPGBASE(UINT templateId, int helpId, CXOPTIONS* options)
    : PROPPAGEBASE(templateId, helpId), m_options(options)
{
}

bool OPTPGBASE::Validate(HWND) { return true; }

// A property sheet asks each page that has been opened to apply, so one OK can run this whole pass
// more than once. That does no harm, since a repeat stores the same control values and makes the
// same checks.
BOOL OPTPGBASE::OnApply()
{
    // The checks of every page run here, also of pages the user never
    // opened: a switch on one page can make another page's settings wrong.
    CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    // The order matters: with the checks first, a switch just changed on a later page would still
    // have its old value in the record. FALSE keeps the sheet open.
    if (!sheet || !StoreSheetPages(*sheet) || !ValidateSheetPages(*sheet))
        return FALSE;
    SetModified(FALSE);
    return TRUE;
}

bool OPTPGBASE::StoreSheetPages(CPropertySheet& sheet)
{
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
        PROPPAGE* page = dynamic_cast<PROPPAGE*>(sheet.GetPage(index));
        // A page that was never opened has no window and so no controls to read; the record
        // already holds its settings.
        if (!page || !page->m_hWnd)
            continue;
        // The page's controls are all validated before any of them is stored, so a refusal leaves
        // this page's part of the record as it was. Pages earlier in the loop have been stored by
        // then, which is harmless while the sheet stays open, as the next OK stores them again.
        if (!page->GetHandlerList().ValidateAll(*page)) {
            sheet.SetActivePage(index);
            return false;
        }
        page->GetHandlerList().StoreAll();
    }
    return true;
}

bool OPTPGBASE::ValidateSheetPages(CPropertySheet& sheet)
{
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
        OPTPGBASE* page = dynamic_cast<OPTPGBASE*>(sheet.GetPage(index));
        // The sheet's window owns the warning because the refusing page may not have a window of
        // its own yet.
        if (page && !page->Validate(sheet.m_hWnd)) {
            // The user sees the page whose settings were refused.
            sheet.SetActivePage(index);
            return false;
        }
    }
    return true;
}

void OPTPGBASE::RefreshControls()
{
    // The handlers hold working values between the record and the controls. They are reset first;
    // loading the controls before that would show the old values again.
    m_handlers.ResetAll();
    m_handlers.LoadAll(*this);
}

BEGIN_MESSAGE_MAP(CHKPG, OPTPGBASE)
    ON_BN_CLICKED(IDC_DEFAULTS, OnDefaults)
END_MESSAGE_MAP()

CHKPG::CHKPG(CXOPTIONS* options) : OPTPGBASE(IDD_CHECK_PAGE, HELPID_CHECK_PAGE, options)
{
    m_handlers.Add(new boolHANDLER(IDC_IGNORE_FOLDERS, &options->ignoreFolder));
    m_handlers.Add(new boolHANDLER(IDC_IGNORE_VERSIONS, &options->ignoreVersion));
    m_handlers.Add(new boolHANDLER(IDC_IGNORE_TIMESTAMPS, &options->ignoreTimestamp));
    // An empty folder is refused by the page's own check, with its own text.
    m_handlers.Add(new STRHANDLER(IDC_TEMPORARY_FOLDER, &options->temporaryFolder, 0, MAX_ENTRY_LENGTH));
}

bool CHKPG::Validate(HWND owner) { return ValidateCheckOptions(owner, *m_options); }

void CHKPG::OnDefaults()
{
    // The defaults go straight into the record, without waiting for OK. ignoreRegistry is left
    // alone, as its control is on the registry page.
    m_options->ignoreFolder = false;
    m_options->ignoreVersion = false;
    m_options->ignoreTimestamp = true;
    m_options->temporaryFolder = DEFAULT_TEMPORARY_FOLDER;
    RefreshControls();
}

BEGIN_MESSAGE_MAP(LISTBASE, OPTPGBASE)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_DEFAULTS, OnDefaults)
    ON_LBN_SELCHANGE(IDC_ITEM_LIST, UpdateRemoveButton)
END_MESSAGE_MAP()

LISTBASE::LISTBASE(UINT templateId, int helpId, CXOPTIONS* options) : OPTPGBASE(templateId, helpId, options) {}

BOOL LISTBASE::OnInitDialog()
{
    OPTPGBASE::OnInitDialog();
    FillListBox();
    return TRUE;
}

void LISTBASE::FillListBox()
{
    // Expects an empty list box: OnInitDialog calls it on a new one and OnDefaults clears the box
    // beforehand. OnAdd and OnRemove use one index for box and array, so the box must keep the
    // order of these calls, which LB_ADDSTRING does only in a box without the sort style.
    const SSTRARRAY& list = GetList();
    for (unsigned i = 0; i < list.size(); ++i)
        SendDlgItemMessage(IDC_ITEM_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.GetText(static_cast<int>(i))));
    UpdateRemoveButton();
}

void LISTBASE::UpdateRemoveButton()
{
    const bool selected = SendDlgItemMessage(IDC_ITEM_LIST, LB_GETCURSEL) != LB_ERR;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REMOVE), selected);
}

void LISTBASE::OnAdd()
{
    STR text;
    // AskNewItem can succeed with empty text, for example when a folder of blanks was trimmed, and
    // such an item is dropped here.
    if (!AskNewItem(text) || text.IsEmpty())
        return;
    SSTRARRAY& list = GetList();
    bool found = false;
    const unsigned position = list.FindInsertPos(&text, &found);
    // The array comes first, so a duplicate or a failed insertion leaves the list box untouched.
    // With "DLL" and "EXE" listed, "DRV" gets position 1 and is put at index 1 in both.
    if (found || !list.InsertAt(std::make_unique<STR>(text), position))
        return;
    SendDlgItemMessage(IDC_ITEM_LIST, LB_INSERTSTRING, position, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
    OnListChanged();
    UpdateRemoveButton();
}

void LISTBASE::OnRemove()
{
    const LRESULT selected = SendDlgItemMessage(IDC_ITEM_LIST, LB_GETCURSEL);
    if (selected == LB_ERR)
        return;
    SendDlgItemMessage(IDC_ITEM_LIST, LB_DELETESTRING, static_cast<WPARAM>(selected));
    GetList().RemoveAt(static_cast<int>(selected), DELETE_IF_OWNED);
    OnListChanged();
    // The deletion can leave the box without a selection, so the button's state is worked out
    // again.
    UpdateRemoveButton();
}

void LISTBASE::OnDefaults()
{
    SendDlgItemMessage(IDC_ITEM_LIST, LB_RESETCONTENT);
    // The list must be emptied before ResetSwitch, because on the extension pages that call also
    // brings back the default extensions; the folder and registry lists simply stay empty. Only
    // then is the box filled from the result, and RefreshControls shows the new state of the
    // switch.
    GetList().RemoveAll(DELETE_IF_OWNED);
    ResetSwitch();
    OnListChanged();
    FillListBox();
    RefreshControls();
}

EXTBASE::EXTBASE(UINT templateId, int helpId, CXOPTIONS* options, EXTS* extensions, UINT titleId)
    : LISTBASE(templateId, helpId, options), m_extensions(extensions), m_titleId(titleId)
{
    // The switch is part of the extension list object itself, so the handler is bound to that
    // object and not to a separate field of the record.
    m_handlers.Add(new boolHANDLER(IDC_IGNORE_FILE_KIND, extensions->GetSwitch()));
}

SSTRARRAY& EXTBASE::GetList() { return *m_extensions; }

bool EXTBASE::AskNewItem(STR& text)
{
    const ARESSTR title(m_titleId);
    // Declared outside the loop so that a refused entry is offered again for correction, already
    // trimmed: " a.b " comes back as "a.b". The caller's text is not touched until an entry is
    // valid.
    STR answer;
    for (;;) {
        STRDLG dialog(this, &answer, MAX_ENTRY_LENGTH, title, nullptr, -1);
        if (!dialog.IsModalOK())
            return false;
        if (NormalizeExtension(answer)) {
            text = answer;
            return true;
        }
        WarningBoxRes(m_hWnd, IDS_INVALID_EXTENSION);
    }
}

void EXTBASE::ResetSwitch() { m_extensions->ResetToDefaults(); }

SYSPG::SYSPG(CXOPTIONS* options)
    : EXTBASE(IDD_SYSTEM_PAGE, HELPID_SYSTEM_PAGE, options, &options->systemExtensions, IDS_SYSTEM_EXTENSION)
{
}

bool SYSPG::Validate(HWND owner) { return ValidateSystemOptions(owner, *m_options); }

EXEPG::EXEPG(CXOPTIONS* options)
    : EXTBASE(IDD_PROGRAM_PAGE, HELPID_PROGRAM_PAGE, options, &options->programExtensions, IDS_PROGRAM_EXTENSION)
{
}

bool EXEPG::Validate(HWND owner) { return ValidateProgramOptions(owner, *m_options); }

FLDPG::FLDPG(CXOPTIONS* options) : LISTBASE(IDD_FOLDER_PAGE, HELPID_FOLDER_PAGE, options) {}

SSTRARRAY& FLDPG::GetList() { return m_options->foldersToIgnore; }

bool FLDPG::AskNewItem(STR& text)
{
    STR folder;
    CXPATHDLG dialog(this, &folder, ARESSTR(IDS_IGNORE_FOLDER), ARESSTR(IDS_SELECT_IGNORE_FOLDER));
    if (!dialog.IsModalOK())
        return false;
    text = folder.Trim();
    return true;
}

void FLDPG::OnListChanged() { m_options->foldersToIgnore.Changed(); }

REGPG::REGPG(CXOPTIONS* options) : LISTBASE(IDD_REGISTRY_PAGE, HELPID_REGISTRY_PAGE, options)
{
    m_handlers.Add(new boolHANDLER(IDC_IGNORE_REGISTRY, &options->ignoreRegistry));
}

SSTRARRAY& REGPG::GetList() { return m_options->keysToIgnore; }

bool REGPG::AskNewItem(STR& text)
{
    STR key;
    STRDLG dialog(this, &key, MAX_ENTRY_LENGTH, ARESSTR(IDS_IGNORE_KEY), ARESSTR(IDS_ENTER_IGNORE_KEY), -1);
    if (!dialog.IsModalOK())
        return false;
    // Normalizing before OnAdd searches the list makes "SOFTWARE\A\" and "\SOFTWARE\A" the same
    // item, so the second one is found as a duplicate.
    text = NormalizeRegistryKey(key);
    return true;
}

void REGPG::ResetSwitch() { m_options->ignoreRegistry = false; }

void REGPG::OnListChanged() { m_options->keysToIgnore.Changed(); }
