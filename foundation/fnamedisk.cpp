// The FNAME and FPATH operations that look at the disk, and RemoveFolder.
#include "foundation/fname.h"

#include "foundation/errormode.h"
#include "foundation/findfile.h"
#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "foundation/pathtext.h"
#include "foundation/resids.h"
#include "foundation/strarray.h"

#include <cstring>

namespace {

// A share root answers no search for itself, only for what lies inside.
bool CanListFolder(const FNAME& folder)
{
    // Made an FPATH so that has-name-part is clear: FNAME's Append then puts the wildcard below
    // the whole folder instead of replacing its last part, and "\\server\share" becomes
    // "\\server\share\*.*".
    FPATH pattern(folder);
    pattern.FNAME::Append("*.*");
    ERRORMODEGUARD quiet;
    WIN32_FIND_DATAA data;
    HANDLE search = ImpFindFirstFile(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ImpFindClose(search);
    return true;
}

// Called only after a folder was really made, so the list keeps the order of creation. It sets
// *created but never clears it; CreateFolders does that once at the start.
void RecordCreated(const STR& folder, bool* created, STRARRAY* createdFolders)
{
    if (createdFolders)
        createdFolders->Add(folder);
    if (created)
        *created = true;
}

// Makes folder, and its missing parents first when it cannot be made alone.
// error gets the system's reason for a failure.
bool MakeFolder(const STR& folder, bool* created, STRARRAY* createdFolders, DWORD& error)
{
    // With only "C:\a" present, "C:\a\b\c" fails here, the recursion makes "C:\a\b", and the
    // second try below makes the last level. The list then holds "C:\a\b" before "C:\a\b\c".
    if (ImpCreateDirectory(folder, nullptr)) {
        RecordCreated(folder, created, createdFolders);
        return true;
    }
    error = GetLastError();
    FNAME parent = FNAME(folder).GetFolder();
    // Ends the recursion: a name-only text has an empty parent, and a root is its own parent, no
    // shorter than itself. error still holds the reason of the failed try above.
    if (parent.IsEmpty() || parent.GetLength() >= folder.GetLength())
        return false;
    // A parent that exists is not the cause of the failure, so the second try below fails again
    // and supplies the reason to report. A file in the parent's place does not count as existing
    // here.
    if (!FPATH(parent).Exists(true) && !MakeFolder(parent, created, createdFolders, error))
        return false;
    if (!ImpCreateDirectory(folder, nullptr)) {
        error = GetLastError();
        return false;
    }
    RecordCreated(folder, created, createdFolders);
    return true;
}

// "\\server\share\" of a UNC text; "" when it names no share.
STR UncRoot(const STR& text)
{
    // The search starts behind the two leading backslashes. In "\\server\share\dir" serverEnd is 8
    // and shareEnd 14, so the root is the first 14 characters plus a backslash.
    const int serverEnd = text.FindBackslash(2);
    if (serverEnd <= 2)
        return STR();
    const int shareEnd = text.FindBackslash(serverEnd + 1);
    if (shareEnd == serverEnd + 1)
        return STR();
    STR root = shareEnd < 0 ? text : STR(text.Left(shareEnd));
    return root.EnsureTrailingChar('\\');
}

}  // namespace

bool FNAME::IsOnDriveType(UINT type) const
{
    const STR root = IsUncPath(*this) ? UncRoot(*this) : GetDriveRoot();
    if (root.IsEmpty())
        return false;
    ERRORMODEGUARD quiet;
    // GetDriveType wants a share root with its trailing backslash, which UncRoot supplies.
    return ImpGetDriveType(root) == type;
}

bool FNAME::Exists(bool mustMatchKind) const
{
    bool folderOnly = m_hasFolderPart && !m_hasNamePart;
    // A file search gives no entry for a drive root, so "C:" and "C:\" are judged by their text
    // alone. A short name without a folder part, such as "a", goes on to the search.
    if (GetLength() <= 3 && m_hasFolderPart)
        return folderOnly && IsDriveSpec(*this, true);
    // A name from outside must not match other entries through wildcards.
    if (FindOneOf("*?") >= 0)
        return false;

    FNAME target(*this, true);
    target.RemoveTrailingChar('\\');   // a search never finds "dir\"
    FINDFILE find;
    // A wanted file is enforced by the filter, which leaves folders out. A wanted folder is
    // searched with everything let through and checked with IsFolder afterwards.
    int filter = m_hasNamePart && mustMatchKind ? FIND_HIDDEN_SYSTEM : FIND_ALL;
    if (find.FindFirst(target, filter))
        return !(folderOnly && mustMatchKind && !find.IsFolder());
    // Reached only when the search found nothing, which for a share root does not yet mean that it
    // is missing.
    return folderOnly && IsUncPath(*this) && CanListFolder(target);
}

bool FPATH::IsEmptyFolder() const
{
    if (IsEmpty() || m_hasNamePart || !m_hasFolderPart)
        return true;
    FINDFILE find;
    return !find.FindFirstIn(*this, "*.*", FIND_ALL);
}

bool FPATH::CreateFolders(HWND owner, bool create, bool report, bool* created,
                          STRARRAY* createdFolders) const
{
    if (created)
        *created = false;
    // The copy takes the text alone and gets fresh flags, so the whole text is looked up as a
    // folder even when Append has set has-name-part on this object.
    if (FPATH(static_cast<const STR&>(*this)).Exists(true))
        return true;
    if (!create || IsEmpty()) {
        if (report)
            WarningBoxRes(owner, IsEmpty() ? IDS_NO_FOLDER_NAME : IDS_FOLDER_MISSING,
                          static_cast<LPCSTR>(*this));
        return false;
    }
    DWORD error = 0;
    if (MakeFolder(*this, created, createdFolders, error))
        return true;
    // MakeFolder sets error on each path that fails, so the code is the system's last reason.
    // Access denied has its own message; other reasons are reported as an invalid path.
    if (report)
        WarningBoxRes(owner,
                      error == ERROR_ACCESS_DENIED ? IDS_CREATE_FOLDER_ACCESS_DENIED
                                                   : IDS_CREATE_FOLDER_INVALID_PATH,
                      static_cast<LPCSTR>(*this));
    return false;
}

bool FPATH::CreateFolderTree() const
{
    return CreateFolders(nullptr, true, false, nullptr, nullptr);
}

bool RemoveFolderTree(HWND owner, LPCSTR folder, bool report)
{
    if (!folder || strlen(folder) <= 3)
        return false;
    FINDFILE find;
    STRARRAY names;
    // The names are gathered before the loop removes anything, so no search is running over a
    // folder while its entries vanish.
    find.ListNames(folder, names, false, true, nullptr);
    for (STRARRAYITER it(names); it.More(); it.Next()) {
        const STR sub = FPATH(folder).AppendPathPart(*it.Current());
        // A linked folder goes as a link: what it points at is not ours to empty.
        const DWORD attributes = ImpGetFileAttributes(sub);
        // INVALID_FILE_ATTRIBUTES has every bit set and would look like a link without the first
        // test. A sub-folder whose attributes cannot be read is handled as an ordinary one.
        const bool linked = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (!(linked ? RemoveFolder(owner, sub, report) : RemoveFolderTree(owner, sub, report)))
            return false;
    }
    find.ListNames(folder, names, true, false, nullptr);
    for (STRARRAYITER it(names); it.More(); it.Next()) {
        IWSFILE file(FPATH(folder).AppendPathPart(*it.Current()), false,
                     ReportShownIf(report));
        if (!file.Delete(owner, REPORT_DEFAULT, true))
            return false;
    }
    // The system removes only an empty folder, so this must come after both loops.
    return RemoveFolder(owner, folder, report);
}

bool RemoveFolder(HWND owner, LPCSTR folder, bool report)
{
    if (!folder || !*folder)
        return true;
    ERRORMODEGUARD quiet;
    if (ImpRemoveDirectory(folder))
        return true;
    // A read-only folder refuses removal until its attributes are cleared.
    if (FPATH(folder).Exists(true)) {
        // Done only for an existing folder, so a file of that name keeps its attributes. The call
        // replaces the whole set, hidden and system included.
        ImpSetFileAttributes(folder, FILE_ATTRIBUTE_NORMAL);
        if (ImpRemoveDirectory(folder))
            return true;
    }
    if (report)
        WarningBoxRes(owner, IDS_REMOVE_FOLDER_FAILED, folder);
    return false;
}
