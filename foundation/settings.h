// The settings-location table: every registry place the engine reads or
// writes, named by a small number, and the settings functions over it; plus
// the "App Paths" registration of an executable. Nothing here reports to the
// user; a key that cannot be opened reads as missing and takes no writes.
#ifndef FOUNDATION_SETTINGS_H
#define FOUNDATION_SETTINGS_H

#include "foundation/str.h"

#include <windows.h>

class STRARRAY;

// Locations: an entry of the table (0 to REGLOCATION_COUNT - 1) or a root code.
enum : int {
    REGLOC_CURRENT_USER = -8,     // HKEY_CURRENT_USER itself
    REGLOC_USERS = -7,            // HKEY_USERS itself
    REGLOC_CLASSES_ROOT = -6,     // HKEY_CLASSES_ROOT itself
    REGLOC_LOCAL_MACHINE = -5,    // HKEY_LOCAL_MACHINE itself
    REGLOC_USER_MAKER = -4,       // HKCU\Software\Velmora
    REGLOC_USER_PRODUCT = -3,     // HKCU\Software\Velmora\<product>
    REGLOC_MACHINE_MAKER = -2,    // HKLM\Software\Velmora
    REGLOC_MACHINE_PRODUCT = -1,  // HKLM\Software\Velmora\<product>
    REGLOCATION_COUNT = 40,
    REGLOC_APP_PATHS = 21,        // HKLM\...\Windows\CurrentVersion\App Paths
};

// Where the application's product name comes from: the running application
// sets its source; with none set the name is "".
typedef STR (*PRODUCTNAMESOURCE)();
// Sets the source (null: none); returns the previous one.
PRODUCTNAMESOURCE SetProductNameSource(PRODUCTNAMESOURCE source);
// The product name, asked afresh each time.
STR GetProductName();

// The root of a location; null for a number that names no location.
HKEY GetRegLocationRoot(int location);
// The path below the root, with subName appended when given and not empty;
// "" for a number that names no location.
STR GetRegLocationPath(int location, const STR* subName = nullptr);

// The stored REG_DWORD, else def; then below min gives min and not below max
// gives max (unsigned compares). The key is created when missing.
DWORD GetSettingDword(int location, LPCSTR name, DWORD def, DWORD min, DWORD max);
DWORD ReadRegDword(LPCSTR keyPath, LPCSTR name, DWORD def, DWORD min, DWORD max);
// The text of a REG_SZ or the expanded text of a REG_EXPAND_SZ value, else
// def ("" for null). The key is created when missing.
STR GetSettingString(int location, LPCSTR name, LPCSTR def);
STR ReadRegString(LPCSTR keyPath, LPCSTR name, LPCSTR def);
// Writes text, creating key and value when missing; a value that is
// REG_EXPAND_SZ stays so, any other is written as REG_SZ.
void SetSettingString(int location, LPCSTR name, LPCSTR text);
void WriteRegString(LPCSTR keyPath, LPCSTR name, LPCSTR text);
void WriteRegDword(LPCSTR keyPath, LPCSTR name, DWORD value);
// Empties strings, then the strings of a REG_MULTI_SZ (or the text of a
// REG_SZ) value.
void ReadRegMultiString(LPCSTR keyPath, LPCSTR name, STRARRAY& strings);
void WriteRegMultiString(LPCSTR keyPath, LPCSTR name, const STRARRAY& strings);

// App Paths: one sub-key of REGLOC_APP_PATHS per executable file name.
// Writes the full path as the default value and its folder as "Path"; true
// when both were written. False for a path without a file name.
bool RegisterAppPath(LPCSTR exePath);
// Deletes the default value and "Path" where they exist, then the sub-key
// when it is empty. True when the name is not registered or both deletes
// worked.
bool UnregisterAppPath(LPCSTR fileName);
// The registered full path (a REG_SZ default value), else "".
STR GetAppPathExecutable(LPCSTR fileName);
// "Path" when it is a non-empty REG_SZ, else the folder of the registered
// full path, else "".
STR GetAppPathFolder(LPCSTR fileName);
bool IsAppPathRegistered(LPCSTR fileName);

#endif
