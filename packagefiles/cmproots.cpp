#include "packagefiles/cmproots.h"

#include "foundation/resstr.h"
#include "foundation/knownfolders.h"
#include "foundation/sysfolders.h"
#include "packagefiles/resids.h"

#include <cstring>
#include <mbstring.h>

// Written with an escaped "?" so that no compiler reads "??>" as a trigraph.
const char VARIABLE_MARKER[] = "<?\?v:0?\?>";

namespace {

// Where a root type's folder comes from.
enum : int { FOLDER_NONE = -1, FOLDER_WINDOWS = -2, FOLDER_SYSTEM = -3 };

struct ROOTTYPEINFO {
    LPCSTR name;
    int category;
    bool perUser;
    DWORD registryBit;
    int folder;   // a shell folder index, or one of the FOLDER_ values
};

const ROOTTYPEINFO ROOT_TYPES[] = {
    {"Windows", 2, false, 0, FOLDER_WINDOWS},
    {"System", 1, false, 0, FOLDER_SYSTEM},
    {"Desktop", 4, true, 0, SPECIALFOLDER_DESKTOP},
    {"Common Desktop", 4, false, 0, SPECIALFOLDER_COMMON_DESKTOP},
    {"Start Menu", 4, true, 0, SPECIALFOLDER_START_MENU},
    {"Common Start Menu", 4, false, 0, 17},
    {"Start Menu Programs", 4, true, 0, SPECIALFOLDER_PROGRAMS},
    {"Common Start Menu Programs", 4, false, 0, 18},
    {"Application Data", 4, true, 0, 0},
    {"Recent Documents", 4, true, 0, 11},
    {"Registry (Root)", 3, false, 1, FOLDER_NONE},
    {"Registry (Current User)", 3, true, 2, FOLDER_NONE},
    {"Registry (All Users)", 3, false, 4, FOLDER_NONE},
    {"Registry (Machine Settings)", 3, false, 8, FOLDER_NONE},
    {"Other", 0, false, 0, FOLDER_NONE},
};
const int ROOT_TYPE_COUNT = int(sizeof ROOT_TYPES / sizeof ROOT_TYPES[0]);

const LPCSTR KEY_NAMES[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_LOCAL_MACHINE"};

bool IsKnownType(int type)
{
    return type >= 0 && type < ROOT_TYPE_COUNT;
}

bool TextsEqualNoCase(LPCSTR a, LPCSTR b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

// The display texts, loaded once.
struct DISPLAYTEXTS {
    STR roots[ROOT_TYPE_COUNT];
    STR programsPath;
    STR commonProgramsPath;
    STR deletedItems;

    DISPLAYTEXTS()
    {
        for (int type = 0; type < ROOT_TYPE_COUNT; ++type)
            roots[type] = ARESSTR(IDS_ROOT_WINDOWS + UINT(type));
        programsPath = ARESSTR(IDS_ROOT_PROGRAMS_PATH);
        commonProgramsPath = ARESSTR(IDS_ROOT_COMMON_PROGRAMS_PATH);
        deletedItems = ARESSTR(IDS_DELETED_ITEMS);
    }
};

const DISPLAYTEXTS& GetDisplayTexts()
{
    static const DISPLAYTEXTS texts;
    return texts;
}

} // namespace

int RootTypeOfName(LPCSTR name)
{
    if (!name)
        return ROOT_OTHER;
    for (int type = 0; type < ROOT_OTHER; ++type) {
        if (TextsEqualNoCase(name, ROOT_TYPES[type].name))
            return type;
    }
    return ROOT_OTHER;
}

LPCSTR GetRootName(int type)
{
    return type >= 0 && type < ROOT_OTHER ? ROOT_TYPES[type].name : nullptr;
}

bool IsRegistryRootType(int type)
{
    return type >= ROOT_REGISTRY_CLASSES && type <= ROOT_REGISTRY_MACHINE;
}

DWORD RootTypeToRegistryBit(int type)
{
    return IsRegistryRootType(type) ? ROOT_TYPES[type].registryBit : 0;
}

int RegistryBitToRootType(DWORD bit)
{
    for (int type = ROOT_REGISTRY_CLASSES; type <= ROOT_REGISTRY_MACHINE; ++type) {
        if (bit == ROOT_TYPES[type].registryBit)
            return type;
    }
    return -1;
}

int RootTypeOfKeyName(LPCSTR keyName)
{
    for (int i = 0; keyName && i < 4; ++i) {
        if (TextsEqualNoCase(keyName, KEY_NAMES[i]))
            return ROOT_REGISTRY_CLASSES + i;
    }
    return -1;
}

int GetRootCategory(int type)
{
    return IsKnownType(type) ? ROOT_TYPES[type].category : 0;
}

bool IsPerUserRootType(int type)
{
    return IsKnownType(type) && ROOT_TYPES[type].perUser;
}

STR GetRootFolder(int type)
{
    if (!IsKnownType(type))
        return STR();
    switch (ROOT_TYPES[type].folder) {
    case FOLDER_NONE:
        return STR();
    case FOLDER_WINDOWS:
        return GetWindowsFolder();
    case FOLDER_SYSTEM:
        return GetSystemFolder();
    default:
        return GetSpecialFolderPath(ROOT_TYPES[type].folder);
    }
}

STR GetRootDisplayText(int type, bool inRecordPath)
{
    const DISPLAYTEXTS& texts = GetDisplayTexts();
    if (type == ROOT_DELETED_ITEMS)
        return texts.deletedItems;
    if (inRecordPath && type == ROOT_PROGRAMS)
        return texts.programsPath;
    if (inRecordPath && type == ROOT_COMMON_PROGRAMS)
        return texts.commonProgramsPath;
    return IsKnownType(type) ? texts.roots[type] : STR();
}

bool BeginsWithVariableMarker(LPCSTR text)
{
    return text && _mbsnbicmp(reinterpret_cast<const unsigned char*>(text),
                              reinterpret_cast<const unsigned char*>(VARIABLE_MARKER), VARIABLE_MARKER_LENGTH)
        == 0;
}

STR FormatVariablePath(LPCSTR path)
{
    STR text(path);
    bool hadMarker = false;
    for (int at = text.Find(VARIABLE_MARKER, false, false, 0, -1); at >= 0;
         at = text.Find(VARIABLE_MARKER, false, false, at, -1)) {
        text.ReplaceAt(at, VARIABLE_MARKER_LENGTH, "");
        hadMarker = true;
    }
    if (hadMarker)
        text += " <Variable>";
    return text;
}

bool ResolveVariableMarkers(STR& path, VARIABLERESOLVER resolve, void* context, STR& failedVariable)
{
    STR text(path);
    for (int at = text.Find(VARIABLE_MARKER, false, false, 0, -1); at >= 0;
         at = text.Find(VARIABLE_MARKER, false, false, at, -1)) {
        const int nameStart = at + VARIABLE_MARKER_LENGTH;
        int nameEnd = text.FindBackslash(nameStart);
        if (nameEnd < 0)
            nameEnd = text.GetLength();
        const STR variable(text, nameStart, nameEnd - nameStart);
        STR resolved;
        if (!resolve(variable, resolved, context)) {
            failedVariable = variable;
            return false;
        }
        text.ReplaceAt(at, nameEnd - at, resolved);
        // The resolved text is not searched again for markers.
        at += resolved.GetLength();
    }
    path = text;
    return true;
}
