// The check loop: which files are read, the restarts, and the summary.
#include "checker/cxdoc.h"

#include "checker/cxcheckrun.h"
#include "checker/optionswatch.h"
#include "checker/cxstatus.h"
#include "checker/cxyield.h"
#include "checker/resids.h"
#include "foundation/msgbox.h"
#include "foundation/resstr.h"
#include "mfc/afxwin.h"

namespace {

void RedrawFiles(CXSTATUS* status, const CXFILE* file)
{
    if (status)
        status->RedrawFiles(file);
}

// Reads the file when it needs it; false when the check was stopped during
// it (the file is back in CXFILE_NEVER_CHECKED then).
bool CheckOne(CXFILE& file, CXCHECKRUN& run)
{
    if (!file.NeedsCheck())
        return true;
    // A package changed on disk brings its records anew.
    if (file.TimeChanged())
        file.RemoveRecords(run.allFiles.AnyPreviouslyChecked(), run.options, run.systemEntries,
                           run.programEntries, run.registry);
    file.SetState(CXFILE_CHECKING);
    RedrawFiles(run.status, &file);
    file.Check(run);
    const bool stopped = file.GetState() == CXFILE_CANCELLED;
    if (stopped)
        file.SetState(CXFILE_NEVER_CHECKED);
    RedrawFiles(run.status, &file);
    return !stopped;
}

// The options in the registry differ from the loop's; the loop takes them
// over, and the rules look at all of an entry's installs again under them.
bool TakeChangedOptions(CXCHECKRUN& run)
{
    const CXOPTIONS current;
    if (current.Equals(run.options))
        return false;
    run.options.CopyFrom(current);
    run.systemEntries.ForgetRuledInstalls();
    run.programEntries.ForgetRuledInstalls();
    return true;
}

// The loop over one list. While a file is read the yielder pumps the
// windows' messages, so these may run in the middle of a check:
// - Stop, which clears the checking flag: the file being read goes back to
//   never checked and the loop ends;
// - Add, Remove and Move to the previously checked list, for any file but the
//   one being read, which change the file lists and may take records out of
//   the merged entries;
// - Options, whose sheet writes the registry and then has the document
//   either reset everything or run the rules again over the merged data;
// - what only reads: Save, the views, the properties, the reports.
// New, Open and Start wait until the check is over (the command table).
// After each file the loop starts over from the first file (skipping those
// up to date) when any of three things happened meanwhile: the file list
// changed (CXFILES::ListChanged), the merged data were redone (the
// document's redo count moved: a reset, a rules run or records taken out),
// or the options in the registry differ from the loop's own copy.
bool CheckEach(const HISARRAY<CXFILE>& list, unsigned base, CXCHECKRUN& run)
{
    CXFILES::SetListChanged(false);
    OPTIONSWATCH watch;
    run.options.Read();
    for (unsigned i = 0; i < list.size();) {
        if (run.status)
            run.status->SetStatusText(FORMATRESSTR(IDS_CHECKING_FILE, static_cast<unsigned long>(base + i + 1),
                                                   static_cast<unsigned long>(base + list.size())));
        const unsigned redoCount = run.redoCount;
        if (!CheckOne(*list.GetAt(i), run))
            return false;
        const bool changed = CXFILES::ListChanged() || run.redoCount != redoCount;
        if ((watch.MayHaveChanged() && TakeChangedOptions(run)) || changed) {
            CXFILES::SetListChanged(false);
            i = 0;
            continue;
        }
        ++i;
    }
    return true;
}

}  // namespace

bool CXFILES::CheckFiles(const HISARRAY<CXFILE>& list, unsigned base, CXCHECKRUN& run)
{
    const bool complete = CheckEach(list, base, run);
    if (run.status) {
        run.status->ShowProgress(false);
        run.status->SetStatusText(ARESSTR(complete ? IDS_CHECK_COMPLETE : IDS_CHECK_CANCELLED));
    }
    return complete;
}

void CXDOC::Check(HWND owner, CXSTATUS* status, bool rerunRulesFirst, CXCHECKEND end)
{
    if (!m_checking)
        return;
    CXYIELD yielder(owner, &m_checking);
    if (rerunRulesFirst) {
        RerunRules();
        RedrawFiles(status, nullptr);
    }
    CXCHECKRUN run{owner, status, &yielder, m_allFiles, m_systemEntries, m_programEntries, m_registry,
                   m_redoCount, {}};
    if (status)
        status->ShowProgress(true);
    CXFILES::CheckFiles(m_filesToCheck, 0, run);
    if (m_checking && !m_previouslyChecked.empty()) {
        if (status)
            status->ShowProgress(true);
        CXFILES::CheckFiles(m_previouslyChecked, static_cast<unsigned>(m_filesToCheck.size()), run);
    }
    Finish(owner, status, end);
}

void CXDOC::Finish(HWND owner, CXSTATUS* status, CXCHECKEND end)
{
    if (!m_checking)
        return;
    m_checking = false;
    if (status)
        status->ShowProgress(false);
    RedrawFiles(status, nullptr);
    if (end == CXEND_SUMMARY && !m_allFiles.AllFailed()) {
        STR text;
        BuildSummary(text, m_systemEntries.CountConflicts() + m_programEntries.CountConflicts(),
                     m_registry.GetConflicts().Count(), m_allFiles.CountChecked());
        AppMessageBox(owner, text, MB_ICONINFORMATION | MB_SETFOREGROUND);
    } else if (end == CXEND_REPORT) {
        ShowFullReport(CWnd::FromHandle(owner));
    }
}

void CXDOC::ResetAll(CXSTATUS* status)
{
    ClearEntries();
    m_allFiles.ResetStates();
    RedrawFiles(status, nullptr);
}

void CXDOC::AfterOptionsChange(CXSTATUS* status, bool reset)
{
    if (reset)
        ResetAll(status);
    else
        RerunRules();
    RedrawFiles(status, nullptr);
}

void BuildSummary(STR& text, unsigned fileConflicts, unsigned registryConflicts, unsigned checkedFiles)
{
    if (fileConflicts == 0 && registryConflicts == 0) {
        text = ARESSTR(IDS_NO_CONFLICTS_FOUND);
        return;
    }
    const UINT fileId = fileConflicts == 0 ? IDS_NO_FILE_CONFLICTS
                        : fileConflicts == 1 ? IDS_ONE_FILE_CONFLICT
                                             : IDS_FILE_CONFLICTS;
    const UINT registryId = registryConflicts == 0 ? IDS_NO_REGISTRY_CONFLICTS
                            : registryConflicts == 1 ? IDS_ONE_REGISTRY_CONFLICT
                                                     : IDS_REGISTRY_CONFLICTS_FOUND;
    text = FORMATRESSTR(fileId, static_cast<int>(fileConflicts));
    text += FORMATRESSTR(registryId, static_cast<int>(registryConflicts));
    text += FORMATRESSTR(checkedFiles == 1 ? IDS_IN_ONE_FILE : IDS_IN_FILES, static_cast<int>(checkedFiles));
}
