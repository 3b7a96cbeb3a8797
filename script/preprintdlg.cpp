/*
 * Asks what to print: the whole file or one branch, and which contents or how deep. The
 * constructor turns the caller's flags into radio choices and ties them to controls through
 * handlers, OnInitDialog fits the controls to the branch and wording, and ConfirmOk turns the
 * choices back into flags.
 */
#include "script/preprintdlg.h"

#include "foundation/resstr.h"
#include "gui/choicehandler.h"
#include "gui/statichandler.h"
#include "script/printids.h"

#include <memory>

// Both wholeFile and recursive are read here and written in ConfirmOk, so they must be non-null
// and outlive the dialog. An empty or null branch forces choice 0, the entire file, even when
// *wholeFile is false. That test reads m_branch, which must therefore be declared before
// m_wholeChoice.
PREPRINTDLG::PREPRINTDLG(CWnd* parent, bool* wholeFile, bool* recursive, bool* printFiles, bool* printRegistry,
                         bool contentAlwaysEnabled, bool registryWording, LPCSTR branch)
    : IWSDLG(parent, "PRINTDLG", "", -1), m_wholeFile(wholeFile), m_recursive(recursive),
      m_contentAlwaysEnabled(contentAlwaysEnabled), m_registryWording(registryWording),
      m_branch(branch ? branch : ""), m_wholeChoice(*wholeFile || m_branch.IsEmpty() ? 0 : 1),
      m_levelChoice(*recursive ? 0 : 1)
{
    m_handlers.Add(std::make_unique<RADIOHANDLER>(IDC_PRINT_ENTIRE_FILE, &m_wholeChoice, 0, IDC_PRINT_BRANCH));
    m_handlers.Add(std::make_unique<STATICTEXTHANDLER>(IDC_PRINT_BRANCH_TEXT, m_branch));
    m_handlers.Add(std::make_unique<boolHANDLER>(IDC_PRINT_FILE_INFO, printFiles));
    m_handlers.Add(std::make_unique<boolHANDLER>(IDC_PRINT_REGISTRY_INFO, printRegistry));
    m_handlers.Add(std::make_unique<RADIOHANDLER>(IDC_PRINT_RECURSIVE, &m_levelChoice, 0, IDC_PRINT_THIS_LEVEL));
}

BOOL PREPRINTDLG::OnInitDialog()
{
    BOOL result = IWSDLG::OnInitDialog();
    bool hasBranch = !m_branch.IsEmpty();
    // Without a branch its button is disabled; the constructor has then already chosen the entire
    // file.
    EnableControl(IDC_PRINT_BRANCH, hasBranch);
    EnableControl(IDC_PRINT_BRANCH_TEXT, hasBranch);
    SetDlgItemText(IDC_PRINT_RECURSIVE, ARESSTR(m_registryWording ? IDS_PRINT_ALL_VALUES : IDS_PRINT_ALL_FILES));
    SetDlgItemText(IDC_PRINT_THIS_LEVEL,
                   ARESSTR(m_registryWording ? IDS_PRINT_KEY_VALUES : IDS_PRINT_FOLDER_FILES));
    // The content check boxes and the subtree choice share their place.
    bool contents = !hasBranch || m_contentAlwaysEnabled;
    const int checkBoxes[] = {IDC_PRINT_FILE_INFO, IDC_PRINT_REGISTRY_INFO};
    const int levels[] = {IDC_PRINT_RECURSIVE, IDC_PRINT_THIS_LEVEL};
    // Exactly one pair is visible: with a branch and m_contentAlwaysEnabled false the level
    // buttons show, otherwise the check boxes.
    for (int i = 0; i < 2; ++i) {
        GetDlgItem(checkBoxes[i])->ShowWindow(contents ? SW_SHOW : SW_HIDE);
        GetDlgItem(levels[i])->ShowWindow(contents ? SW_HIDE : SW_SHOW);
    }
    return result;
}

// Choice 0 means true for both flags, so a level choice left untouched gives *recursive back its
// starting value.
bool PREPRINTDLG::ConfirmOk(LPARAM, int)
{
    *m_wholeFile = m_wholeChoice == 0;
    *m_recursive = m_levelChoice == 0;
    return true;
}
