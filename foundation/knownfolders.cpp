/*
 * Works out the paths of the shell, program and profile folders by trying the registry or the
 * system first and falling back to built-in defaults. MSREG resolves one shell folder through
 * ReadShellFolder and, when that yields nothing, through the default table, whose "U:" entries
 * construct a USERPROFILEDIR. REGS collects the results in index order and GetSpecialFolderPath
 * keeps one such table for the whole process. The other folder classes look their answer up again
 * at each construction. USERPROFILEDIR reads the registry directly and not through that table,
 * because it runs while the table is being filled.
 */
#include "foundation/knownfolders.h"

#include "foundation/dll.h"
#include "foundation/fname.h"
#include "foundation/osinfo.h"
#include "foundation/pathtext.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "foundation/sysfolders.h"
#include "foundation/valuestr.h"

#include <memory>
#include <vector>

namespace {

struct SPECIALFOLDER {
    LPCSTR name;
    LPCSTR defaultPath;   // "W:" Windows, "U:" user profile, "A:" all users
};

// The position in this table is the folder's index, so the order must agree with the
// SPECIALFOLDER_ constants: "Desktop" stands at 3 and "Common Desktop" at 16. A default with any
// other drive letter, such as that of "Personal", is used as it stands.
const SPECIALFOLDER FOLDERS[SPECIALFOLDER_COUNT] = {
    {"AppData", "U:\\APPLICATION DATA"},
    {"Cache", "U:\\TEMPORARY INTERNET FILES"},
    {"Cookies", "U:\\COOKIES"},
    {"Desktop", "U:\\DESKTOP"},
    {"Favorites", "U:\\FAVORITES"},
    {"Fonts", "W:\\FONTS"},
    {"History", "U:\\HISTORY"},
    {"NetHood", "U:\\NETHOOD"},
    {"Personal", "C:\\MY DOCUMENTS"},
    {"PrintHood", "U:\\PRINTHOOD"},
    {"Programs", "U:\\START MENU\\PROGRAMS"},
    {"Recent", "U:\\RECENT"},
    {"SendTo", "W:\\SENDTO"},
    {"Start Menu", "U:\\START MENU"},
    {"Startup", "U:\\START MENU\\PROGRAMS\\STARTUP"},
    {"Templates", "W:\\SHELLNEW"},
    {"Common Desktop", "A:\\DESKTOP"},
    {"Common Start Menu", "A:\\START MENU"},
    {"Common Programs", "A:\\START MENU\\PROGRAMS"},
    {"Common Startup", "A:\\START MENU\\PROGRAMS\\STARTUP"},
};

// Windows 9x has no shared folders: each is the user's own counterpart.
const int PER_USER_COUNTERPARTS[] = {
    SPECIALFOLDER_DESKTOP, SPECIALFOLDER_START_MENU, SPECIALFOLDER_PROGRAMS, SPECIALFOLDER_STARTUP};

const char SHELL_FOLDERS_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Settings locations: HKLM\Software\Microsoft\Windows\CurrentVersion and its
// ProfileList.
const int LOCATION_MACHINE_CURRENT_VERSION = 18;
const int LOCATION_PROFILE_LIST = 20;

// In characters. A path that does not fit makes the system call fail, and the caller then moves on
// to its next candidate.
const DWORD PROFILE_BUFFER_SIZE = 4096;

typedef BOOL(WINAPI* GETUSERPROFILEDIRECTORY)(HANDLE token, LPSTR folder, LPDWORD size);
typedef BOOL(WINAPI* GETPROFILESDIRECTORY)(LPSTR folder, LPDWORD size);

bool IsSpecialFolderIndex(int index)
{
    return index >= 0 && index < SPECIALFOLDER_COUNT;
}

bool IsExistingFolder(const STR& path)
{
    return !path.IsEmpty() && FPATH(path).Exists(true);
}

// Compares text only, ignoring case: two spellings of one folder, such as with and without a
// trailing backslash, count as different.
bool IsSameFolder(const STR& a, const STR& b)
{
    return a.CompareNoCase(b) == 0;
}

// "C:\a\b" and "C:\a\b\" both give "C:\a".
STR ParentFolder(STR path)
{
    path.RemoveTrailingChar('\\');
    STR parent;
    FolderOfPath(path, parent);
    return parent;
}

STR InWindowsFolder(LPCSTR part)
{
    STR path(GetWindowsFolder());
    return path.AppendPathPart(part);
}

STR WindowsProfilesFolder()
{
    return InWindowsFolder("Profiles");
}

// The all-users profile of an NT system; 9x keeps shared items in the
// Windows folder.
STR AllUsersFolder(bool isNT)
{
    if (!isNT)
        return GetWindowsFolder();
    STR path = WindowsProfilesFolder();
    return path.AppendPathPart("All Users");
}

// The setting of the current-version key when it names an existing folder.
void TakeSettingIfFolder(STR& folder, LPCSTR settingName)
{
    // A missing setting reads as "", which IsExistingFolder rejects, so folder keeps the default
    // its constructor gave it.
    const STR setting = GetSettingString(LOCATION_MACHINE_CURRENT_VERSION, settingName, "");
    if (IsExistingFolder(setting))
        folder = setting;
}

// Lets a unique_ptr<void> own a HANDLE, so the token is closed on every return path.
struct HANDLECLOSER {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// USERENV.DLL exists on NT only, so its entries are looked up at run time.
STR ProfileOfProcessToken()
{
    DLL userenv("USERENV.DLL");
    if (!userenv.Load())
        return STR();
    const auto getFolder = ProcCast<GETUSERPROFILEDIRECTORY>(userenv.GetProc("GetUserProfileDirectoryA"));
    HANDLE opened = nullptr;
    // The entry point is tested first, so no token is opened when there is nothing to pass it to.
    // From the next statement on, the unique_ptr owns it.
    if (!getFolder || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return STR();
    const std::unique_ptr<void, HANDLECLOSER> token(opened);
    std::vector<char> buffer(PROFILE_BUFFER_SIZE);
    DWORD size = PROFILE_BUFFER_SIZE;
    const bool found = getFolder(token.get(), buffer.data(), &size) != FALSE;
    return found ? STR(buffer.data()) : STR();
}

STR ProfilesOfSystem()
{
    DLL userenv("USERENV.DLL");
    if (!userenv.Load())
        return STR();
    const auto getFolder = ProcCast<GETPROFILESDIRECTORY>(userenv.GetProc("GetProfilesDirectoryA"));
    if (!getFolder)
        return STR();
    std::vector<char> buffer(PROFILE_BUFFER_SIZE);
    DWORD size = PROFILE_BUFFER_SIZE;
    return getFolder(buffer.data(), &size) ? STR(buffer.data()) : STR();
}

STR ProfileOfRegistry()
{
    const USERNAME user(true);
    const CREGKEY key(LOCATION_PROFILE_LIST, false, true, &user);
    return key.ReadString("ProfileImagePath", "");
}

// Must not use GetSpecialFolderPath: this can run inside the construction of its static table, and
// entering that initialization again is undefined behaviour.
STR FolderAboveDesktop()
{
    STR desktop;
    return ReadShellFolder(HKEY_CURRENT_USER, SPECIALFOLDER_DESKTOP, desktop) ? ParentFolder(desktop) : STR();
}

STR UserFolderInProfiles()
{
    STR path = WindowsProfilesFolder();
    return path.AppendPathPart(USERNAME(true));
}

// The defaults begin with their marker; only that leading marker is
// replaced, so a replacement that names a drive W:, U: or A: stays intact.
STR ExpandDefaultMarker(LPCSTR defaultPath, bool isNT)
{
    // A default needs at least two characters here, since the second is read unconditionally and
    // the text after the marker starts at offset 2.
    const char marker = defaultPath[1] == ':' ? defaultPath[0] : 0;
    STR path;
    switch (marker) {
    case 'W':
        path = GetWindowsFolder();
        break;
    case 'U':
        path = USERPROFILEDIR();
        break;
    case 'A':
        path = AllUsersFolder(isNT);
        break;
    default:
        return STR(defaultPath);
    }
    // Skips the two marker characters but keeps the backslash: with the Windows folder at
    // C:\WINDOWS, "W:\FONTS" becomes "C:\WINDOWS" + "\FONTS".
    return path + (defaultPath + 2);
}

}  // namespace

LPCSTR GetSpecialFolderName(int index)
{
    return IsSpecialFolderIndex(index) ? FOLDERS[index].name : nullptr;
}

bool ReadShellFolder(HKEY root, int index, STR& path)
{
    // Emptied first, so a bad index leaves "" and not the caller's earlier text.
    path.Empty();
    if (!IsSpecialFolderIndex(index))
        return false;
    const STR subPath(SHELL_FOLDERS_KEY);
    const CREGKEY key(root, &subPath, true, true);
    path = key.ReadString(FOLDERS[index].name, "");
    return !path.IsEmpty();
}

STR GetDefaultSpecialFolder(int index, bool isNT)
{
    if (!IsSpecialFolderIndex(index))
        return STR();
    return ExpandDefaultMarker(FOLDERS[index].defaultPath, isNT);
}

const STR& GetSpecialFolderPath(int index)
{
    // Built on the first call and never refreshed, so later registry changes are not seen. The
    // returned references stay valid because both objects are static.
    static const REGS table;
    static const STR none;
    return IsSpecialFolderIndex(index) ? *table.GetAt(static_cast<unsigned>(index)) : none;
}

MSREG::MSREG(int index)
{
    if (!IsSpecialFolderIndex(index))
        return;
    const bool isNT = IsWindowsNT();
    HKEY root = HKEY_CURRENT_USER;
    // On 9x the index itself is replaced, which switches both the registry value and the default.
    // Index 17 gives 17 - 16 = 1, the user's "Start Menu", with default "U:\START MENU"; on NT it
    // stays 17 and is read under HKEY_LOCAL_MACHINE.
    if (index >= SPECIALFOLDER_COMMON_DESKTOP) {
        if (isNT)
            root = HKEY_LOCAL_MACHINE;
        else
            index = PER_USER_COUNTERPARTS[index - SPECIALFOLDER_COMMON_DESKTOP];
    }
    if (!ReadShellFolder(root, index, *this))
        SetText(GetDefaultSpecialFolder(index, isNT));
}

REGS::REGS()
{
    // Each index adds exactly one entry, even if its text is empty; otherwise later folders would
    // shift away from their index.
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index)
        Add(MSREG(index));
}

PROGRAMDIR::PROGRAMDIR() : STR("C:\\Program Files")
{
    TakeSettingIfFolder(*this, "ProgramFilesDir");
}

COMMONDIR::COMMONDIR() : STR("C:\\Program Files\\Common Files")
{
    TakeSettingIfFolder(*this, "CommonFilesDir");
}

USERPROFILEDIR::USERPROFILEDIR()
{
    // Candidates are computed one at a time, so the registry and Profiles lookups are made only
    // when the earlier answer is empty or names no existing folder. The final Windows folder is
    // taken without a check.
    const STR systemAnswer = IsWindowsNT() ? ProfileOfProcessToken() : ProfileOfRegistry();
    if (IsExistingFolder(systemAnswer)) {
        SetText(systemAnswer);
        return;
    }
    const STR aboveDesktop = FolderAboveDesktop();
    if (IsExistingFolder(aboveDesktop)) {
        SetText(aboveDesktop);
        return;
    }
    const STR inProfiles = UserFolderInProfiles();
    SetText(IsExistingFolder(inProfiles) ? inProfiles : STR(GetWindowsFolder()));
}

PROFILESDIR::PROFILESDIR()
{
    if (IsWindowsNT()) {
        const STR systemAnswer = ProfilesOfSystem();
        if (IsExistingFolder(systemAnswer)) {
            SetText(systemAnswer);
            return;
        }
    }
    const STR& windows = GetWindowsFolder();
    const USERPROFILEDIR user;
    const STR above = ParentFolder(user);
    // When USERPROFILEDIR fell back to C:\WINDOWS, the folder above it would be the drive root;
    // when the profile lies directly in C:\WINDOWS, the folder above is the Windows folder.
    // Neither holds profiles, so both cases go on to "Profiles", which is returned whether or not
    // it exists.
    if (!IsSameFolder(user, windows) && !IsSameFolder(above, windows) && IsExistingFolder(above)) {
        SetText(above);
        return;
    }
    SetText(WindowsProfilesFolder());
}
