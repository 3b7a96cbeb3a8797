/*
 * Turns location numbers and plain key paths into registry keys, and reads and writes settings and
 * App Paths registrations through them. A location is either a row of a parent-linked table or a
 * negative root code; one recursion collects its path and another finds its hive, and the CREGKEY
 * constructor joins the two. The settings functions create a missing key even to read from it,
 * while App Paths lookups and removal open without creating. Maker and product locations depend on
 * a process-wide product name source, which has to be set before they are used.
 */
#include "foundation/settings.h"

#include "foundation/fname.h"
#include "foundation/regkey.h"

namespace {

struct REGLOCATION {
    int parent;      // an entry index, or a root code
    LPCSTR subKey;
};

// Rows are addressed by position, so inserting or moving one breaks the parent numbers below it
// and the two Software constants. Row 23 climbs 18, 17, 16, 14 and then root code -5, giving
// Software\Microsoft\Windows\CurrentVersion\Run.
const REGLOCATION LOCATIONS[REGLOCATION_COUNT] = {
    {-8, "Software"},                 // 0
    {-3, "Settings"},                 // 1
    {1, "General"},                   // 2
    {1, "Editor"},                    // 3
    {1, "Directories"},               // 4
    {1, "Expert"},                    // 5
    {-3, "Expert"},                   // 6
    {6, "Net Expert"},                // 7
    {0, "Microsoft"},                 // 8
    {8, "Windows"},                   // 9
    {9, "CurrentVersion"},            // 10
    {10, "RunOnce"},                  // 11
    {10, "Explorer"},                 // 12
    {12, "CabinetState"},             // 13
    {-5, "Software"},                 // 14
    {-2, "Self-Installing Files"},    // 15
    {14, "Microsoft"},                // 16
    {16, "Windows"},                  // 17
    {17, "CurrentVersion"},           // 18
    {18, "SharedDLLs"},               // 19
    {18, "ProfileList"},              // 20
    {18, "App Paths"},                // 21
    {18, "Uninstall"},                // 22
    {18, "Run"},                      // 23
    {18, "RunOnce"},                  // 24
    {16, "Windows NT"},               // 25
    {25, "CurrentVersion"},           // 26
    {26, "App Paths"},                // 27
    {16, "Shared Tools"},             // 28
    {28, "Graphics Filters"},         // 29
    {29, "Import"},                   // 30
    {-5, "SYSTEM"},                   // 31
    {31, "CurrentControlSet"},        // 32
    {32, "Control"},                  // 33
    {33, "Session Manager"},          // 34
    {34, "KnownDLLs"},                // 35
    {-2, "Imagewright"},              // 36
    {-2, "Quorvan Deploy"},           // 37
    {37, "Channels"},                 // 38
    {37, "Installation"},             // 39
};

const char MAKER_KEY[] = "Velmora";
// These must stay the indices of the two "Software" rows. LocationPath climbs from the maker codes
// into these rows, so each must hang from a plain root code: under a maker or product code the
// recursion would never end.
const int SOFTWARE_OF_USER = 0;
const int SOFTWARE_OF_MACHINE = 14;

// Null until SetProductNameSource is called; the product name is empty until then.
PRODUCTNAMESOURCE g_productNameSource = nullptr;

bool IsEntry(int location)
{
    return location >= 0 && location < REGLOCATION_COUNT;
}

// The path of a location without a caller's sub-name. Every entry's parent
// is a root code or an entry of lower index, so the recursion ends.
STR LocationPath(int location)
{
    if (IsEntry(location)) {
        STR path = LocationPath(LOCATIONS[location].parent);
        return path.AppendPathPart(LOCATIONS[location].subKey);
    }
    STR path;
    switch (location) {
    case REGLOC_USER_MAKER:
        path = LocationPath(SOFTWARE_OF_USER);
        return path.AppendPathPart(MAKER_KEY);
    case REGLOC_USER_PRODUCT:
        path = LocationPath(REGLOC_USER_MAKER);
        // The name is fetched on every call and not cached, so a changed source moves the
        // product's keys from the next lookup on.
        return path.AppendPathPart(GetProductName());
    case REGLOC_MACHINE_MAKER:
        path = LocationPath(SOFTWARE_OF_MACHINE);
        return path.AppendPathPart(MAKER_KEY);
    case REGLOC_MACHINE_PRODUCT:
        path = LocationPath(REGLOC_MACHINE_MAKER);
        return path.AppendPathPart(GetProductName());
    // Plain roots and unknown codes both end here with an empty path; only GetRegLocationRoot
    // tells them apart, giving null for the unknown ones.
    default:
        return path;
    }
}

// Reading a setting creates its key, so that it is there to be written.
CREGKEY OpenForReading(LPCSTR keyPath)
{
    STR path(keyPath);
    return CREGKEY(&path, true, true);
}

CREGKEY OpenForWriting(LPCSTR keyPath)
{
    STR path(keyPath);
    return CREGKEY(&path, true, false);
}

// An existing REG_EXPAND_SZ value keeps that type, so its environment references still count as
// expandable. A missing value, or one of another type, goes through SetString.
void WriteString(const CREGKEY& key, LPCSTR name, LPCSTR text)
{
    STR valueName(name);
    CREGVAL value(key, &valueName);
    STR newText(text);
    if (value.Exists() && value.GetType() == REG_EXPAND_SZ)
        value.SetExpandString(newText, true);
    else
        value.SetString(newText, true);
}

// The sub-key of an executable, never the App Paths key itself.
CREGKEY OpenAppPath(LPCSTR fileName, bool create, bool readOnly)
{
    STR name(fileName);
    // With an empty name the path would end at the App Paths key, and UnregisterAppPath would then
    // delete values from that shared key.
    if (name.IsEmpty())
        return CREGKEY(static_cast<HKEY>(nullptr), &name, false, readOnly);
    return CREGKEY(REGLOC_APP_PATHS, create, readOnly, &name);
}

STR ReadAppPathString(const CREGKEY& key, LPCSTR name)
{
    STR valueName(name);
    return CREGVAL(key, &valueName).GetString();
}

}  // namespace

// Gives back the source it replaces, so a caller can put it back later. The pointer is swapped
// without a lock.
PRODUCTNAMESOURCE SetProductNameSource(PRODUCTNAMESOURCE source)
{
    PRODUCTNAMESOURCE previous = g_productNameSource;
    g_productNameSource = source;
    return previous;
}

STR GetProductName()
{
    return g_productNameSource ? g_productNameSource() : STR();
}

// Climbs the same parent links as LocationPath but keeps only the hive. Maker and product codes
// fold into their user or machine hive, since their sub-keys are already part of the path.
HKEY GetRegLocationRoot(int location)
{
    if (IsEntry(location))
        return GetRegLocationRoot(LOCATIONS[location].parent);
    switch (location) {
    case REGLOC_CURRENT_USER:
    case REGLOC_USER_MAKER:
    case REGLOC_USER_PRODUCT:
        return HKEY_CURRENT_USER;
    case REGLOC_USERS:
        return HKEY_USERS;
    case REGLOC_CLASSES_ROOT:
        return HKEY_CLASSES_ROOT;
    case REGLOC_LOCAL_MACHINE:
    case REGLOC_MACHINE_MAKER:
    case REGLOC_MACHINE_PRODUCT:
        return HKEY_LOCAL_MACHINE;
    default:
        return nullptr;
    }
}

STR GetRegLocationPath(int location, const STR* subName)
{
    STR path = LocationPath(location);
    if (subName)
        path.AppendPathPart(*subName);
    return path;
}

// Root and path are worked out first, then a key opened from them is assigned to this object.
CREGKEY::CREGKEY(int location, bool create, bool readOnly, const STR* subName)
{
    STR path = GetRegLocationPath(location, subName);
    *this = CREGKEY(GetRegLocationRoot(location), &path, create, readOnly);
}

DWORD GetSettingDword(int location, LPCSTR name, DWORD def, DWORD min, DWORD max)
{
    return CREGKEY(location, true, true).ReadDword(name, def, min, max);
}

DWORD ReadRegDword(LPCSTR keyPath, LPCSTR name, DWORD def, DWORD min, DWORD max)
{
    return OpenForReading(keyPath).ReadDword(name, def, min, max);
}

STR GetSettingString(int location, LPCSTR name, LPCSTR def)
{
    return CREGKEY(location, true, true).ReadString(name, def);
}

STR ReadRegString(LPCSTR keyPath, LPCSTR name, LPCSTR def)
{
    return OpenForReading(keyPath).ReadString(name, def);
}

void SetSettingString(int location, LPCSTR name, LPCSTR text)
{
    WriteString(CREGKEY(location, true, false), name, text);
}

void WriteRegString(LPCSTR keyPath, LPCSTR name, LPCSTR text)
{
    WriteString(OpenForWriting(keyPath), name, text);
}

void WriteRegDword(LPCSTR keyPath, LPCSTR name, DWORD value)
{
    OpenForWriting(keyPath).WriteDword(name, value);
}

void ReadRegMultiString(LPCSTR keyPath, LPCSTR name, STRARRAY& strings)
{
    STR valueName(name);
    // The temporary key lives until the end of the full statement, so it is still there while the
    // strings are read.
    CREGVAL(OpenForReading(keyPath), &valueName).GetMultiString(strings);
}

void WriteRegMultiString(LPCSTR keyPath, LPCSTR name, const STRARRAY& strings)
{
    STR valueName(name);
    CREGVAL(OpenForWriting(keyPath), &valueName).SetMultiString(strings, true);
}

// For C:\Tools\app.exe the sub-key is app.exe, its default value the full path and its "Path"
// value the folder. The default value is written first and is not taken back if writing "Path"
// fails.
bool RegisterAppPath(LPCSTR exePath)
{
    FNAME path(exePath);
    CREGKEY key = OpenAppPath(path.GetFileName(), true, false);
    STR defaultName;
    if (!CREGVAL(key, &defaultName).SetString(path, true))
        return false;
    STR folderName("Path");
    return CREGVAL(key, &folderName).SetString(path.GetFolder(), true);
}

// A missing key counts as success, and so does a missing value, so unregistering twice gives true
// both times.
bool UnregisterAppPath(LPCSTR fileName)
{
    CREGKEY key = OpenAppPath(fileName, false, false);
    if (!key.IsOpen())
        return true;
    STR defaultName;
    if (CREGVAL(key, &defaultName).Exists() && !key.DeleteValue(defaultName))
        return false;
    STR folderName("Path");
    if (CREGVAL(key, &folderName).Exists() && !key.DeleteValue(folderName))
        return false;
    // Values or sub-keys that others put here keep the key alive, and the result is true either
    // way.
    key.DeleteIfEmpty();
    return true;
}

STR GetAppPathExecutable(LPCSTR fileName)
{
    return ReadAppPathString(OpenAppPath(fileName, false, true), "");
}

STR GetAppPathFolder(LPCSTR fileName)
{
    CREGKEY key = OpenAppPath(fileName, false, true);
    STR folder = ReadAppPathString(key, "Path");
    if (!folder.IsEmpty())
        return folder;
    // Without a "Path" value the folder is taken from the registered executable's own path.
    return FNAME(ReadAppPathString(key, "")).GetFolder();
}

// Only the default value counts: a key holding just "Path" is not registered, and whether the
// executable exists on disk is not checked.
bool IsAppPathRegistered(LPCSTR fileName)
{
    STR defaultName;
    return CREGVAL(OpenAppPath(fileName, false, true), &defaultName).Exists();
}
