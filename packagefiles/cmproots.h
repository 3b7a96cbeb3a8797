// Root types of picture records: the names that top-level records carry
// ("Windows", "Start Menu Programs", "Registry (Root)", ...), what they stand
// for, and the variable marker that stands before a folder variable's text
// in record paths.
#ifndef PACKAGEFILES_CMPROOTS_H
#define PACKAGEFILES_CMPROOTS_H

#include "foundation/str.h"

#include <windows.h>

enum : int {
    ROOT_WINDOWS = 0,
    ROOT_SYSTEM = 1,
    ROOT_DESKTOP = 2,
    ROOT_COMMON_DESKTOP = 3,
    ROOT_START_MENU = 4,
    ROOT_COMMON_START_MENU = 5,
    ROOT_PROGRAMS = 6,
    ROOT_COMMON_PROGRAMS = 7,
    ROOT_APPLICATION_DATA = 8,
    ROOT_RECENT = 9,
    ROOT_REGISTRY_CLASSES = 10,
    ROOT_REGISTRY_CURRENT_USER = 11,
    ROOT_REGISTRY_USERS = 12,
    ROOT_REGISTRY_MACHINE = 13,
    ROOT_OTHER = 14,
    ROOT_DELETED_ITEMS = 255,   // display only: the deletion set's heading
};

// "<??v:0??>": stands before a variable's text in a record path.
extern const char VARIABLE_MARKER[];
const int VARIABLE_MARKER_LENGTH = 9;

// The type whose stored name equals name, ignoring case; ROOT_OTHER for any
// other name, null included.
int RootTypeOfName(LPCSTR name);
// The stored name of types 0-13 ("Windows" ... "Registry (Machine Settings)"),
// null for any other type.
LPCSTR GetRootName(int type);
bool IsRegistryRootType(int type);
// 1, 2, 4, 8 for types 10-13 and back; -1 (type) or 0 (bit) for anything else.
DWORD RootTypeToRegistryBit(int type);
int RegistryBitToRootType(DWORD bit);
// 10-13 for "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS",
// "HKEY_LOCAL_MACHINE" (any case), else -1.
int RootTypeOfKeyName(LPCSTR keyName);
// Category (0 other, 1 system, 2 Windows, 3 registry, 4 shell folders) and
// whether the root belongs to the user; 0 and false outside 0-14.
int GetRootCategory(int type);
bool IsPerUserRootType(int type);
// The folder of types 0-9 on this PC; "" for other types or when the
// system names none.
STR GetRootFolder(int type);
// The text shown for a root type (inRecordPath: the form used in record
// display paths); 255 gives "Deleted Items"; "" for any other type.
STR GetRootDisplayText(int type, bool inRecordPath);

// The first 9 characters of text equal the marker, ignoring case.
bool BeginsWithVariableMarker(LPCSTR text);
// The display form of a path that may hold variables: each marker is dropped
// and " <Variable>" appended when there was one.
STR FormatVariablePath(LPCSTR path);
// Resolves one variable's text to its path; false when it cannot.
typedef bool (*VARIABLERESOLVER)(const STR& variable, STR& resolved, void* context);
// Replaces each marker and the variable text after it (up to the next
// backslash) by resolve's answer. False at the first variable that does not
// resolve, its text then in failedVariable and path unchanged.
bool ResolveVariableMarkers(STR& path, VARIABLERESOLVER resolve, void* context, STR& failedVariable);

#endif
