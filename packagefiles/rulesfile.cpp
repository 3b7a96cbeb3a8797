// Where the rules file is, and its "File Definitions" lists and flags.
#include "packagefiles/rules.h"

#include "foundation/app.h"
#include "foundation/impwrappers.h"
#include "foundation/pathtext.h"
#include "foundation/sysfolders.h"

#include <cstring>
#include <vector>

namespace {

// Finds the rules file and answers the questions that need only its "File Definitions" section.
// The path is searched for once and kept; lists are read through it on first use and kept too.
// Setting another path marks the lists unread and unloads the rule table, so both follow the new
// file. A static object also hands these answers, and the table's INI rules, to the INI model at
// program start.
const char RULES_FILE_NAME[] = "Rules.ini";
const char FILE_DEFINITIONS[] = "File Definitions";
// The longest list a profile read takes.
const DWORD MAX_LIST_TEXT = 4095;

// Empty means not searched for yet.
STR g_rulesPath;

// A "File Definitions" list, read at its first use after each path change.
struct RULELIST {
    const char* key;
    const char* defaultText;
    STRARRAY items;
    bool read;
};

// The order must match the LIST_ constants below, which index this array.
RULELIST g_lists[] = {
    {"Protect Read-Only Files", "", {}, false},
    {"Ignore Files",
     "386SPART.PAR,PAGEFILE.SYS,WIN386.SWP,SYSTEM.DA?,USER.DA?,NTUSER.DA?,AVCONSOL.INI,NTUSER.DAT.LOG,"
     "SYSTEM.DAT.LOG,WININIT.INI,CLASSES.DAT,SHELLICONCACHE,SCHEDLGU.TXT,IMGWRITE.LOG,METABASE.BIN,*.SFTCH?",
     {}, false},
    {"Version Information Files", "*.DLL,*.DRV,*.EXE,*.OCX,*.SYS,*.VBX,*.VXD", {}, false},
    {"Text Files", "AUTOEXEC.BAT,CONFIG.SYS", {}, false},
    {"IncludeINI", "*.INI", {}, false},
    {"ExcludeINI", "WINWORD.INI,MMC.INI", {}, false},
};
enum { LIST_PROTECT_READ_ONLY, LIST_IGNORE_FILES, LIST_VERSION_INFO, LIST_TEXT_FILES, LIST_INCLUDE_INI, LIST_EXCLUDE_INI };

STR ReadDefinition(LPCSTR key, LPCSTR defaultText)
{
    char text[MAX_LIST_TEXT + 1] = "";
    // The default text comes back only when the section or key is missing.
    ImpGetPrivateProfileString(FILE_DEFINITIONS, key, defaultText, text, sizeof text, GetRulesFilePath());
    return text;
}

// The reference points to static storage, but the items behind it change when the list is read
// again after a path change.
const STRARRAY& GetList(int index)
{
    RULELIST& list = g_lists[index];
    if (!list.read) {
        SplitCommaList(ReadDefinition(list.key, list.defaultText), list.items);
        list.read = true;
    }
    return list.items;
}

bool NameInList(LPCSTR path, int index)
{
    return NameMatchesAny(GetFileNamePart(path), GetList(index));
}

// The program's folder: the application's, else the running module's.
STR ProgramRelativePath(LPCSTR fileName)
{
    STR path;
    if (GetApp()) {
        GetApp()->GetModuleRelativePath(path, fileName);
        return path;
    }
    char module[MAX_PATH] = "";
    // A result equal to MAX_PATH means the path was cut off, so it is not used.
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        FolderOfPath(module, path);
    return path.AppendPathPart(fileName);
}

bool IsCurrentFolder(const STR& folder, const STR& current)
{
    // Works on copies without the trailing backslash, so "C:\Work\" and "C:\Work" count as the
    // same folder.
    STR trimmed(folder);
    STR other(current);
    return trimmed.RemoveTrailingChar('\\').CompareNoCase(other.RemoveTrailingChar('\\')) == 0;
}

// The Windows search order without the current folder: the program's
// folder, the system and Windows folders (which only administrators can
// write), then the PATH folders that are full paths and not the current
// folder. A relative PATH entry would name a folder below the current one.
STR SafeSearchPath()
{
    STR current = CWD();
    STR programFolder;
    FolderOfPath(ProgramRelativePath(RULES_FILE_NAME), programFolder);
    std::vector<STR> folders = {programFolder, GetSystemFolder(), GetWindowsFolder()};
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::vector<char> path(size + 1, '\0');
    // The first call returned the size with the terminating null, while a successful second call
    // returns the length without it, hence the "<". If PATH grew in between, the result is not
    // smaller and the PATH folders are left out.
    if (size > 0 && GetEnvironmentVariableA("PATH", path.data(), size) < size) {
        TOKENLIST entries(path.data(), ";");
        for (STRARRAYITER it(entries); it.More(); it.Next()) {
            STR entry = *it.Current();
            entry.Trim();
            if (IsQualifiedPath(entry) && !IsCurrentFolder(entry, current))
                folders.push_back(entry);
        }
    }
    STR joined;
    for (const STR& folder : folders) {
        // Skipped so that the joined text gets no empty entry.
        if (folder.IsEmpty())
            continue;
        if (!joined.IsEmpty())
            joined += ";";
        joined += folder;
    }
    return joined;
}

STR FindRulesFile()
{
    char found[MAX_PATH] = "";
    LPSTR filePart = nullptr;
    // Passing an explicit folder list keeps Windows from using its default search order, which
    // includes the current folder. A result of MAX_PATH or more means the buffer was too small.
    const DWORD length = ImpSearchPath(SafeSearchPath(), RULES_FILE_NAME, nullptr, MAX_PATH, found, &filePart);
    if (length > 0 && length < MAX_PATH)
        return found;
    // Returned whether or not the file exists; if it cannot be read, KTARR::Load turns to the
    // built-in text.
    return ProgramRelativePath(RULES_FILE_NAME);
}

// The rules as the INI model asks for them.
class TABLERULES : public INIFILERULES {
public:
    // The "::" is needed: without it the call would find this member again and recurse without
    // end.
    const STRARRAY& GetTextFilesList() override { return ::GetTextFilesList(); }
    const STRARRAY& GetIncludeIniList() override { return ::GetIncludeIniList(); }
    const STRARRAY& GetExcludeIniList() override { return ::GetExcludeIniList(); }
    int GetIniKeyRule(const INIFILE& file, LPCSTR section, const KEY& key, INIRELATEDENTRY* related) override
    {
        return KTARR::GetIniKeyRule(file, section, key, related);
    }
};

// Must stay above g_installer, because objects in one source file are constructed in the order of
// their definitions and the installer hands out this address.
TABLERULES g_tableRules;

// Installs the rules in the INI model when the program starts.
struct RULESINSTALLER {
    RULESINSTALLER() { SetIniFileRules(&g_tableRules); }
} g_installer;

} // namespace

const STR& GetRulesFilePath()
{
    if (g_rulesPath.IsEmpty())
        g_rulesPath = FindRulesFile();
    return g_rulesPath;
}

void SetRulesFilePath(LPCSTR path)
{
    // Null counts as an empty path. Setting the current path again changes nothing, so it does not
    // pick up edits made to the file.
    if (g_rulesPath.CompareNoCase(path ? path : "") == 0)
        return;
    g_rulesPath = path ? path : "";
    for (RULELIST& list : g_lists)
        list.read = false;
    KTARR::Unload();
}

bool IsProtectedReadOnlyFile(LPCSTR path)
{
    return NameInList(path, LIST_PROTECT_READ_ONLY);
}

bool IsIgnoredFileName(LPCSTR path)
{
    return NameInList(path, LIST_IGNORE_FILES);
}

bool IsVersionInfoFile(LPCSTR path)
{
    return NameInList(path, LIST_VERSION_INFO);
}

const STRARRAY& GetTextFilesList()
{
    return GetList(LIST_TEXT_FILES);
}

const STRARRAY& GetIncludeIniList()
{
    return GetList(LIST_INCLUDE_INI);
}

const STRARRAY& GetExcludeIniList()
{
    return GetList(LIST_EXCLUDE_INI);
}

namespace {

struct ATTRIBUTEFLAG {
    const char* key;
    bool defaultSet;
    DWORD attribute;
};

const ATTRIBUTEFLAG ATTRIBUTE_FLAGS[] = {
    {"Ignore Hidden Files", false, FILE_ATTRIBUTE_HIDDEN},
    {"Ignore System Files", false, FILE_ATTRIBUTE_SYSTEM},
    {"Ignore Read-Only Files", false, FILE_ATTRIBUTE_READONLY},
    {"Ignore Temporary Files", true, FILE_ATTRIBUTE_TEMPORARY},
    {"Ignore Compressed Files", false, FILE_ATTRIBUTE_COMPRESSED},
};

// "1" sets the flag, "0" clears it, anything else keeps its default.
DWORD ReadIgnoredAttributes()
{
    DWORD mask = 0;
    for (const ATTRIBUTEFLAG& flag : ATTRIBUTE_FLAGS) {
        const STR value = ReadDefinition(flag.key, "");
        // A missing key reads as an empty string and so keeps the default: "Ignore Temporary
        // Files" is on unless the value is "0", and "Ignore Hidden Files" is off unless it is "1".
        // With none of the keys present, the mask is FILE_ATTRIBUTE_TEMPORARY alone.
        const bool set = strcmp(value, "1") == 0 || (flag.defaultSet && strcmp(value, "0") != 0);
        if (set)
            mask |= flag.attribute;
    }
    return mask;
}

} // namespace

DWORD GetIgnoredAttributes()
{
    // Computed on the first call and then fixed, so unlike the lists it does not follow a later
    // SetRulesFilePath.
    static const DWORD mask = ReadIgnoredAttributes();
    return mask;
}

bool IsIgnoredByAttributes(DWORD attributes)
{
    // One shared bit is enough: a file that is both temporary and read-only is left out by default
    // because of the first.
    return (attributes & GetIgnoredAttributes()) != 0;
}
