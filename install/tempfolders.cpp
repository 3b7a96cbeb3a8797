/*
 * Finds folders that can be used for temporary and unapply files, and makes a placeholder file
 * when a shell item is missing. TEMPFLDR::Resolve tries one candidate after another and supplies
 * the base for both folder classes. IWRBTEMP then builds its subfolders on that base one level at
 * a time, giving new ones a restricted access list. TEMPSHELLITEM puts its placeholder in the
 * IWTEMP folder and deletes it only if it made it.
 */
#include "install/tempfolders.h"

#include "foundation/foldervars.h"
#include "foundation/impwrappers.h"
#include "foundation/settings.h"
#include "foundation/strarray.h"
#include "foundation/sysfolders.h"

#include <sddl.h>

#include <cstring>

namespace {

const int LOCATION_DIRECTORIES = 4;
const char TEMPORARY_FILES_SETTING[] = "Temporary Files Folder";
const char TEMPORARY_FILES_DEFAULT[] = "%TEMP%";
const char UNAPPLY_SETTING[] = "Unapply Folder";
const char UNAPPLY_DEFAULT[] = "%TEMP%\\UNAPPLY";
const char LAST_RESORT_TEMP[] = "C:\\TEMP";
const char LAST_RESORT_ROOT[] = "C:\\";
const char TEMPORARY_FILE_TEXT[] = "Temporary Portable Windows File";

bool FolderExists(const STR& path)
{
    return !path.IsEmpty() && FPATH(path).Exists(true);
}

bool FolderMade(const STR& path)
{
    return !path.IsEmpty() && FPATH(path).CreateFolderTree();
}

STR Expanded(LPCSTR text)
{
    STR expanded(text);
    ExpandPathVariables(expanded, true);
    return expanded;
}

// The access list of the unapply folders: the system, the administrators and
// the installing user may do everything, the users read; the entries pass to
// everything made inside. Null when it cannot be made; the caller frees it
// with LocalFree.
PSECURITY_DESCRIPTOR MakeUnapplySecurity()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    // Large enough for the structure and its SID: a SID takes at most 68 bytes, and TOKEN_USER
    // itself 16 in a 64-bit process.
    BYTE buffer[256];
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != FALSE;
    CloseHandle(token);
    LPSTR user = nullptr;
    if (!known || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user))
        return nullptr;
    STR sddl;
    // P keeps entries of the parent folder from being inherited, so only the four listed here
    // apply. OICI passes them on to files and subfolders.
    sddl.Format("D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%s)(A;OICI;GRGX;;;BU)", user);
    LocalFree(user);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    return descriptor;
}

// Makes folder with the unapply access list unless it exists; true when it
// exists afterwards.
bool MakeUnapplyFolder(const STR& folder)
{
    if (FolderExists(folder))
        return true;
    PSECURITY_DESCRIPTOR descriptor = MakeUnapplySecurity();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const BOOL made = ImpCreateDirectory(folder, descriptor ? &attributes : nullptr);
    // The attributes only point to the descriptor, so it is freed after the folder call.
    if (descriptor)
        LocalFree(descriptor);
    return made != FALSE;
}

}  // namespace

TEMPFLDR::TEMPFLDR(LPCSTR text, bool resolveWhenEmpty)
{
    // A null text with resolveWhenEmpty is resolved as an empty one, which fails the first test in
    // Resolve and goes on to the system's temporary folder.
    if ((text && *text) || resolveWhenEmpty)
        SetText(Resolve(text ? text : ""));
}

STR TEMPFLDR::Resolve(LPCSTR text)
{
    STR path = Expanded(text);
    if (FolderExists(path))
        return path;
    path = TEMPPATH();
    if (FolderMade(path))
        return path;
    path = Expanded("%TEMP%");
    // An unset variable stays in the text as it is. The comparison rejects that case, which would
    // otherwise be looked up as a relative folder literally named "%TEMP%".
    if (path.Compare("%TEMP%") != 0 && FolderExists(path))
        return path;
    path = Expanded("%TMP%");
    if (path.Compare("%TMP%") != 0 && FolderExists(path))
        return path;
    if (FolderMade(LAST_RESORT_TEMP))
        return LAST_RESORT_TEMP;
    // Returned without a test, so callers get a path even when all else failed.
    return LAST_RESORT_ROOT;
}

IWTEMP::IWTEMP()
    : TEMPFLDR(GetSettingString(LOCATION_DIRECTORIES, TEMPORARY_FILES_SETTING, TEMPORARY_FILES_DEFAULT),
               true)
{
}

IWRBTEMP::IWRBTEMP()
{
    STR path = ResolveChain(GetSettingString(LOCATION_DIRECTORIES, UNAPPLY_SETTING, UNAPPLY_DEFAULT));
    // An empty result means the setting held no path parts, so the default chain takes its place.
    if (path.IsEmpty())
        path = ResolveChain(UNAPPLY_DEFAULT);
    SetText(path);
}

STR IWRBTEMP::ResolveChain(LPCSTR text)
{
    STRARRAY parts;
    // Splitting comes before expanding, so a variable counts as one part however deep its folder
    // is. For "%TEMP%\UNAPPLY" with TEMP as C:\Work, Resolve gives C:\Work and the loop then makes
    // C:\Work\UNAPPLY.
    parts.SplitPath(text);
    if (parts.size() == 0)
        return STR();
    STR path = Resolve(parts.GetText(0));
    for (int i = 1; i < static_cast<int>(parts.size()); ++i) {
        STR next(path);
        next.AppendPathPart(Expanded(parts.GetText(i)));
        if (!MakeUnapplyFolder(next))
            break;
        // path moves on only after the folder is there, so a break leaves the last one that
        // worked.
        path = next;
    }
    return path;
}

TEMPSHELLITEM::TEMPSHELLITEM(LPCSTR path) : IWSFILE(path, false, REPORT_SILENT)
{
    if (FNAME(path).Exists(true))
        return;
    FPATH target = IWTEMP();
    target.AppendPathPart(FNAME(path).GetFileName());
    SetName(target);
    // A file already there under that name is used as it is; m_madeFile stays false, so the
    // destructor leaves it alone.
    if (FNAME(target).Exists(false))
        return;
    m_madeFile = Create(nullptr, REPORT_SILENT, false);
    // The size leaves out the text's ending null.
    if (m_madeFile)
        Write(nullptr, TEMPORARY_FILE_TEXT, sizeof TEMPORARY_FILE_TEXT - 1, REPORT_SILENT);
    Close(nullptr, REPORT_SILENT);
}

TEMPSHELLITEM::~TEMPSHELLITEM()
{
    // Closed first, since an open handle can keep the file from being deleted.
    Close(nullptr, REPORT_SILENT);
    if (m_madeFile)
        ImpDeleteFile(GetName());
}
