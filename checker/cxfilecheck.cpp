// Reading one package into the merged entries and registry.
#include "checker/cxfile.h"

#include "checker/cxcheckrun.h"
#include "checker/cxentryarr.h"
#include "checker/cxstatus.h"
#include "checker/regconflictstate.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "foundation/yielder.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/resids.h"

namespace {

// The rules poll the file's own question, so that a stop or a redone merge
// ends them as it ends the reading.
class FILEYIELD : public BASEYIELDER {
public:
    FILEYIELD(CXFILE& file, CXCHECKRUN& run) : m_file(file), m_run(run) {}

    void Cancel() override {}
    bool Continue() override { return m_file.AskContinue(m_run); }

private:
    CXFILE& m_file;
    CXCHECKRUN& m_run;
};

// Opening a package polls its yielder between sections. Without one it
// would make its own, which dispatches every message at every poll and
// disables the owner window meanwhile; this one lets the check's yielder
// pump at its own pace, but never stops the opening: a stop while a package
// opens would count as a package that cannot be opened. The check asks
// right after.
class OPENYIELD : public BASEYIELDER {
public:
    explicit OPENYIELD(CXCHECKRUN& run) : m_run(run) {}

    void Cancel() override {}
    bool Continue() override
    {
        if (m_run.yielder)
            m_run.yielder->Continue();
        return true;
    }

private:
    CXCHECKRUN& m_run;
};

// The record tree's steps, one per registry root, and a margin.
const int EXTRA_PROGRESS_STEPS = 8;

}  // namespace

bool CXFILE::Check(CXCHECKRUN& run)
{
    m_redoCount = run.redoCount;
    OPENYIELD opening(run);
    bool read = Open(run.owner, IWMODE_READ, false, false, &opening, true) == 0 && AskContinue(run);
    bool registryPresent = false;
    read = read && ReadRecords(run) && MergeRegistry(run, registryPresent) && ReadWasSound(run.owner);
    // Without registry data nothing more is read from the package.
    if (!registryPresent)
        Release();
    read = read && RunRules(run, registryPresent);
    return EndCheck(run, read, m_redoCount);
}

bool CXFILE::AskContinue(CXCHECKRUN& run)
{
    if (!run.yielder)
        return true;
    if (!run.yielder->Continue()) {
        m_state = CXFILE_CANCELLED;
        return false;
    }
    return run.redoCount == m_redoCount;
}

bool CXFILE::ReadRecords(CXCHECKRUN& run)
{
    CMPREC* top = GetFile()->GetRecordTree();
    if (!top)
        return false;
    if (run.status) {
        run.status->SetProgressPos(0);
        run.status->SetProgressRange(0, top->CountRecords() + EXTRA_PROGRESS_STEPS);
    }
    SetWalking(true);
    bool added = true;
    for (CMPRECITER it(top, WALK_EVERYTHING); added && it.Next();) {
        added = AskContinue(run);
        if (!added)
            break;
        StepProgress(run);
        added = AddFileRecord(*it.Current(), *this, run.options, run.systemEntries, run.programEntries);
    }
    SetWalking(false);
    return added;
}

bool CXFILE::MergeRegistry(CXCHECKRUN& run, bool& present)
{
    for (int index = 0; index < CXREGSTATE::ROOT_COUNT; ++index) {
        REGHIERKEY* tree = nullptr;
        if (!AskContinue(run) || !GetRegistryTree(run.owner, index, tree))
            return false;
        // A root the package has no picture of adds nothing.
        if (tree) {
            present = present || HasRegistryValues(*tree);
            if (!run.registry.MergePackageRoot(index, *tree, GetFileId()))
                return false;
        }
        StepProgress(run);
    }
    return true;
}

bool CXFILE::RunRules(CXCHECKRUN& run, bool registryPresent)
{
    FILEYIELD yielder(*this, run);
    const bool previouslyChecked = run.allFiles.AnyPreviouslyChecked();
    if (!run.systemEntries.RunRulesOnAdded(previouslyChecked, run.options, &yielder) ||
        !run.programEntries.RunRulesOnAdded(previouslyChecked, run.options, &yielder))
        return false;
    for (int index = 0; registryPresent && index < CXREGSTATE::ROOT_COUNT; ++index) {
        REGHIERKEY* tree = nullptr;
        if (!GetRegistryTree(run.owner, index, tree))
            return false;
        if (tree && !run.registry.CheckPackageRoot(index, previouslyChecked, run.options, *tree, &yielder))
            return false;
    }
    return true;
}

bool CXFILE::GetRegistryTree(HWND owner, int index, REGHIERKEY*& tree)
{
    const int rootType = ROOT_REGISTRY_CLASSES + index;
    // Read without the yielder: a stop while a picture expands would look
    // like a damaged picture; the check asks between the roots.
    tree = GetFile()->GetRegistryTree(owner, rootType, true, nullptr, false);
    if (tree)
        return true;
    const CMPREC* record = GetFile()->GetRecordTree()->FindChildByName(GetRootName(rootType), true, false);
    if (!record || !(record->flags & CMPREC_REGISTRY))
        return true;
    return WarningBoxRes(owner, IDS_FILE_CORRUPT, LPCSTR(GetPath()));
}

// A section that reads as damaged empties what it holds: without this the
// package would count as checked, with nothing in it to conflict.
bool CXFILE::ReadWasSound(HWND owner)
{
    int result = 0;
    return GetFile()->ReportOpenStatus(owner, result);
}

bool CXFILE::EndCheck(CXCHECKRUN& run, bool read, unsigned redoCount)
{
    if (run.status)
        run.status->SetProgressPos(0);
    const bool redone = run.redoCount != redoCount;
    const bool checked = read && !redone;
    // Read while the package is still open, from its handle.
    FILETIME lastWriteTime{0, 0};
    if (checked)
        ReadLastWriteTime(lastWriteTime);
    Release();
    if (checked) {
        m_state = CXFILE_CHECKED;
        m_lastWriteTime = lastWriteTime;
        return true;
    }
    if (redone) {
        // The merged data were redone with the options as they are now; what
        // this package added since goes with those options too.
        const CXOPTIONS current;
        TakeOutRecords(run.allFiles.AnyPreviouslyChecked(), current, run.systemEntries, run.programEntries,
                       run.registry);
    } else {
        TakeOutRecords(run.allFiles.AnyPreviouslyChecked(), run.options, run.systemEntries, run.programEntries,
                       run.registry);
    }
    if (m_state != CXFILE_CANCELLED)
        m_state = redone ? CXFILE_NEVER_CHECKED : CXFILE_FAILED;
    return false;
}

void CXFILE::StepProgress(const CXCHECKRUN& run) const
{
    if (run.status)
        run.status->StepProgress();
}

bool CXFILE::ExtractFile(HWND owner, LPCSTR pathInPackage, LPCSTR target, bool deleted)
{
    const bool wasOpen = GetFile() != nullptr;
    if (!wasOpen && Open(owner, IWMODE_READ, false, false, nullptr, owner != nullptr) != 0)
        return false;
    const CMPREC* top = GetFile()->GetRecordTree();
    const CMPREC* record = top ? top->FindByPath(pathInPackage, !deleted, deleted) : nullptr;
    bool extracted = false;
    if (record && (record->flags & CMPREC_STORED)) {
        const REPORTMODE report = ReportShownIf(owner != nullptr);
        IWSFILE copy(target, true, report);
        extracted = copy.Create(owner, report, false) && GetFile()->ReadRecordData(owner, *record, copy, nullptr) &&
                    copy.Close(owner, report);
    }
    if (!wasOpen)
        Release();
    return extracted;
}
