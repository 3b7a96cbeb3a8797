/*
 * Opens a family file, holds the parts read from it and writes them back. A failed opening is kept
 * as an open status, which two tables turn into a message and a command result, or derive from a
 * file provider's error code. Save refuses a file whose status is not 0, then works in place on a
 * new file and through a copy on one already known to open. Both ways end in SaveInPlace, which
 * stores the registry trees before the sections.
 */
#include "packagefiles/iwfile.h"

#include "foundation/resids.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/localsupport.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/resids.h"

namespace {

// Command results of the open statuses.
enum : int {
    RESULT_OK = 0,
    RESULT_WRITE_FAILED = 3,
    RESULT_PROVIDER_OTHER = 7,
    RESULT_CREATE_FAILED = 8,
    RESULT_CORRUPT = 9,
    RESULT_MISSING = 10,
    RESULT_CANCELLED = 22,
    RESULT_WRONG_FORMAT = 24,
    RESULT_IN_USE = 25,
    RESULT_NEWER_FORMAT = 26,
    RESULT_PROVIDER_ACCESS = 27,
    RESULT_PROVIDER_29 = 29,
    RESULT_PROVIDER_31 = 31,
    RESULT_PROVIDER_32 = 32,
};

// One row per open status. Message 0 keeps success and cancelling silent, though cancelling still
// counts as a failure with result 22.
struct STATUSREPORT {
    int status;
    int result;
    UINT message;   // 0: none
};

// The file provider's message numbers have no text of ours; the message
// boxes show their fall-back for them.
const STATUSREPORT STATUS_REPORTS[] = {
    {IWOPEN_OK, RESULT_OK, 0},
    {IWOPEN_MISSING, RESULT_MISSING, IDS_FILE_DOES_NOT_EXIST},
    {IWOPEN_IN_USE, RESULT_IN_USE, IDS_FILE_IN_USE},
    {IWOPEN_WRONG_FORMAT, RESULT_WRONG_FORMAT, IDS_FILE_WRONG_FORMAT},
    {IWOPEN_CORRUPT, RESULT_CORRUPT, IDS_FILE_CORRUPT},
    {IWOPEN_NEWER_FORMAT, RESULT_NEWER_FORMAT, IDS_FILE_NEWER_FORMAT},
    {IWOPEN_CREATE_FAILED, RESULT_CREATE_FAILED, IDS_FILE_CREATE_ERROR},
    {IWOPEN_WRITE_FAILED, RESULT_WRITE_FAILED, IDS_FILE_DISK_FULL},
    {IWOPEN_CANCELLED, RESULT_CANCELLED, 0},
    {IWOPEN_PROVIDER_ACCESS, RESULT_PROVIDER_ACCESS, 11503},
    {IWOPEN_PROVIDER_10, RESULT_PROVIDER_OTHER, 11510},
    {IWOPEN_PROVIDER_11, RESULT_PROVIDER_29, 11506},
    {IWOPEN_PROVIDER_13, RESULT_PROVIDER_31, 11507},
    {IWOPEN_PROVIDER_14, RESULT_PROVIDER_32, 11509},
};

STATUSREPORT ReportOfStatus(int status)
{
    for (const STATUSREPORT& report : STATUS_REPORTS) {
        if (report.status == status)
            return report;
    }
    // A status without a row, such as 12, is reported as a corrupt file with result 9.
    return STATUSREPORT{status, RESULT_CORRUPT, IDS_FILE_CORRUPT};
}

// The codes of file providers: the open status and the command result.
struct PROVIDERERROR {
    // Both ends belong to the range: 11503 falls into 11502 to 11505 and gives status 9 and result
    // 27.
    DWORD first;
    DWORD last;
    int status;
    int result;
};

const PROVIDERERROR PROVIDER_ERRORS[] = {
    {11501, 11501, IWOPEN_PROVIDER_ACCESS, RESULT_PROVIDER_OTHER},
    {11502, 11505, IWOPEN_PROVIDER_ACCESS, RESULT_PROVIDER_ACCESS},
    {11506, 11506, IWOPEN_PROVIDER_11, RESULT_PROVIDER_29},
    {11507, 11507, IWOPEN_PROVIDER_13, RESULT_PROVIDER_31},
    {11508, 11508, IWOPEN_MISSING, RESULT_MISSING},
    {11509, 11509, IWOPEN_PROVIDER_14, RESULT_PROVIDER_32},
    {11510, 11510, IWOPEN_PROVIDER_10, RESULT_PROVIDER_OTHER},
};

const PROVIDERERROR* FindProviderError(DWORD code)
{
    for (const PROVIDERERROR& error : PROVIDER_ERRORS) {
        if (code >= error.first && code <= error.last)
            return &error;
    }
    return nullptr;
}

} // namespace

IWFILE::IWFILE(LPCSTR name, int mode, REPORTMODE report, bool rollbackFile, WORD kindCode)
    : IWSFILE(name, mode != IWMODE_READ, report),
      m_mode(mode),
      m_kindCode(kindCode),
      m_rollbackFile(rollbackFile),
      m_recordTree(CMPREC::MakeTopContainer()),
      m_descs(new CMPDESCS),
      m_blockList(new FBLOCKS),
      m_verInfos(new VERINFOS),
      m_requirements(new WKSTNRQ)
{
    // Nothing is on disk to open yet. m_complete stays false, which sends the first Save to the
    // in-place path.
    if (mode == IWMODE_CREATE)
        return;
    // Silent because a constructor cannot return a failure: it stays in m_openStatus until
    // ReportOpenStatus shows it.
    if (Open(nullptr, false, REPORT_SILENT)) {
        m_complete = true;
        return;
    }
    // A provider's own error says more than the disk attributes, so those are asked only without a
    // redirector.
    if (HasRedirector())
        m_openStatus = FileErrorToOpenStatus(GetRedirectorError());
    else
        m_openStatus = StatusOfUnopenedFile();
}

IWFILE::~IWFILE()
{
    // The parts are released by hand to fix their order: registry trees first, the record tree
    // last, and CompactRegistryData only when the trees and the rollback header are gone.
    for (auto& root : m_registryTrees) {
        for (REGISTRYTREE& slot : root)
            slot.tree.reset();
    }
    m_requirements.reset();
    m_rbRegsHeader.reset();
    CompactRegistryData();
    for (auto& block : m_attachedBlocks)
        block.reset();
    m_verInfos.reset();
    m_blockList.reset();
    m_descs.reset();
    m_recordTree.reset();
}

bool IWFILE::ReportOpenStatus(HWND owner, int& result)
{
    const STATUSREPORT report = ReportOfStatus(m_openStatus);
    result = report.result;
    if (report.message != 0)
        ReportError(owner, report.message, REPORT_DEFAULT);
    return m_openStatus == IWOPEN_OK;
}

void IWFILE::UpdateOpenStatus()
{
    // Only these two statuses can be a provider's failure mistaken for bad content. With code
    // 11508, for example, corrupt becomes missing; code 0 leaves the status alone.
    if (m_openStatus != IWOPEN_WRONG_FORMAT && m_openStatus != IWOPEN_CORRUPT)
        return;
    const DWORD code = GetRedirectorError();
    if (code != 0)
        m_openStatus = FileErrorToOpenStatus(code);
}

bool IWFILE::Save(HWND owner, int mode, BASEYIELDER* yielder)
{
    // A loaded registry tree prevents the shortcut even when m_changed is false, since only
    // StoreRegistryTree settles whether it has to be written.
    if (mode == IWSAVE_IF_CHANGED && !m_changed && !HasLoadedRegistryTrees())
        return true;
    // Writing back what could not be read would lose the rest of it.
    int result = 0;
    if (!ReportOpenStatus(owner, result) || !FitsItsLayouts(owner))
        return false;
    if (m_complete)
        return SaveBeside(owner, mode, yielder);
    // A failed first save leaves m_complete false, so the next attempt writes in place again.
    m_complete = SaveInPlace(owner, mode, yielder);
    return m_complete;
}

// The file is copied beside itself, the copy saved and put in place of the
// file only when complete, so that a save stopped at any write (a full
// disk, a killed process) leaves the file as it was. A failure after this
// object turned to the copy leaves it out of step with the file, which is
// marked damaged so that it is not written again.
bool IWFILE::SaveBeside(HWND owner, int mode, BASEYIELDER* yielder)
{
    // Kept apart because SetName below points this object at the copy for a while.
    const STR original = GetName();
    STR temporary;
    if (!MakeTemporaryBeside(original, temporary))
        return ReportError(owner, IDS_FILE_CREATE_ERROR, REPORT_DEFAULT);
    IWSFILE copy(temporary, true, REPORT_SILENT);
    // The steps stop at the first failure. The copy must be closed before this object opens it
    // under its own name, and the original must be closed before it can be replaced. Until then
    // the object still names the original, so a failure deletes the copy without marking anything
    // damaged.
    if (!SeekTo(owner, 0, REPORT_DEFAULT) || !copy.Create(owner, REPORT_DEFAULT, false)
        || !CopyTo(owner, copy, 0, yielder, GetSize(), REPORT_DEFAULT) || !copy.Close(owner, REPORT_DEFAULT)
        || !Close(owner, REPORT_DEFAULT)) {
        copy.Delete(owner, REPORT_SILENT, false);
        return false;
    }
    // From here the open, store and write calls of SaveInPlace reach the copy, as they go by the
    // object's current name.
    SetName(temporary);
    bool done = SaveInPlace(owner, mode, yielder) && Close(owner, REPORT_DEFAULT);
    // Covers a failed SaveInPlace, after which the first Close was skipped. An open copy would
    // stand in the way of deleting it.
    Close(owner, REPORT_SILENT);
    done = done && ReplaceKeepingFile(temporary, original);
    SetName(original);
    if (!done) {
        IWSFILE(temporary, true, REPORT_SILENT).Delete(owner, REPORT_SILENT, false);
        // Turns status 0 into corrupt, which makes the next Save stop at ReportOpenStatus.
        MarkDamaged();
    }
    // Held again as the object held it from opening.
    Open(owner, false, REPORT_SILENT);
    return done;
}

bool IWFILE::SaveInPlace(HWND owner, int mode, BASEYIELDER* yielder)
{
    if (!IWSFILE::OpenForWrite(owner, REPORT_DEFAULT))
        return false;
    // Trees come first because storing them changes records and blocks, which the sections written
    // later describe. For each root the normal set goes before the deletion set.
    for (int rootType = ROOT_REGISTRY_CLASSES; rootType <= ROOT_REGISTRY_MACHINE; ++rootType) {
        if (!StoreRegistryTree(owner, rootType, yielder, true) || !StoreRegistryTree(owner, rootType, yielder, false))
            return false;
    }
    // Trimming also precedes the sections, so that they describe the data region as it ends up.
    if (mode == IWSAVE_TRIM && !TrimDataRegion(owner))
        return false;
    // A repack writes the whole file, sections and all.
    bool repacked = false;
    if (mode == IWSAVE_IF_CHANGED && !CompactIfNeeded(owner, yielder, repacked))
        return false;
    if (!repacked && !WriteInfoBlocks(owner, yielder))
        return false;
    m_changed = false;
    // Only mode 2 goes on to the package program; modes 0 and 1 are finished here.
    return mode != IWSAVE_IF_CHANGED || !NeedsStubUpdate() || UpdateStub(owner);
}

bool IWFILE::WriteNewFile(HWND owner, BASEYIELDER* yielder, int& result)
{
    if (WriteFile(owner, yielder))
        return true;
    // The status is set first because ReportOpenStatus takes the message and result 3 from it. On
    // success result is left untouched.
    m_openStatus = IWOPEN_WRITE_FAILED;
    ReportOpenStatus(owner, result);
    Delete(owner, REPORT_SILENT, true);
    return false;
}

RBREGSHDR* IWFILE::GetRbRegsHeader()
{
    // Made on first request, so callers get an empty header rather than null.
    if (!m_rbRegsHeader)
        m_rbRegsHeader.reset(new RBREGSHDR);
    return m_rbRegsHeader.get();
}

bool IWFILE::WriteAndCopyRebootSettings(HWND owner, BASEYIELDER* yielder, IWFILE* other)
{
    if (!WriteFile(owner, yielder))
        return false;
    if (other)
        GetRequirements()->CopyRebootSettings(*other->GetRequirements());
    return true;
}

int IWFILE::StatusOfUnopenedFile()
{
    // Reading attributes does not need the file opened, which tells a missing file from one that
    // is there but held.
    DWORD attributes = 0;
    if (!GetAttributes(nullptr, attributes, REPORT_SILENT))
        return IWOPEN_MISSING;
    // A folder is there but is no package; anything else was kept from us.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? IWOPEN_WRONG_FORMAT : IWOPEN_IN_USE;
}

bool IWFILE::FindPendingFilesProgram(HWND owner, STR& path, STR& fileName)
{
    return FindSupportFile(LOCALPENDINGEXE(), owner, path, fileName);
}

int FileErrorToOpenStatus(DWORD code)
{
    // A code outside the table, such as an ordinary system error, counts as in use.
    const PROVIDERERROR* error = FindProviderError(code);
    return error ? error->status : IWOPEN_IN_USE;
}

int FileErrorToResultCode(DWORD code)
{
    // This can differ from the result ReportOpenStatus gives for the same error: 11501 gives 7
    // here, while its open status 9 reports 27.
    const PROVIDERERROR* error = FindProviderError(code);
    return error ? error->result : RESULT_PROVIDER_OTHER;
}

WORD PackageKindCode(bool selfInstalling)
{
    return selfInstalling ? IWKIND_SELF_INSTALLING : IWKIND_PACKAGE;
}
