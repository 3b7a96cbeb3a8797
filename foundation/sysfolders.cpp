/*
 * Asks the system for its folders and leaves each answer as the text of the object being built.
 * The calls report trouble through the returned length, so a zero or a length that does not fit
 * the buffer counts as no answer. The temporary folder then falls back on the Windows folder, and
 * TEMPFILE builds on the temporary folder in turn.
 */
#include "foundation/sysfolders.h"

#include "foundation/drive.h"
#include "foundation/impwrappers.h"

#include <cstdlib>
#include <direct.h>

namespace {

// Each of the folder calls returns the length, or the size it needs (larger
// than the buffer) or 0 on failure.
STR FolderText(UINT (WINAPI *query)(LPSTR, UINT))
{
    char buffer[MAX_PATH + 1] = "";
    // On success the length leaves out the terminating null, so a complete path is at most
    // MAX_PATH - 1 long.
    UINT length = query(buffer, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? STR() : STR(buffer);
}

}  // namespace

TEMPPATH::TEMPPATH()
{
    char buffer[MAX_PATH + 1] = "";
    DWORD length = GetTempPathA(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH)
        STR::operator=(WINDIR().AppendPathPart("TEMP"));
    else
        STR::operator=(buffer);
    RemoveTrailingChar('\\');
}

CWD::CWD()
{
    char buffer[4096];
    if (_getcwd(buffer, sizeof buffer))
        STR::operator=(buffer);
}

CURRDIR::CURRDIR(char driveLetter)
{
    if (!IsDriveLetter(driveLetter))
        return;
    // Without a backslash the drive names its current folder: with C:\work current on C, "C:"
    // gives "C:\work", while "C:\" would give the root.
    const char drive[] = {driveLetter, ':', '\0'};
    char buffer[MAX_PATH + 1] = "";
    LPSTR namePart = nullptr;
    const DWORD length = ImpGetFullPathName(drive, MAX_PATH, buffer, &namePart);
    if (length == 0 || length >= MAX_PATH)
        return;
    STR::operator=(buffer);
    // A folder below the root comes as "X:\dir" whatever form the system gives.
    if (GetLength() > 3)
        RemoveTrailingChar('\\');
}

TEMPFILE::TEMPFILE(LPCSTR folder, bool create)
{
    FNAME place = TEMPPATH();
    if (place.IsEmpty())
        place = "C:\\";
    const STR folderRoot = FNAME(folder).GetDriveRoot();
    // With the temporary folder on C, a folder on D moves the file to D's root; a folder without a
    // drive root changes nothing.
    if (!folderRoot.IsEmpty() && folderRoot.Compare(place.GetDriveRoot()) != 0)
        place = folderRoot;
    char buffer[MAX_PATH + 1] = "";
    if (ImpGetTempFileName(place, "CX", 0, buffer) != 0) {
        STR::operator=(buffer);
        if (!create)
            ImpDeleteFile(buffer);
        return;
    }
    Format("C:\\IWS%05d.TMP", rand() % 30000);
}

WINDIR::WINDIR() : FPATH(FolderText(GetWindowsDirectoryA)) {}

WINSYSDIR::WINSYSDIR() : FPATH(FolderText(GetSystemDirectoryA)) {}

const STR& GetWindowsFolder()
{
    static const WINDIR folder;
    return folder;
}

const STR& GetSystemFolder()
{
    static const WINSYSDIR folder;
    return folder;
}

STR FindOnSearchPath(LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return STR();
    char buffer[MAX_PATH + 1] = "";
    LPSTR namePart = nullptr;
    // The null path selects the system's own search order; the null extension means none is added,
    // so fileName must carry its own.
    DWORD length = ImpSearchPath(nullptr, fileName, nullptr, MAX_PATH, buffer, &namePart);
    return length == 0 || length >= MAX_PATH ? STR() : STR(buffer);
}
