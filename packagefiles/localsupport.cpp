/*
 * Provides a support file by keeping a copy of the running program on disk and remembering where
 * it lies. FindSupportFile first tries the copy named in the settings, refreshing it when it is
 * older than the running program, and otherwise goes through a list of folders until one takes a
 * new copy. Both ways copy through CopyIn, which also records the version and path that the next
 * call reads back. For files restricted to administrators, the folder is checked before a new copy
 * is made and the copy itself afterwards.
 */
#include "packagefiles/localsupport.h"

#include "foundation/app.h"
#include "foundation/fname.h"
#include "foundation/folderaccess.h"
#include "foundation/iwsfile.h"
#include "foundation/knownfolders.h"
#include "foundation/msgbox.h"
#include "foundation/settings.h"
#include "foundation/sysfolders.h"
#include "foundation/version.h"
#include "packagefiles/resids.h"

#include <cstdlib>

namespace {

const int SELF_INSTALLING_SETTINGS = 15;

VERSION RunningVersion() { return GetApp() ? GetApp()->GetVersion() : VERSION(); }

// "ms.ls", split at blanks and points; unset when the text holds no number.
VERSION ParseVersionSetting(const STR& text)
{
    // Reads back what CopyIn writes: "5.10" gives 5 and 10, so the second part is a whole number
    // and not a decimal fraction. "7" gives 7 and 0, and "x" stops at once with nothing found.
    LPCSTR cursor = text;
    DWORD parts[2] = {0, 0};
    int found = 0;
    while (*cursor && found < 2) {
        while (*cursor == ' ' || *cursor == '.')
            ++cursor;
        if (*cursor < '0' || *cursor > '9')
            break;
        char* end = nullptr;
        parts[found++] = strtoul(cursor, &end, 10);
        // At least one digit was consumed, so the cursor moves on in each round and the loop ends.
        cursor = end;
    }
    return found == 0 ? VERSION() : VERSION(parts[0], parts[1]);
}

STR RunningModulePath()
{
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means that the path was cut off. It is treated like a failure, because
    // a shortened path could name another file.
    return length > 0 && length < MAX_PATH ? STR(path) : STR();
}

// Copies the running program to path and registers it.
bool CopyIn(const LOCALSUPPORT& support, HWND owner, const STR& path)
{
    const STR module = RunningModulePath();
    if (module.IsEmpty())
        return false;
    IWSFILE source(module, false, REPORT_SILENT);
    if (!source.CopyToName(owner, path, nullptr, true, COPY_ALL))
        return false;
    const VERSION version = RunningVersion();
    STR versionText;
    versionText.Format("%lu.%lu", version.GetMS(), version.GetLS());
    // The settings are written only after the copy succeeded, so a failed copy leaves the earlier
    // registration as it was.
    SetSettingString(SELF_INSTALLING_SETTINGS, support.versionSetting, versionText);
    SetSettingString(SELF_INSTALLING_SETTINGS, support.pathSetting, path);
    return true;
}

// A support file for administrators only lies in no drive root and where
// only administrators can change it or the folder that holds it.
bool IsSafeFolder(const LOCALSUPPORT& support, const STR& folder)
{
    return !support.administratorsOnly || (!IsRootFolder(folder) && OnlyAdministratorsCanChange(folder));
}

bool IsSafeCopy(const LOCALSUPPORT& support, const STR& path)
{
    return !support.administratorsOnly ||
           (IsSafeFolder(support, FNAME(path).GetFolder()) && OnlyAdministratorsCanChange(path));
}

// The folder is created first, because the check needs an existing folder to look at. The caller's
// path is assigned only at the end, so a failed attempt leaves it alone for the next folder.
bool TryFolder(const LOCALSUPPORT& support, HWND owner, const STR& folder, STR& path)
{
    if (folder.IsEmpty() || !FPATH(folder).CreateFolders(owner, true, false, nullptr, nullptr) ||
        !IsSafeFolder(support, folder))
        return false;
    FPATH candidate(folder);
    candidate.Append(support.fileName);
    if (!CopyIn(support, owner, candidate))
        return false;
    if (!IsSafeCopy(support, candidate))
        return false;
    path = candidate;
    return true;
}

bool UseRegistered(const LOCALSUPPORT& support, HWND owner, STR& path)
{
    const STR registered = GetSettingString(SELF_INSTALLING_SETTINGS, support.pathSetting, "");
    if (registered.IsEmpty() || !FNAME(registered).Exists(true) || !IsSafeCopy(support, registered))
        return false;
    const STR recordedText = GetSettingString(SELF_INSTALLING_SETTINGS, support.versionSetting, "");
    const VERSION recorded = ParseVersionSetting(recordedText);
    // With "5.1" recorded and 5.2 running, the copy is replaced at the same path; an equal or
    // newer copy is used as it is. When the replacement fails, the caller goes on to PlaceCopy.
    if (recorded.IsLess(RunningVersion()) && !CopyIn(support, owner, registered))
        return false;
    path = registered;
    return true;
}

bool PlaceCopy(const LOCALSUPPORT& support, HWND owner, STR& path)
{
    if (support.second) {
        const STR other = GetSettingString(SELF_INSTALLING_SETTINGS, support.second->pathSetting, "");
        // The second file's folder is tried only while that file still exists; its setting alone
        // is not enough.
        if (!other.IsEmpty() && FNAME(other).Exists(true) && TryFolder(support, owner, FNAME(other).GetFolder(), path))
            return true;
    }
    // Tried in this order, and the first folder that takes the copy ends the search. The last
    // entry is a drive root, which IsSafeFolder refuses for administratorsOnly files.
    const STR folders[] = {PROGRAMDIR(), COMMONDIR(), GetSystemFolder(), GetWindowsFolder(), STR("C:\\")};
    for (const STR& folder : folders) {
        if (TryFolder(support, owner, folder, path))
            return true;
    }
    return false;
}

} // namespace

bool FindSupportFile(const LOCALSUPPORT& support, HWND owner, STR& path, STR& fileName)
{
    // PlaceCopy runs only when the registered copy cannot be used, and the message appears only
    // after both have failed. fileName is left untouched in that case.
    if (!UseRegistered(support, owner, path) && !PlaceCopy(support, owner, path))
        return WarningBoxRes(owner, support.administratorsOnly ? IDS_SUPPORT_FOLDER_UNSAFE : IDS_SUPPORT_FILE_FAILED);
    fileName = FNAME(path).GetFileName();
    return true;
}
