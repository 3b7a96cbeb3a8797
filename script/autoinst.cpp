/*
 * Copies and deletes client files and keeps the use counts of shared libraries in the registry.
 * Run walks a tree of actions, handing the same root down to each. ProcessFilesOfType, meant for
 * derived actions, picks entries of the client file list by type and passes each to
 * InstallOneFile, which builds the paths, asks NeedsCopy and then copies or deletes. Failures come
 * back as result codes that end the loop.
 */
#include "script/autoinst.h"

#include "foundation/fname.h"
#include "foundation/iwsfile.h"
#include "foundation/location.h"
#include "foundation/regkey.h"
#include "install/filesinuse.h"
#include "script/clientfiles.h"
#include "script/results.h"

namespace {

const int LOCATION_SHARED_DLLS = 19;

// A colon in second place or two leading backslashes make a path full; \Tools\a.dll, with one
// backslash, counts as relative. Testing name[0] first keeps an empty name from being read past
// its end.
bool IsFullPath(LPCSTR name) { return (name[0] && name[1] == ':') || (name[0] == '\\' && name[1] == '\\'); }

// False when either file cannot be read, which makes NeedsCopy ask for a copy. Times are compared
// for equality, not age, so an older source also replaces a newer target.
bool SameSizeAndTime(LPCSTR source, LPCSTR target)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    WIN32_FILE_ATTRIBUTE_DATA b;
    if (!GetFileAttributesExA(source, GetFileExInfoStandard, &a)
        || !GetFileAttributesExA(target, GetFileExInfoStandard, &b))
        return false;
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh
        && CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// source copied over target, which is made through the restart when it is
// in use; false on any failure.
bool CopyClientFile(HWND owner, LPCSTR source, LPCSTR target)
{
    if (!FPATH(STR(target, 0, FindLastPathSeparator(target))).CreateFolderTree())
        return false;
    bool inUse = false;
    bool isProtected = false;
    bool denied = false;
    // Must be asked before the next call, which may itself create the file.
    const bool existed = FNAME(target).Exists(false);
    std::unique_ptr<IWSFILE> written =
        CreateFileReplacingInUse(owner, target, inUse, isProtected, denied, false, existed);
    if (!written)
        return false;
    IWSFILE from(source, false, REPORT_SILENT);
    return from.CopyToFile(owner, *written, nullptr, true, 0xFFFFFFFF);
}

} // namespace

AUTOINST::AUTOINST(HWND owner, const STR& source, const STR& target, bool deleteSource, bool newInstall)
    : m_owner(owner), m_source(source), m_target(target), m_deleteSource(deleteSource), m_newInstall(newInstall)
{ }

void AUTOINST::Add(std::unique_ptr<AUTOINST> child) { m_children.push_back(std::move(child)); }

int AUTOINST::Run(const AUTOINST& root)
{
    for (const std::unique_ptr<AUTOINST>& child : m_children) {
        const int result = child->Run(root);
        if (result != RESULT_SUCCESS)
            return result;
    }
    return RESULT_SUCCESS;
}

bool AUTOINST::NeedsCopy(LPCSTR source, LPCSTR target) { return !SameSizeAndTime(source, target); }

bool AUTOINST::MustComeFromFilePath(LPCSTR) const { return false; }

STR AUTOINST::SourcePath(LPCSTR name) const
{
    STR path = m_source;
    // A web source is read through the application's file provider, by URL.
    if (!IsWebLocation(m_source))
        return path.AppendPathPart(name);
    path.EnsureTrailingChar('/');
    path += name;
    return path;
}

// A full name ignores the target folder, so a list entry or caller can place a file elsewhere.
STR AUTOINST::TargetPath(LPCSTR name) const
{
    if (IsFullPath(name))
        return name;
    STR path = m_target;
    return path.AppendPathPart(name);
}

int AUTOINST::InstallOneFile(LPCSTR name, bool install, bool perform, bool& changed)
{
    // Cleared first, so that every early return reports no change.
    changed = false;
    const STR target = TargetPath(name);
    if (install) {
        // Code that is run, loaded or registered is never fetched from the web.
        if (MustComeFromFilePath(name) && IsWebLocation(m_source))
            return RESULT_NO_FILE;
        const STR source = SourcePath(name);
        // Checked before NeedsCopy, which also says yes for a missing source; the copy would then
        // fail with 7 instead of 10.
        if (!FNAME(source).Exists(false))
            return RESULT_NO_FILE;
        // With the same source and target path the file would be copied onto itself, even if an
        // override of NeedsCopy asked for it.
        if (source.CompareNoCase(target) == 0 || !NeedsCopy(source, target))
            return RESULT_SUCCESS;
        // Without perform the copy is never tried, and changed still becomes true below.
        if (perform && !CopyClientFile(m_owner, source, target))
            return RESULT_INSTALL_ERROR;
        changed = true;
        return RESULT_SUCCESS;
    }
    const FNAME file(target);
    // A target that is already gone is a success, so an uninstall can be repeated.
    if (!file.IsOnDriveType(DRIVE_FIXED) || !file.Exists(false))
        return RESULT_SUCCESS;
    if (perform) {
        if (!RemoveClientFile(m_owner, target))
            return RESULT_ACCESS_ERROR;
        const STR folder(target, 0, FindLastPathSeparator(target));
        // Only the client's target folder is a candidate: a file deleted by full path elsewhere
        // leaves its folder alone. A file that waits for the restart still fills the folder, which
        // then stays.
        if (folder.CompareNoCase(m_target) == 0)
            RemoveFolderIfEmpty(m_owner, folder);
    }
    changed = true;
    return RESULT_SUCCESS;
}

int AUTOINST::ProcessFilesOfType(DWORD mask, bool install)
{
    IWINSTITER files(GetClientFileList());
    while (const IWINSTFILE* file = files.Next()) {
        // Entries marked as not copied are skipped on install only; an uninstall still deletes
        // them.
        if (!(file->GetType() & mask) || (install && file->IsNotCopied()))
            continue;
        bool changed = false;
        const int result = InstallOneFile(*file, install, true, changed);
        // Only an install gives this result. A missing optional file is passed over, while a
        // missing required one ends the loop with 10.
        if (result == RESULT_NO_FILE && !file->IsRequired())
            continue;
        if (result != RESULT_SUCCESS)
            return result;
    }
    return RESULT_SUCCESS;
}

int AUTOINST::DeleteSourceCopies(DWORD mask)
{
    // Here the source copies are the installed files themselves and must not be deleted.
    if (m_source.CompareNoCase(m_target) == 0)
        return RESULT_SUCCESS;
    IWINSTITER files(GetClientFileList());
    while (const IWINSTFILE* file = files.Next()) {
        if (!(file->GetType() & mask))
            continue;
        const STR source = SourcePath(*file);
        if (FNAME(source).Exists(false) && !RemoveClientFile(m_owner, source))
            return RESULT_ACCESS_ERROR;
    }
    return RESULT_SUCCESS;
}

// On install a count of 2 becomes 3 for a new client but stays 2, unwritten, when the client was
// already registered. On uninstall 2 becomes 1, and 1 removes the value and gives 0.
bool AUTOINST::CountSharedDllUser(LPCSTR path, bool install, DWORD& count) const
{
    CREGKEY key(LOCATION_SHARED_DLLS, true, false);
    const STR name(path);
    CREGVAL value(key, &name);
    // A value of another type counts as absent: an install writes 1 over it, an uninstall leaves
    // it.
    const bool exists = value.ReadData() && value.GetType() == REG_DWORD;
    count = exists ? value.GetDword() : 0;
    if (install) {
        if (!m_newInstall && count != 0)
            return true;
        ++count;
        return value.SetDword(count, true);
    }
    if (!exists)
        return true;
    // Taking 0 and 1 together keeps the unsigned count from wrapping around below.
    if (count < 2) {
        count = 0;
        return key.DeleteValueByName(path);
    }
    --count;
    return value.SetDword(count, true);
}

bool CallDllEntry(LPCSTR path, LPCSTR name)
{
    const HMODULE library = LoadLibraryA(path);
    if (!library)
        return false;
    // The entry must have exactly this form and calling convention, as nothing checks it at run
    // time.
    typedef HRESULT(STDAPICALLTYPE * ENTRY)();
    const ENTRY entry = reinterpret_cast<ENTRY>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    if (entry)
        entry();
    FreeLibrary(library);
    return true;
}

bool RemoveClientFile(HWND owner, LPCSTR path)
{
    bool isProtected = false;
    // A protected file counts as not removed, whatever the call returned.
    return RemoveFileNowOrAtRestart(owner, path, isProtected, false, true) && !isProtected;
}

void RemoveFolderIfEmpty(HWND owner, LPCSTR folder)
{
    const FPATH path(folder);
    if (path.Exists(false) && path.IsEmptyFolder())
        RemoveFolder(owner, folder, false);
}
