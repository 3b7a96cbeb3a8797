/*
 * Checks how the paths of Windows special folders are found: in the Shell Folders registry keys,
 * from built-in defaults, and through wrappers such as PROGRAMDIR and USERPROFILEDIR. The base
 * fixture lets a test present a chosen Windows version, and the derived fixtures add registry
 * values that a test overwrites or deletes. Many expected paths are built from the running
 * machine's own folders, so they must be read before a test changes the registry. The tests write
 * to the real registry, HKEY_LOCAL_MACHINE included, and need the rights to do so.
 */
#include "foundation/knownfolders.h"

#include "foundation/fname.h"
#include "foundation/osinfo.h"
#include "foundation/pathtext.h"
#include "foundation/sysfolders.h"
#include "foundation/valuestr.h"

#include "savedregvalue.h"

#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char CURRENT_VERSION[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char PROFILE_LIST[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ProfileList";

// Inserts no separator, so rest must bring its own backslash: "C:\WINDOWS" and "\FONTS" give
// "C:\WINDOWS\FONTS".
STR Joined(const STR& folder, LPCSTR rest)
{
    return STR(folder + rest);
}

// Drops the result of ReadShellFolder. A value that can't be read comes back as an empty path, so
// a caller that depends on one has to test for that.
STR ShellFolder(HKEY root, int index)
{
    STR path;
    ReadShellFolder(root, index, path);
    return path;
}

// googletest builds a new fixture object for each test, so a version presented through m_os
// belongs to one test. Registry members of derived fixtures are constructed after m_os and
// destroyed before it.
class SpecialFolders : public testing::Test {
protected:
    PRESENTEDOS m_os;
};

TEST_F(SpecialFolders, Names)
{
    EXPECT_STREQ("AppData", GetSpecialFolderName(0));
    EXPECT_STREQ("Start Menu", GetSpecialFolderName(SPECIALFOLDER_START_MENU));
    EXPECT_STREQ("Common Startup", GetSpecialFolderName(SPECIALFOLDER_COUNT - 1));
    // The valid indexes run from 0 to SPECIALFOLDER_COUNT - 1; the neighbours on both sides must
    // give null.
    EXPECT_EQ(nullptr, GetSpecialFolderName(-1));
    EXPECT_EQ(nullptr, GetSpecialFolderName(SPECIALFOLDER_COUNT));
}

TEST_F(SpecialFolders, Defaults)
{
    const STR& windows = GetWindowsFolder();
    const STR user = USERPROFILEDIR();
    const STR allUsers = Joined(windows, "\\Profiles\\All Users");
    // The platform is passed as an argument, so both families are checked without presenting a
    // version. Index 16 shows the difference: on NT it lies under Profiles\All Users, on 9x
    // directly under the Windows folder. An index out of range gives an empty path here, where
    // GetSpecialFolderName gives null.
    const struct {
        int index;
        bool isNT;
        STR expected;
    } cases[] = {
        {0, true, Joined(user, "\\APPLICATION DATA")},
        {5, false, Joined(windows, "\\FONTS")},
        {8, true, "C:\\MY DOCUMENTS"},
        {14, false, Joined(user, "\\START MENU\\PROGRAMS\\STARTUP")},
        {16, true, Joined(allUsers, "\\DESKTOP")},
        {16, false, Joined(windows, "\\DESKTOP")},
        {19, true, Joined(allUsers, "\\START MENU\\PROGRAMS\\STARTUP")},
        {-1, true, ""},
        {SPECIALFOLDER_COUNT, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.isNT ? " NT" : " 9x"));
        EXPECT_STREQ(c.expected, GetDefaultSpecialFolder(c.index, c.isNT));
    }
}

// The Cache value of the user's Shell Folders, changed by the test.
class ShellFolderValue : public SpecialFolders {
protected:
    SAVEDREGVALUE m_cache{HKEY_CURRENT_USER, SHELL_FOLDERS, "Cache"};
};

TEST_F(ShellFolderValue, RegistryValueElseDefault)
{
    // Must stay the index whose registry value is named "Cache", the value m_cache changes.
    const int CACHE = 1;
    const STR fallback = GetDefaultSpecialFolder(CACHE, IsWindowsNT());
    // The value's type decides, not its bytes: REG_BINARY is refused although it holds a usable
    // path. REG_EXPAND_SZ is expanded, so with WINDIR as C:\WINDOWS the second row reads as
    // C:\WINDOWS\FVCACHE.
    const struct {
        DWORD type;
        std::string data;   // empty: no value
        bool found;
        STR expected;
    } cases[] = {
        {REG_SZ, "C:\\FVTEST\\CACHE", true, "C:\\FVTEST\\CACHE"},
        {REG_EXPAND_SZ, "%WINDIR%\\FVCACHE", true, Joined(ENVVAR("WINDIR"), "\\FVCACHE")},
        {REG_BINARY, "C:\\FVTEST", false, fallback},
        {REG_SZ, "", false, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        if (c.data.empty())
            m_cache.Delete();
        else
            m_cache.SetText(c.type, c.data);
        // Starts with text so that a failed read is seen to clear the string, not just leave it
        // alone.
        STR read("left over");
        EXPECT_EQ(c.found, ReadShellFolder(HKEY_CURRENT_USER, CACHE, read));
        EXPECT_STREQ(c.found ? c.expected : STR(), read);
        // ReadShellFolder reports what the registry holds, while MSREG adds the default on top. In
        // the rows not found, expected therefore applies to MSREG alone.
        EXPECT_STREQ(c.expected, MSREG(CACHE));
    }
}

TEST_F(SpecialFolders, SharedFoldersOfNtAreReadForAllUsers)
{
    m_os.Present(VER_PLATFORM_WIN32_NT, 5, 0);
    const STR shared = ShellFolder(HKEY_LOCAL_MACHINE, SPECIALFOLDER_COMMON_DESKTOP);
    // If the machine had no such value, MSREG could return the default and the comparison below
    // would say nothing about the registry, so the test stops here.
    ASSERT_FALSE(shared.IsEmpty());
    EXPECT_STREQ(shared, MSREG(SPECIALFOLDER_COMMON_DESKTOP));
    EXPECT_STRNE(MSREG(SPECIALFOLDER_DESKTOP), MSREG(SPECIALFOLDER_COMMON_DESKTOP));
}

TEST_F(SpecialFolders, SharedFoldersOf9xAreTheUsersOwn)
{
    m_os.PresentWindows98();
    // Pairs of a shared folder and the user's folder that takes its place. In the last one, the
    // all-users Startup folder 19 must give the same path as the user's own Startup folder 14.
    const struct {
        int shared;
        int own;
    } cases[] = {{16, 3}, {17, 13}, {18, 10}, {19, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        EXPECT_STREQ(MSREG(c.own), MSREG(c.shared));
    }
    // The loop shows only that the pairs agree; this ties one of them to the current user's
    // registry value.
    EXPECT_STREQ(ShellFolder(HKEY_CURRENT_USER, SPECIALFOLDER_DESKTOP), MSREG(SPECIALFOLDER_COMMON_DESKTOP));
}

TEST_F(SpecialFolders, TableHoldsEveryFolder)
{
    // No version is presented, so the table and the fresh lookups are compared for the system the
    // test runs on.
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(MSREG(index), GetSpecialFolderPath(index));
    }
    EXPECT_STREQ("", GetSpecialFolderPath(SPECIALFOLDER_COUNT));
}

// The system's program-files settings, changed by the test.
class ProgramFolders : public SpecialFolders {
protected:
    SAVEDREGVALUE m_programs{HKEY_LOCAL_MACHINE, CURRENT_VERSION, "ProgramFilesDir"};
    SAVEDREGVALUE m_common{HKEY_LOCAL_MACHINE, CURRENT_VERSION, "CommonFilesDir"};
};

TEST_F(ProgramFolders, SettingWhenTheFolderExists)
{
    const STR& windows = GetWindowsFolder();
    // The Windows folder serves as a setting because it exists and differs from the default, so
    // getting it back proves that the registry value was used. A setting that names a missing
    // folder counts the same as no setting.
    const struct {
        STR setting;   // empty: no value
        STR programs;
        STR common;
    } cases[] = {
        {windows, windows, windows},
        {"C:\\FVTEST\\NO SUCH FOLDER", "C:\\Program Files", "C:\\Program Files\\Common Files"},
        {"", "C:\\Program Files", "C:\\Program Files\\Common Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.setting.IsEmpty()) {
            m_programs.Delete();
            m_common.Delete();
        } else {
            m_programs.SetText(REG_SZ, static_cast<LPCSTR>(c.setting));
            m_common.SetText(REG_SZ, static_cast<LPCSTR>(c.setting));
        }
        EXPECT_STREQ(c.programs, PROGRAMDIR());
        EXPECT_STREQ(c.common, COMMONDIR());
    }
}

// The user's Desktop shell folder, changed by the test.
class ProfileFolders : public SpecialFolders {
protected:
    SAVEDREGVALUE m_desktop{HKEY_CURRENT_USER, SHELL_FOLDERS, "Desktop"};
};

STR FolderAbove(const STR& path)
{
    STR folder;
    FolderOfPath(path, folder);
    return folder;
}

TEST_F(ProfileFolders, ProfilesOfNtFromTheSystem)
{
    m_os.Present(VER_PLATFORM_WIN32_NT, 5, 0);
    const USERPROFILEDIR user;
    EXPECT_STREQ(ENVVAR("USERPROFILE"), user);
    // The profiles folder is the parent of the user's profile: C:\Users\me gives C:\Users.
    EXPECT_STREQ(FolderAbove(user), PROFILESDIR());
}

TEST_F(ProfileFolders, UserProfileOf9xFromTheProfileList)
{
    m_os.PresentWindows98();
    // The profile list entry is a subkey named after the current user.
    const std::string key = std::string(PROFILE_LIST) + "\\" + static_cast<LPCSTR>(USERNAME(true));
    {
        // The inner scope destroys image before the key is deleted below, so whatever its
        // destructor does to the value happens while the key still exists.
        SAVEDREGVALUE image(HKEY_LOCAL_MACHINE, key, "ProfileImagePath");
        // Fonts is a folder under Windows that no default would yield as a user profile, so a
        // match shows that the entry was read and its variable expanded.
        image.SetText(REG_EXPAND_SZ, "%WINDIR%\\Fonts");
        EXPECT_STREQ(Joined(ENVVAR("WINDIR"), "\\Fonts"), USERPROFILEDIR());
    }
    // The next test relies on there being no profile list entry for this user, so the key must not
    // stay behind.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
}

// Without a profile list entry: the folder above the Desktop when it exists,
// else the Windows folder; the profiles folder is never the Windows folder.
TEST_F(ProfileFolders, ProfilesOf9xFromTheDesktopElseTheWindowsFolder)
{
    m_os.PresentWindows98();
    const STR& windows = GetWindowsFolder();
    // Read before the loop overwrites the Desktop value; afterwards the user's real path would no
    // longer be there to compare with.
    const STR usersDesktop = ShellFolder(HKEY_CURRENT_USER, SPECIALFOLDER_DESKTOP);
    const STR usersProfile = FolderAbove(usersDesktop);
    const STR windowsProfiles = Joined(windows, "\\Profiles");
    // The second row ends in a backslash and must still give Fonts as the user's folder. The
    // folder above Fonts is the Windows folder itself, so the profiles folder becomes its Profiles
    // subfolder. In the last row the folder above the Desktop is missing, and both results fall
    // back.
    const struct {
        STR desktop;
        STR user;
        STR profiles;
    } cases[] = {
        {usersDesktop, usersProfile, FolderAbove(usersProfile)},
        {Joined(windows, "\\Fonts\\Desktop\\"), Joined(windows, "\\Fonts"), windowsProfiles},
        {"C:\\FVTEST\\NO SUCH USER\\Desktop", windows, windowsProfiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        m_desktop.SetText(REG_SZ, static_cast<LPCSTR>(c.desktop));
        EXPECT_STREQ(c.user, USERPROFILEDIR());
        EXPECT_STREQ(c.profiles, PROFILESDIR());
    }
}

}  // namespace
