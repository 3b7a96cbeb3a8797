// Resolving package variables on the workstation: the value from its
// source or the history, the question, the checks, the environment.
#include "install/varresolve.h"

#include "foundation/app.h"
#include "foundation/errormode.h"
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/foldervars.h"
#include "foundation/profstr.h"
#include "foundation/progvars.h"
#include "foundation/regkey.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/strarray.h"
#include "foundation/sysfolders.h"
#include "install/prompts.h"
#include "install/resids.h"
#include "install/varhistory.h"
#include "packagefiles/variables.h"

#include <algorithm>
#include <vector>

namespace {

// How deep the drive search goes below a root: deeper folders are links
// that loop or trees no program is installed in.
const int MAX_SEARCH_DEPTH = 32;

void ListMachineDriveRoots(DWORD searchFlags, STRARRAY& roots)
{
    // Each root takes four bytes with its NUL, so 26 drives need 104 and the closing NUL one more.
    char drives[4 * 26 + 2] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof drives, drives);
    // 0 is a failure, and a length of the buffer's size or more means that the list did not fit;
    // roots then stays empty.
    if (length == 0 || length >= sizeof drives)
        return;
    for (LPCSTR root = drives; *root; root += lstrlenA(root) + 1) {
        const UINT type = GetDriveTypeA(root);
        if ((type == DRIVE_FIXED && (searchFlags & VARSEARCH_FIXED_DRIVES))
            || (type == DRIVE_REMOTE && (searchFlags & VARSEARCH_NETWORK_DRIVES)))
            roots.AddText(root);
    }
}

DRIVEROOTLISTER g_driveRootLister = ListMachineDriveRoots;

// The environment variable, the program's own "IW_" variables behind it.
STR EnvironmentValue(LPCSTR name)
{
    return IWENVVAR(name);
}

// A string unchanged, an expandable string expanded, any other type "".
STR RegistryValue(const STR& parameter)
{
    // The last backslash parts key from value: "HKLM\Software\App\Dir" gives the key
    // "HKLM\Software\App" and the value name "Dir". A value name that itself holds a backslash
    // cannot be expressed.
    const int split = parameter.ReverseFind('\\');
    if (split < 0)
        return STR();
    const STR keyPath(parameter, 0, split);
    const STR valueName(parameter, split + 1, -1);
    CREGVAL value(&keyPath, &valueName, false, true);
    if (!value.ReadData())
        return STR();
    switch (value.GetType()) {
    case REG_SZ:
        return value.GetString();
    case REG_EXPAND_SZ:
        return value.GetExpandedString();
    default:
        return STR();
    }
}

// Looks for fileName in folder and below it, folder by folder.
bool FindBelow(const STR& folder, LPCSTR fileName, int depth, STR& found)
{
    STR candidate = folder;
    candidate.EnsureTrailingChar('\\');
    candidate += fileName;
    // A folder is tested before its subfolders, so a match nearer the root wins within one branch.
    // The branches are searched to their full depth one after the other, and found is written only
    // on a match.
    if (GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES) {
        found = folder;
        return true;
    }
    // The folder at depth 32 has been tested itself by now; only its subfolders are left out.
    if (depth >= MAX_SEARCH_DEPTH)
        return false;
    STRARRAY subFolders;
    FINDFILE().ListNames(folder, subFolders, false, true, nullptr);
    for (unsigned i = 0; i < subFolders.size(); ++i) {
        STR sub = folder;
        sub.EnsureTrailingChar('\\');
        sub += *subFolders.GetAt(i);
        if (FindBelow(sub, fileName, depth + 1, found))
            return true;
    }
    return false;
}

// The folder of a program file: registered, on the search path, or on the
// drives, as the search flags allow.
STR ProgramFolder(LPCSTR fileName, DWORD searchFlags)
{
    ERRORMODEGUARD quiet;
    if (searchFlags & VARSEARCH_APP_PATHS) {
        const STR registered = GetAppPathExecutable(fileName);
        // A registration can outlive its program, so the file must still exist; otherwise the
        // search goes on with the next place allowed.
        if (!registered.IsEmpty() && GetFileAttributesA(registered) != INVALID_FILE_ATTRIBUTES) {
            FNAME path(registered);
            path.RemoveName();
            return path;
        }
    }
    if (searchFlags & VARSEARCH_PATH) {
        const STR onPath = FindOnSearchPath(fileName);
        if (!onPath.IsEmpty()) {
            FNAME path(onPath);
            path.RemoveName();
            return path;
        }
    }
    STRARRAY roots;
    // Last because walking whole drives is by far the slowest way. Without a drive flag roots
    // stays empty and the result is "".
    if (searchFlags & (VARSEARCH_FIXED_DRIVES | VARSEARCH_NETWORK_DRIVES))
        g_driveRootLister(searchFlags, roots);
    STR found;
    for (unsigned i = 0; i < roots.size(); ++i) {
        STR root = *roots.GetAt(i);
        root.RemoveTrailingChar('\\');
        if (FindBelow(root, fileName, 0, found))
            return found;
    }
    return STR();
}

// "file=section=key", split at the last two "=": 0 and the entry's text,
// or 20 for a part that is empty.
int IniValue(const STR& parameter, STR& value)
{
    // Split from the end so that the file name may contain "=". In "app.ini=Main=Dir" keyAt is 12
    // and sectionAt 7, which gives "app.ini", "Main" (12 - 7 - 1 = 4 characters) and "Dir".
    const int keyAt = parameter.ReverseFind('=');
    const int sectionAt = keyAt > 0 ? STR(parameter, 0, keyAt).ReverseFind('=') : -1;
    if (sectionAt < 0)
        return VARRESULT_NOT_CORRECT;
    STR file(parameter, 0, sectionAt);
    STR section(parameter, sectionAt + 1, keyAt - sectionAt - 1);
    STR key(parameter, keyAt + 1, -1);
    // Expanded after the split, so an "=" inside a variable's value cannot move the parts, and
    // before the test for empty parts, so a part that expands to nothing is refused.
    for (STR* part : {&file, &section, &key})
        ExpandPathVariables(*part, true);
    if (file.IsEmpty() || section.IsEmpty() || key.IsEmpty())
        return VARRESULT_NOT_CORRECT;
    // A bare name is taken from the Windows folder; a name with a backslash stays as it is.
    if (file.Find('\\') < 0) {
        STR inWindows = WINDIR();
        inWindows.EnsureTrailingChar('\\');
        file = inWindows + file;
    }
    if (file.GetLength() < 4 || STR(file, file.GetLength() - 4, 4).Compare(".INI") != 0)
        file += ".INI";
    // A missing entry reads as "" and still returns 0, which lets Resolve fall back on the default
    // value.
    value = PROFSTR(section, key, "", file);
    return VARRESULT_OK;
}

// The value from the history or the variable's source; 0, or 20 for an INI
// entry that is not named in full.
int FindValue(const VARIABLE& variable, VARHISTORY* history, STR& value)
{
    // A remembered value must pass the variable's present checks; if it fails them, it is dropped
    // and the source is read as if nothing had been remembered.
    if (history && history->GetRemembered(variable, value) && variable.CheckValue(value) == VARRESULT_OK)
        return VARRESULT_OK;
    value.Empty();
    switch (variable.source) {
    case VARSOURCE_ENVIRONMENT:
        value = EnvironmentValue(variable.name);
        break;
    case VARSOURCE_NAMED:
        value = EnvironmentValue(variable.parameter);
        break;
    case VARSOURCE_REGISTRY:
        value = RegistryValue(variable.parameter);
        break;
    case VARSOURCE_PROGRAM:
        value = ProgramFolder(variable.parameter, variable.searchFlags);
        break;
    case VARSOURCE_INI:
        return IniValue(variable.parameter, value);
    // Any other source leaves the value empty, so that the default or the question supplies it.
    default:
        break;
    }
    return VARRESULT_OK;
}

// The person at the computer's value: 0, 23 when declined, 34 when nobody
// can be asked.
int AskValue(const VARIABLE& variable, HWND owner, VARHISTORY* history, STR& value)
{
    // Without a history nothing says that the user is absent, so the question is asked.
    if (history && history->HasNoInteractiveUser())
        return VARRESULT_NO_USER;
    APP* app = GetApp();
    const VALUEPROMPT prompt{owner,
                             app ? app->GetName() : STR(),
                             variable.promptText,
                             variable.pathCheck != 0,
                             variable.mustExist != 0,
                             variable.minLength,
                             variable.maxLength};
    return GetInstallPrompts().AskValue(prompt, value) ? VARRESULT_OK : VARRESULT_DECLINED;
}

} // namespace

// The previous lister is returned so that the caller can put it back. Null selects the machine's
// drives, so g_driveRootLister is never null and ProgramFolder calls it untested.
DRIVEROOTLISTER SetDriveRootLister(DRIVEROOTLISTER lister)
{
    DRIVEROOTLISTER previous = g_driveRootLister;
    g_driveRootLister = lister ? lister : ListMachineDriveRoots;
    return previous;
}

// Runs in fixed steps: find, default, ask, check, set, note. The first code other than 0 skips the
// remaining steps, so a refused value reaches neither the environment nor the history.
int VARIABLE::Resolve(HWND owner, VARHISTORY* history, bool showErrors)
{
    STR value;
    int code = FindValue(*this, history, value);
    if (code == VARRESULT_OK && value.IsEmpty())
        value = defaultValue;
    // Decided after the default has been filled in: VARPROMPT_WHEN_EMPTY asks only when both the
    // source and the default are empty.
    const bool ask = promptMode == VARPROMPT_ALWAYS || (promptMode == VARPROMPT_WHEN_EMPTY && value.IsEmpty());
    if (code == VARRESULT_OK && ask)
        code = AskValue(*this, owner, history, value);
    // Defaults and typed answers are checked here just like values from the source.
    if (code == VARRESULT_OK)
        code = CheckValue(value);
    if (code == VARRESULT_OK && !SetEnvironmentVariableA(name, value))
        code = VARRESULT_NOT_CORRECT;
    // Noted only once the environment holds the value, because VARHISTORY::Save reads it from
    // there.
    if (code == VARRESULT_OK && history)
        history->NoteValue(*this, value);
    // A declined question and an absent user give no warning; the caller learns of them from the
    // code alone.
    if (showErrors && code != VARRESULT_OK && code != VARRESULT_DECLINED && code != VARRESULT_NO_USER) {
        const FORMATRESSTR text(value.IsEmpty() ? IDS_VARIABLE_NOT_DEFINED : IDS_VARIABLE_NOT_CORRECT,
                                LPCSTR(name));
        GetInstallPrompts().Box(owner, text, nullptr, MB_ICONWARNING);
    }
    return code;
}

int VARARRAY::ResolveAll(HWND owner, VARHISTORY* history, bool showErrors)
{
    std::vector<VARIABLE*> ordered;
    for (unsigned i = 0; i < size(); ++i)
        ordered.push_back(GetAt(i));
    // Pointers are sorted, so the array keeps its own order. The sort is stable: variables with
    // orders 2, 1, 1 are resolved as second, third, first.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const VARIABLE* a, const VARIABLE* b) { return a->order < b->order; });
    for (VARIABLE* variable : ordered) {
        // Each variable is in the environment before the next is resolved, so a later one can take
        // its value from an earlier one. The first failure ends the loop, and variables set before
        // it stay set.
        const int code = variable->Resolve(owner, history, showErrors);
        if (code != VARRESULT_OK)
            return code;
    }
    return VARRESULT_OK;
}
