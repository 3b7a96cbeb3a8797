/*
 * Checks both directions between folder paths and variables such as %WINDIR%, and the search for
 * paths inside a longer text. ToVariables runs against a made-up folder table, so its cases do not
 * depend on the machine, while the expanding tests build their expected texts from the folders of
 * this system. Results come back in the text passed in or, from the two form functions, as a new
 * STR that is null when nothing was replaced. PathsIn repeats the search until it fails.
 */
#include "foundation/foldervars.h"

#include "foundation/clock.h"
#include "foundation/knownfolders.h"
#include "foundation/sysfolders.h"

#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::pair<int, LPCSTR>> LAYOUT;

// A Windows 9x layout; the folders not listed are empty and never replaced.
const LAYOUT LAYOUT_9X = {
    {3, "C:\\WINDOWS\\DESKTOP"},
    {5, "C:\\WINDOWS\\FONTS"},
    {8, "C:\\MY DOCUMENTS"},
    {10, "C:\\WINDOWS\\START MENU\\PROGRAMS"},
    {13, "C:\\WINDOWS\\START MENU"},
    {14, "C:\\WINDOWS\\START MENU\\PROGRAMS\\STARTUP"},
};

STR ToVariables(LPCSTR text, const LAYOUT& layout)
{
    STRARRAY folders;
    // Each index gets an entry first, since the layout names only a few and GetAt then sets those
    // by number.
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index)
        folders.AddText("");
    for (const auto& folder : layout)
        *folders.GetAt(static_cast<unsigned>(folder.first)) = folder.second;
    STR result(text);
    PathToVariables(result, folders, "C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS");
    return result;
}

struct TEXTCASE {
    LPCSTR text;
    LPCSTR expected;
};

TEST(FolderVariables, PathsBecomeVariables)
{
    const TEXTCASE cases[] = {
        {"C:\\WINDOWS\\START MENU\\PROGRAMS\\X.LNK", "%Programs%\\X.LNK"},
        {"c:\\windows\\start menu\\programs\\startup\\a.lnk", "%Startup%\\a.lnk"},
        {"C:\\WINDOWS\\START MENU\\Y.LNK", "%Start Menu%\\Y.LNK"},
        {"C:\\MY DOCUMENTS\\A.DOC", "%Personal%\\A.DOC"},
        {"C:\\WINDOWS\\SYSTEM\\A.DLL", "%WINSYSDIR%\\A.DLL"},
        {"C:\\WINDOWS\\SYSTEMX\\A.DLL", "%WINDIR%\\SYSTEMX\\A.DLL"},
        {"C:\\WINDOWS.OLD", "%WINDIR%.OLD"},
        {"C:\\WINDOWS", "%WINDIR%"},
        {"C:\\WINDOWS C:\\WINDOWS\\FONTS", "%WINDIR% %Fonts%"},
        {"C:\\WINDOWS\\DESKTOP;C:\\WINDOWS\\DESKTOP\\B", "%Desktop%;%Desktop%\\B"},
        {"D:\\DATA\\C.TXT", "D:\\DATA\\C.TXT"},
        {"", ""},
    };
    // The longest folder that fits wins, whatever its index: Startup at 14 lies inside Programs at
    // 10, which would otherwise leave "%Programs%\startup\a.lnk". Letter case is ignored in the
    // match, and the rest of the text keeps its own.
    for (const TEXTCASE& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.expected, ToVariables(c.text, LAYOUT_9X));
    }
}

// A folder followed by a character that a short name may hold goes on into
// another name; each occurrence is judged on its own.
TEST(FolderVariables, ReplacedOnlyAtPathBoundaries)
{
    const TEXTCASE cases[] = {
        {"C:\\WINDOWSX", "C:\\WINDOWSX"},
        {"C:\\WINDOWSX;C:\\WINDOWS", "C:\\WINDOWSX;%WINDIR%"},
        {"C:\\WINDOWS;C:\\WINDOWSX", "%WINDIR%;C:\\WINDOWSX"},
        {"C:\\WINDOWS\\FONTS2;C:\\WINDOWS\\FONTS\\A", "%WINDIR%\\FONTS2;%Fonts%\\A"},
        {"C:\\WINDOWS\\SYSTEM32 C:\\WINDOWS\\SYSTEM", "%WINDIR%\\SYSTEM32 %WINSYSDIR%"},
    };
    // A longer name rules out only the folder it extends. In "C:\WINDOWS\FONTS2" the 2 rules out
    // Fonts, but WINDOWS ends at a backslash and is still replaced.
    for (const TEXTCASE& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.expected, ToVariables(c.text, LAYOUT_9X));
    }
}

// Folder texts that occur inside a variable's name ("Start" in "%Start
// Menu%") are never replaced there, so the replacing ends.
TEST(FolderVariables, VariablesPutInAreNotSearchedAgain)
{
    const struct {
        LAYOUT folders;
        LPCSTR text;
        LPCSTR expected;
    } cases[] = {
        {{{13, "Start"}}, "Start here", "%Start Menu% here"},
        {{{16, "Common"}}, "Common;Common", "%Common Desktop%;%Common Desktop%"},
        {{{13, "C:\\WINDOWS\\START MENU"}, {5, "Start"}}, "C:\\WINDOWS\\START MENU\\X", "%Start Menu%\\X"},
        {{{3, "Desktop"}}, "Common Desktop", "Common %Desktop%"},
    };
    // In the first case "Start" becomes "%Start Menu%", which holds "Start" again; searching the
    // new text over and over would never end. In the third, the longer folder is replaced and the
    // "Start" inside its variable is passed over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.expected, ToVariables(c.text, c.folders));
    }
}

STR Joined(const STR& folder, LPCSTR rest)
{
    return STR(folder + rest);
}

TEST(FolderVariables, VariablesBecomePaths)
{
    const STR& programs = GetSpecialFolderPath(SPECIALFOLDER_PROGRAMS);
    const struct {
        LPCSTR text;
        STR expected;
    } cases[] = {
        {"%Programs%\\X.LNK", Joined(programs, "\\X.LNK")},
        {"%programs%", programs},
        {"%Start Menu%;%Startup%", Joined(GetSpecialFolderPath(13), ";") + GetSpecialFolderPath(14)},
        {"%WINDIR%\\WIN.INI", Joined(GetWindowsFolder(), "\\WIN.INI")},
        {"%winsysdir%\\A.DLL", Joined(GetSystemFolder(), "\\A.DLL")},
        {"%NOSUCH%\\%TEMP%", "%NOSUCH%\\%TEMP%"},
        {"%Programs", "%Programs"},
    };
    // Names match in any letter case. A name that is not known, an environment variable while the
    // second argument is false, and a percent sign without its partner stay as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        STR text(c.text);
        ExpandPathVariables(text, false);
        EXPECT_STREQ(c.expected, text);
    }
}

// Each folder of this system goes to its variable and back.
TEST(FolderVariables, EveryFolderRoundTrips)
{
    // The way back needs folders with different paths: if two shared one, the text could turn into
    // only one of their variables and the other index would fail.
    for (int index = 0; index < SPECIALFOLDER_COUNT; ++index) {
        const std::string variable = std::string("%") + GetSpecialFolderName(index) + "%\\F.TXT";
        SCOPED_TRACE(variable);
        STR text(variable.c_str());
        ExpandPathVariables(text, false);
        EXPECT_STREQ(Joined(GetSpecialFolderPath(index), "\\F.TXT"), text);
        PathToVariables(text);
        EXPECT_STREQ(variable.c_str(), text);
    }
}

SYSTEMTIME In2005(bool)
{
    // A month of one digit, so that the expected 03 also checks the leading zero.
    return SystemTimeOf(2005, 3, 7);
}

TEST(FolderVariables, EnvironmentAndProgramVariablesOnRequest)
{
    SetEnvironmentVariableA("FVTEST", "from env");
    STR text("%Fonts%\\%IW_year%-%IW_month%\\%FVTEST%\\%NOSUCH%");
    STR unexpanded(text);
    {
        // The clock is swapped only inside this block, which covers both calls. The same text goes
        // through with the argument true and then false; the second time only the folder variable
        // is replaced.
        const CLOCKSWAP in2005(In2005);
        ExpandPathVariables(text, true);
        ExpandPathVariables(unexpanded, false);
    }
    SetEnvironmentVariableA("FVTEST", nullptr);

    const STR& fonts = GetSpecialFolderPath(5);
    EXPECT_STREQ(Joined(fonts, "\\2005-03\\from env\\%NOSUCH%"), text);
    EXPECT_STREQ(Joined(fonts, "\\%IW_year%-%IW_month%\\%FVTEST%\\%NOSUCH%"), unexpanded);
}

TEST(FolderVariables, VariableFormOfAPath)
{
    // The table keeps a plain pointer to the text of this STR, which must therefore outlive it.
    const STR windows = Joined(GetWindowsFolder(), "\\WIN.INI");
    const struct {
        LPCSTR text;
        LPCSTR expected;   // null: no new text
    } cases[] = {
        {"readme.txt", nullptr},
        {"C:", nullptr},
        {"D:\\DATA\\X", nullptr},
        {nullptr, nullptr},
        {windows, "%WINDIR%\\WIN.INI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        const std::unique_ptr<STR> form = PathToVariableForm(c.text);
        if (!c.expected) {
            EXPECT_EQ(nullptr, form);
            continue;
        }
        ASSERT_NE(nullptr, form);
        EXPECT_STREQ(c.expected, *form);
    }
}

TEST(FolderVariables, ExpandedFormOfAText)
{
    const STR system = Joined(GetSystemFolder(), "\\A.DLL");
    const STR windows = Joined(GetWindowsFolder(), "\\A.DLL");
    const struct {
        LPCSTR text;
        bool systemOnly;
        LPCSTR expected;   // null: no new text
    } cases[] = {
        {"%%", false, nullptr},
        {"no variables", false, nullptr},
        {"%NOSUCH%", false, nullptr},
        {"%WINDIR%\\A.DLL", true, nullptr},
        {"%WINSYSDIR%\\A.DLL", true, system},
        {"%WINDIR%\\A.DLL", false, windows},
    };
    // With systemOnly set, %WINDIR% stays and, as nothing else was replaced, the result is null;
    // %WINSYSDIR% is still expanded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<STR> form = ExpandVariableForm(c.text, false, c.systemOnly);
        if (!c.expected) {
            EXPECT_EQ(nullptr, form);
            continue;
        }
        ASSERT_NE(nullptr, form);
        EXPECT_STREQ(c.expected, *form);
    }
}

// Every path of text as "start:path".
std::vector<std::string> PathsIn(LPCSTR text, bool strict, const SSTRARRAY* names = nullptr)
{
    std::vector<std::string> found;
    int position = 0;
    STR path;
    int start = -1;
    // Each successful call has to move position past what it found, or the loop would not end.
    while (FindNextPathInText(text, position, path, start, names, strict))
        found.push_back(std::to_string(start) + ":" + static_cast<LPCSTR>(path));
    return found;
}

TEST(FolderVariables, PathsEmbeddedInText)
{
    typedef std::vector<std::string> PATHS;
    const struct {
        LPCSTR text;
        bool strict;
        PATHS expected;
    } cases[] = {
        {"copy C:\\DIR\\FILE.TXT now", false, {"5:C:\\DIR\\FILE.TXT now"}},
        {"copy C:\\DIR\\FILE.TXT now", true, {"5:C:\\DIR\\FILE.TXT"}},
        {"x:\\Files\\Read Me.txt.", false, {"0:x:\\Files\\Read Me.txt"}},
        {"C:\\", false, {"0:C:\\"}},
        {"C:\\A;D:\\B", false, {"0:C:\\A", "5:D:\\B"}},
        {"C:\\DIR \\X", false, {"0:C:\\DIR"}},
        {"C:\\DIR\\ X", false, {"0:C:\\DIR"}},
        {"C:\\DIR\\%TEMP%", false, {"0:C:\\DIR"}},
        {"C:\\DIR\\\\X", false, {"0:C:\\DIR", "6:\\\\X"}},
        {"%WINDIR%\\WIN.INI", false, {"0:%WINDIR%\\WIN.INI"}},
        {"run %systemroot%\\x.exe", true, {"4:%systemroot%\\x.exe"}},
        {"%Start Menu%\\A.LNK", true, {"0:%Start Menu%\\A.LNK"}},
        {"%windir%C:\\x", false, {"8:C:\\x"}},
        {"%NOSUCH%\\x", false, {}},
        {"100% of %%", false, {}},
        {"\\\\SERVER\\SHARE\\F.TXT", false, {"0:\\\\SERVER\\SHARE\\F.TXT"}},
        {"\\\\SRV \\X", false, {"0:\\\\SRV"}},
        {"\\\\ \\X", false, {}},
        {"no path here", false, {}},
    };
    // Strict ends a path at a space; otherwise " now" counts as part of the name. A closing dot is
    // dropped. A variable starts a path only if it is known and a backslash follows. In
    // "C:\DIR\\X" the first path stops after 6 characters, and the double backslash at 6 starts a
    // share path.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.strict ? " strict" : ""));
        EXPECT_EQ(c.expected, PathsIn(c.text, c.strict));
    }
}

TEST(FolderVariables, FurtherVariableNames)
{
    SSTRARRAY names;
    names.AddText("APPDIR");
    names.AddText("NOSUCH");
    // The list adds names, given without percent signs, to the known ones; they too match in any
    // letter case.
    EXPECT_EQ(std::vector<std::string>{"0:%nosuch%\\x"}, PathsIn("%nosuch%\\x", false, &names));
    EXPECT_EQ(std::vector<std::string>{}, PathsIn("%OTHER%\\x", false, &names));
}

TEST(FolderVariables, SearchGoesOnFromThePosition)
{
    LPCSTR text = "C:\\A D:\\B";
    // Position 3 is inside "C:\A", past its drive letter, so the search finds "D:\B" at 5 and
    // stops at 9, the length of the text. A failed search leaves path and start as they were.
    int position = 3;
    STR path("untouched");
    int start = -1;
    ASSERT_TRUE(FindNextPathInText(text, position, path, start, nullptr, true));
    EXPECT_STREQ("D:\\B", path);
    EXPECT_EQ(5, start);
    EXPECT_EQ(9, position);
    EXPECT_FALSE(FindNextPathInText(text, position, path, start, nullptr, true));
    EXPECT_STREQ("D:\\B", path);
    EXPECT_EQ(5, start);
}

}  // namespace
