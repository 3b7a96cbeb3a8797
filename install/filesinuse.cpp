/*
 * Gets a file written, replaced or deleted even while a program holds it open, by trying the
 * direct way first and leaving the rest to the next start of Windows. CreateFileReplacingInUse
 * creates, then deletes and creates again, and at last works through a numbered name in the same
 * folder; the two remove functions go from a plain delete to a scheduled one. These ways meet in
 * ScheduleRenameAtRestart, which picks MoveFileEx or WININIT.INI by the kind of system. The three
 * functions try a probe file before they schedule anything.
 */
#include "install/filesinuse.h"

#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/inifile.h"
#include "foundation/msgbox.h"
#include "foundation/osinfo.h"
#include "foundation/pathquery.h"
#include "foundation/resids.h"
#include "foundation/sysfolders.h"
#include "packagefiles/rules.h"

#include <cstdio>

const char PROBE_FILE_NAME[] = "~IMGWRIT.TMP";

namespace {

const char WININIT_NAME[] = "WININIT.INI";
const char RENAME_SECTION[] = "Rename";
const char DELETION_TARGET[] = "NUL";
// One more would need a fourth digit, which no longer fits a short name's extension.
const int NUMBERED_NAMES = 1000;

STR WininitPath()
{
    FPATH path(GetWindowsFolder());
    path.Append(WININIT_NAME);
    return path;
}

// WININIT.INI as it is, or empty when there is none; false when a file is
// there but cannot be read (it is then never written over).
bool ReadWininit(INIFILE& wininit, const STR& path)
{
    // A missing file leaves wininit empty and counts as read, so the first rename ever scheduled
    // can create it.
    if (FNAME(path).NotExists())
        return true;
    return wininit.ReadFile(nullptr, path, REPORT_SILENT);
}

SECTION* FindOrAddRenameSection(INIFILE& wininit)
{
    if (SECTION* section = wininit.FindSection(RENAME_SECTION, false))
        return section;
    // The pointer keeps the new section until AddSection has taken it; only then is it released,
    // so a refusal frees it.
    auto section = std::make_unique<SECTION>(&wininit, RENAME_SECTION);
    if (!wininit.AddSection(section.get()))
        return nullptr;
    return section.release();
}

// Adds "target=source" at the end of "Rename": an equal rename is not added
// again; an equal deletion moves to the end.
bool ScheduleInWininit(LPCSTR source, LPCSTR target)
{
    const STR path = WininitPath();
    INIFILE wininit(path);
    wininit.SetTextMode(false);
    if (!ReadWininit(wininit, path))
        return false;
    SECTION* section = FindOrAddRenameSection(wininit);
    if (!section)
        return false;
    const bool deletion = target == nullptr;
    const STR key = deletion ? STR(DELETION_TARGET) : GetShortPath(target);
    auto line = std::make_unique<KEY>("", key, GetShortPath(source), "");
    DLINES& lines = section->GetLines();
    int passed = 0;
    // Deletions share the key "NUL", so the source has to match as well; passed receives the index
    // of the line found.
    if (lines.FindLine(*line, true, false, &passed)) {
        // With 5 lines, a deletion at index 4 is already last (4 + 1 == 5) and nothing is written;
        // at index 1 it is removed here and added again below, after the renames scheduled since.
        if (!deletion || passed + 1 == int(lines.size()))
            return true;
        lines.RemoveAt(passed, DELETE_IF_OWNED);
    }
    if (!section->AddLine(line.get()))
        return false;
    // The section owns the line from here on; releasing it before AddLine succeeded would leak it
    // on failure.
    line.release();
    section->SetChanged(true);
    return wininit.WriteFile(nullptr, path, REPORT_SILENT);
}

// Takes "target=source" out of "Rename" again; true when it is not there.
bool CancelInWininit(LPCSTR source, LPCSTR target)
{
    const STR path = WininitPath();
    INIFILE wininit(path);
    wininit.SetTextMode(false);
    if (!ReadWininit(wininit, path))
        return false;
    SECTION* section = wininit.FindSection(RENAME_SECTION, false);
    if (!section)
        return true;
    // Built exactly as ScheduleInWininit builds its line, or the search misses it. The source must
    // therefore still exist when this runs, since a short name can only be looked up for a file on
    // disk.
    const KEY line("", target ? GetShortPath(target) : STR(DELETION_TARGET), GetShortPath(source), "");
    DLINES& lines = section->GetLines();
    int passed = 0;
    if (!lines.FindLine(line, true, false, &passed))
        return true;
    lines.RemoveAt(passed, DELETE_IF_OWNED);
    section->SetChanged(true);
    return wininit.WriteFile(nullptr, path, REPORT_SILENT);
}

bool DeleteQuietly(LPCSTR path)
{
    return IWSFILE(path, true, REPORT_SILENT).Delete(nullptr, REPORT_SILENT, true);
}

// Replaces the file in use at path (NT): moves it to numbered, makes the new
// file under path and has numbered deleted at the next start; moves it back
// when that fails.
std::unique_ptr<IWSFILE> ReplaceByMovingAside(HWND owner, LPCSTR path, const STR& numbered)
{
    // Windows NT lets a running program or loaded DLL be renamed though not deleted. The numbered
    // name differs only in its extension, so the move stays within one folder and copies no data.
    if (!ImpMoveFileEx(path, numbered, MOVEFILE_REPLACE_EXISTING))
        return nullptr;
    std::unique_ptr<IWSFILE> file = CreateIWSFile(owner, path, false);
    if (file && ScheduleRenameAtRestart(owner, numbered, nullptr, false))
        return file;
    // Undone in reverse order: the new file is let go and deleted, which frees path for the old
    // file to move back.
    file.reset();
    DeleteQuietly(path);
    ImpMoveFileEx(numbered, path, MOVEFILE_REPLACE_EXISTING);
    return nullptr;
}

// Makes the new file under numbered (9x) and has it renamed to path at the
// next start.
std::unique_ptr<IWSFILE> CreateBesideForRestart(HWND owner, LPCSTR path, const STR& numbered)
{
    // The old file keeps its place until the restart, so the returned file's name differs from
    // path. InstallPlainFile compares the two to know that a rename is pending.
    std::unique_ptr<IWSFILE> file = CreateIWSFile(owner, numbered, false);
    if (file && ScheduleRenameAtRestart(owner, numbered, path, true))
        return file;
    file.reset();
    DeleteQuietly(numbered);
    return nullptr;
}

}  // namespace

bool ScheduleRenameAtRestart(HWND /*owner*/, LPCSTR source, LPCSTR target, bool allowWininit)
{
    if (!source)
        return false;
    const DWORD kind = OSINFO().GetKindBit();
    // With a null target and the delay flag MoveFileEx deletes source at the restart, so one call
    // serves renames and deletions. allowWininit plays no part here.
    if (kind & (OS_BIT_NT4 | OS_BIT_NT5))
        return ImpMoveFileEx(source, target, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (kind & (OS_BIT_WIN95 | OS_BIT_WIN98 | OS_BIT_WINME))
        return allowWininit && ScheduleInWininit(source, target);
    return false;
}

bool CancelRenameAtRestart(LPCSTR source, LPCSTR target)
{
    const DWORD kind = OSINFO().GetKindBit();
    return (kind & (OS_BIT_WIN95 | OS_BIT_WIN98 | OS_BIT_WINME)) == 0 || CancelInWininit(source, target);
}

bool RemoveFileNowOrAtRestart(HWND owner, LPCSTR path, bool& isProtected, bool showError, bool allowRestart)
{
    isProtected = false;
    if (DeleteQuietly(path))
        return true;
    // A delete that failed because the file is already gone counts as removed.
    bool removed = FNAME(path).NotExists();
    if (!removed && IsProtectedReadOnlyOnDisk(owner, path)) {
        isProtected = true;
        return true;
    }
    // The steps stop at the first success: a second delete, now with the owner window, then the
    // probe, and only after that the scheduling.
    if (!removed)
        removed = IWSFILE(path, true, REPORT_SILENT).Delete(owner, REPORT_SILENT, true)
            || (allowRestart && CanCreateFileInFolder(path, false)
                && ScheduleRenameAtRestart(owner, path, nullptr, true));
    if (!removed && showError)
        WarningBoxRes(owner, IDS_FILE_DELETE_ERROR, path);
    return removed;
}

bool RemoveFolderNowOrAtRestart(HWND owner, LPCSTR folder, bool report)
{
    if (RemoveFolder(owner, folder, false))
        return true;
    if (CanCreateFileInFolder(folder, false) && ScheduleRenameAtRestart(owner, folder, nullptr, true))
        return true;
    // Tried once more so that this call can show the error; the earlier attempt was silent.
    return RemoveFolder(owner, folder, report);
}

std::unique_ptr<IWSFILE> CreateFileReplacingInUse(HWND owner, LPCSTR path, bool& inUse, bool& isProtected,
                                                  bool& denied, bool checkProtection, bool existed)
{
    inUse = false;
    isProtected = false;
    denied = false;
    if (existed && !RemoveFileNowOrAtRestart(owner, path, isProtected, false, false) && isProtected)
        return nullptr;
    if (isProtected)
        return nullptr;
    if (std::unique_ptr<IWSFILE> file = CreateIWSFile(owner, path, false))
        return file;
    // With existed set, RemoveFileNowOrAtRestart has already made this check; here it catches a
    // protected file the caller did not know of.
    if (checkProtection && !existed && IsProtectedReadOnlyOnDisk(owner, path)) {
        isProtected = true;
        return nullptr;
    }
    DeleteQuietly(path);
    if (std::unique_ptr<IWSFILE> file = CreateIWSFile(owner, path, false))
        return file;
    // A file in use is replaced through the restart, which tells the caller
    // how it went; only a file that cannot be had that way shows the error.
    if (!checkProtection || FNAME(path).NotExists())
        return CreateIWSFile(owner, path, true);
    STR numbered;
    if (!CanCreateFileInFolder(path, false) || !MakeNumberedFileName(path, numbered)) {
        denied = true;
        return nullptr;
    }
    // Set before the attempt, so a null result with inUse true and denied false means that the
    // replacement itself failed.
    inUse = true;
    return IsWindowsNT() ? ReplaceByMovingAside(owner, path, numbered) : CreateBesideForRestart(owner, path, numbered);
}

bool IsProtectedReadOnlyOnDisk(HWND /*owner*/, LPCSTR path)
{
    const DWORD attributes = ImpGetFileAttributes(path);
    const DWORD marks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The invalid value has all bits set and would pass the mask test, so it is ruled out first;
    // the rules' list is asked last.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & marks) && IsProtectedReadOnlyFile(path);
}

bool CanCreateFileInFolder(LPCSTR path, bool pathIsFolder)
{
    FPATH probe(pathIsFolder ? STR(path) : FNAME(path).GetFolder());
    probe.Append(PROBE_FILE_NAME);
    IWSFILE file(probe, true, REPORT_SILENT);
    if (!file.Create(nullptr, REPORT_SILENT, false))
        return false;
    // The answer is settled once the probe was created, so the result of deleting it is not used.
    file.Delete(nullptr, REPORT_SILENT, false);
    return true;
}

bool MakeNumberedFileName(LPCSTR path, STR& name)
{
    for (int number = 0; number < NUMBERED_NAMES; ++number) {
        char extension[8];
        // For C:\APP\TOOL.DLL the first candidate is C:\APP\TOOL.000, then TOOL.001 if that
        // exists. Nothing is created here, and name stays unchanged when the search fails.
        snprintf(extension, sizeof extension, "%03d", number);
        FNAME candidate(path);
        candidate.ChangeExtension(extension);
        if (candidate.NotExists()) {
            name = candidate;
            return true;
        }
    }
    return false;
}

std::unique_ptr<IWSFILE> CreateIWSFile(HWND owner, LPCSTR path, bool reportErrors)
{
    const REPORTMODE report = reportErrors ? REPORT_SHOW : REPORT_SILENT;
    auto file = std::make_unique<IWSFILE>(path, true, report);
    return file->Create(owner, report, false) ? std::move(file) : nullptr;
}
