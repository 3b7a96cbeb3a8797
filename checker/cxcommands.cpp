// The main frame's command table: each command, what it runs, when it is
// enabled, its tool-bar button and its status-bar prompt. Menus,
// accelerators, the tool bar and the context menus all come through
// OnCmdMsg, so a command is refused wherever it comes from while its rule
// disables it (a check pumps messages, so commands arrive during one).
#include "checker/cxguiwin.h"

#include "checker/aboutdlg.h"
#include "checker/cmdids.h"
#include "checker/cxapp.h"
#include "checker/conflictlv.h"
#include "checker/cxdoc.h"
#include "checker/cxentry.h"
#include "checker/cxfiledlgs.h"
#include "checker/cxlvbase.h"
#include "checker/cxoptions.h"
#include "checker/cxtree.h"
#include "checker/optdlg.h"
#include "foundation/app.h"
#include "foundation/strarray.h"

#include <shellapi.h>

namespace {

// A linear scan that stops at the first match; an empty selection gives false.
bool AnyInState(const TMPFILES& files, CXFILESTATE state)
{
    for (unsigned i = 0; i < files.size(); ++i) {
        if (files.GetAt(i)->GetState() == state)
            return true;
    }
    return false;
}

} // namespace

// Each row gives the id, the handler, the enabling rule, the tool-bar button and the prompt. A
// null rule means always enabled. A null handler means OnCmdMsg passes the command on to the base
// class, so such a row serves only its other columns. The two conflict report ids share one
// handler, but only the first has a rule.
const std::vector<CXGUIWIN::COMMAND> CXGUIWIN::s_commands = {
    {ID_FILE_ADD, &CXGUIWIN::OnAdd, nullptr, 0, PROMPT::STATUS_BAR},
    {ID_FILE_REMOVE, &CXGUIWIN::OnRemove, &CXGUIWIN::CanRemove, 1, PROMPT::STATUS_BAR},
    {ID_FILE_NEW, &CXGUIWIN::OnNew, &CXGUIWIN::CanClear, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_FILE_OPEN_CONFIG, &CXGUIWIN::OnOpen, &CXGUIWIN::NotChecking, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_FILE_SAVE_CONFIG, &CXGUIWIN::OnSave, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_FILE_SAVE_CONFIG_AS, &CXGUIWIN::OnSaveAs, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_FILE_MOVE, &CXGUIWIN::OnMove, &CXGUIWIN::CanMove, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_CHECK_START, &CXGUIWIN::OnStart, &CXGUIWIN::CanStart, 2, PROMPT::STATUS_BAR},
    {ID_CHECK_STOP, &CXGUIWIN::OnStop, &CXGUIWIN::IsChecking, 3, PROMPT::STATUS_BAR},
    {ID_CHECK_REPORT, &CXGUIWIN::OnReport, &CXGUIWIN::CanReport, 4, PROMPT::STATUS_BAR},
    {ID_FILE_CONFLICT_REPORT, &CXGUIWIN::OnSelectionReport, &CXGUIWIN::CanReportSelection, NO_BUTTON, PROMPT::NONE},
    {ID_ENTRY_CONFLICT_REPORT, &CXGUIWIN::OnSelectionReport, nullptr, NO_BUTTON, PROMPT::NONE},
    {ID_CHECK_OPTIONS, &CXGUIWIN::OnOptions, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_DETAIL_PROPERTIES, &CXGUIWIN::OnProperties, nullptr, NO_BUTTON, PROMPT::NONE},
    {ID_HELP_USERS_GUIDE, &CXGUIWIN::OnUsersGuide, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_APP_ABOUT, &CXGUIWIN::OnAbout, nullptr, 5, PROMPT::STATUS_BAR},
    // Run by the class library: the application's Exit, the frame's bars and
    // help, the splitter's keyboard split.
    {ID_APP_EXIT, nullptr, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
    {ID_VIEW_TOOLBAR, nullptr, nullptr, NO_BUTTON, PROMPT::NONE},
    {ID_VIEW_STATUS_BAR, nullptr, nullptr, NO_BUTTON, PROMPT::NONE},
    {ID_WINDOW_SPLIT, nullptr, nullptr, NO_BUTTON, PROMPT::NONE},
    {ID_HELP_FINDER, nullptr, nullptr, NO_BUTTON, PROMPT::STATUS_BAR},
};

// Returns the first row with this id, so ids must be unique in the table; null means the command
// isn't the table's.
const CXGUIWIN::COMMAND* CXGUIWIN::FindCommand(UINT id)
{
    for (const COMMAND& command : s_commands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

bool CXGUIWIN::IsEnabled(const COMMAND& command) const
{
    return !command.enabled || (this->*command.enabled)();
}

BOOL CXGUIWIN::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    const COMMAND* command = FindCommand(id);
    // Rows without a handler, ids that aren't in the table and other notification codes take the
    // base class's normal routing.
    if (!command || !command->run || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI))
        return FRAMEWIN::OnCmdMsg(id, code, extra, handlerInfo);
    // With handlerInfo set, the class library only asks who would handle the command, so the
    // target is named and nothing may run here.
    if (handlerInfo) {
        handlerInfo->pTarget = this;
        return TRUE;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(extra)->Enable(IsEnabled(*command));
        return TRUE;
    }
    // The rule is asked again at execution, since an accelerator or a late message can arrive
    // after the state last shown. A refused command still returns TRUE; otherwise it would count
    // as unhandled and be routed further.
    if (IsEnabled(*command))
        (this->*command->run)();
    return TRUE;
}

// The commands.

void CXGUIWIN::OnAdd()
{
    STRARRAY names;
    if (!AskFilesToAdd(this, IsProfessional(), names))
        return;
    GetCxDoc().AddFiles(names, m_split);
}

// The document drops the files first; only then can the previously checked row be seen to be empty
// and the detail list be refreshed from what is left.
void CXGUIWIN::OnRemove()
{
    GetCxDoc().RemoveSelected(m_split);
    m_split.HidePreviousRowIfEmpty(IsProfessional());
    m_split.RefreshDetail();
}

void CXGUIWIN::OnNew()
{
    // Only the professional edition offers to save changes, and a refusal there leaves the list
    // untouched.
    const bool professional = IsProfessional();
    if (professional && !SaveChangesPrompt())
        return;
    GetCxDoc().Clear(m_split);
    m_split.HidePreviousRowIfEmpty(professional);
    if (professional)
        SetTitle();
}

void CXGUIWIN::OnOpen()
{
    if (!SaveChangesPrompt())
        return;
    STR path;
    // Leaving the file dialog without a name ends the command before the document is touched.
    if (!AskConfigFile(this, false, path))
        return;
    // Loading empties the views first and shows the previously checked row
    // when any file is previously checked; a file that is refused leaves
    // the list as it was.
    const bool professional = IsProfessional();
    if (!GetCxDoc().LoadFiles(m_hWnd, m_split, professional, path))
        return;
    m_split.HidePreviousRowIfEmpty(professional);
    SetTitle();
}

bool CXGUIWIN::SaveConfiguration(bool saveAs)
{
    CXDOC& doc = GetCxDoc();
    bool saved;
    // Save asks for a name as Save As does when there is none; an unmodified
    // list with a name is not written again.
    if (saveAs || doc.SaveNeedsName()) {
        STR path;
        saved = AskConfigFile(this, true, path) && doc.SaveAs(m_hWnd, path);
    } else {
        saved = doc.Save(m_hWnd);
    }
    // Set after a failure too: CXDOC::SaveAs takes over the new name before it writes, so the
    // document's name can have changed even when saved is false.
    SetTitle();
    return saved;
}

void CXGUIWIN::OnSave() { SaveConfiguration(false); }

void CXGUIWIN::OnSaveAs() { SaveConfiguration(true); }

void CXGUIWIN::OnMove() { GetCxDoc().MoveSelected(m_hWnd, m_split, IsProfessional()); }

void CXGUIWIN::OnStart() { StartCheck(false, false); }

// Finish clears the checking flag that CXDOC::Check handed to its yielder. When the loop then
// unwinds, Check's own closing call to Finish finds the flag cleared and returns at once, so a
// stopped check shows no summary.
void CXGUIWIN::OnStop() { GetCxDoc().Finish(m_hWnd, this, CXEND_QUIET); }

void CXGUIWIN::OnReport() { GetCxDoc().ShowFullReport(this); }

void CXGUIWIN::OnSelectionReport() { GetCxDoc().ShowSelectionReport(this, m_split); }

// The sheet writes the registry, so the options are read before and after it and compared. Equal
// options end the command without any new work.
void CXGUIWIN::OnOptions()
{
    CXOPTIONS before;
    before.Read();
    if (!RunOptionsSheet(this))
        return;
    CXOPTIONS after;
    after.Read();
    if (after.Equals(before))
        return;
    // A change of extensions needs the merged data thrown away and the files read again; for other
    // changes it is enough to run the rules again over the data already merged.
    const bool reset = after.ExtensionsDiffer(before);
    CXDOC& doc = GetCxDoc();
    // No second check is started here. Both branches of AfterOptionsChange raise the document's
    // redo count, which sends the loop back to its first file.
    if (doc.IsChecking()) {
        // The running loop notices the new options and starts over.
        doc.AfterOptionsChange(this, reset);
        return;
    }
    // With no file checked yet there are no results to bring up to date; the next check reads the
    // new options itself.
    if (!doc.CanStart() || doc.GetAllFiles().AllNeverChecked())
        return;
    // The reset has to come before the start, so that the check finds the files' states cleared.
    // Without a reset, the first argument below is true instead.
    if (reset)
        doc.AfterOptionsChange(this, true);
    StartCheck(!reset, false);
}

void CXGUIWIN::OnProperties()
{
    // Null when the tree's selection isn't a file entry; the command then does nothing.
    const CXENTRY* entry = m_split.GetTree()->GetSelectedEntry();
    if (entry)
        m_split.GetDetailList()->ShowProperties(entry->GetName());
}

void CXGUIWIN::OnUsersGuide()
{
    APP* app = GetApp();
    // Null for an edition without a guide, or when the application isn't a checker.
    const LPCSTR guide = GetUserGuidePath();
    if (app && guide)
        app->OpenModuleFile(m_hWnd, guide);
}

void CXGUIWIN::OnAbout() { ShowAboutBox(this); }

// The update rules.

bool CXGUIWIN::CanClear() const
{
    const CXDOC& doc = GetCxDoc();
    if (doc.IsChecking())
        return false;
    // The professional edition allows New on an empty list too, where it still clears the
    // configuration name.
    return IsProfessional() || !doc.GetAllFiles().empty();
}

bool CXGUIWIN::NotChecking() const { return !GetCxDoc().IsChecking(); }

bool CXGUIWIN::CanRemove() const { return FocusedViewHasRemovableSelection(false); }

bool CXGUIWIN::CanMove() const { return FocusedViewHasRemovableSelection(true); }

// Fills selected from the file view that has the focus. False when no file view has it, when the
// document has no files, or when filesToCheckOnly is set and the focus is in another view, which
// keeps Move to the files to check.
bool CXGUIWIN::GetFocusedSelection(TMPFILES& selected, bool filesToCheckOnly) const
{
    const CXLVBASE* view = m_split.GetFocusedFileView();
    if (!view || GetCxDoc().GetAllFiles().empty())
        return false;
    if (filesToCheckOnly && view != m_split.GetFilesToCheckView())
        return false;
    return view->GetSelectedFiles(selected);
}

bool CXGUIWIN::FocusedViewHasRemovableSelection(bool filesToCheckOnly) const
{
    TMPFILES selected;
    if (!GetFocusedSelection(selected, filesToCheckOnly))
        return false;
    // During a check, one file being read disables the command for the whole selection: with three
    // files selected and one of them in CXFILE_CHECKING, it is refused. Outside a check the states
    // don't matter.
    return !GetCxDoc().IsChecking() || !AnyInState(selected, CXFILE_CHECKING);
}

bool CXGUIWIN::CanReportSelection() const
{
    TMPFILES selected;
    // One checked file in the selection is enough; the others may be unchecked.
    return GetFocusedSelection(selected, false) && AnyInState(selected, CXFILE_CHECKED);
}

bool CXGUIWIN::CanStart() const { return GetCxDoc().CanStart(); }

bool CXGUIWIN::IsChecking() const { return GetCxDoc().IsChecking(); }

// Needs at least one file that has left the never checked state, so a report is also offered after
// a stopped check that got through some files.
bool CXGUIWIN::CanReport() const
{
    const CXFILES& files = GetCxDoc().GetAllFiles();
    return !files.empty() && !files.AllNeverChecked();
}
