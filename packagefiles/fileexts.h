// The extensions of the family's files by kind. A kind is one bit of a 9-bit
// mask; its entry holds one extension or several separated by ";".
#ifndef PACKAGEFILES_FILEEXTS_H
#define PACKAGEFILES_FILEEXTS_H

#include "foundation/str.h"

#include <windows.h>

enum : DWORD {
    FILEKIND_QZC = 0x001,
    FILEKIND_QZF = 0x002,
    FILEKIND_QZI = 0x004,
    FILEKIND_QZR = 0x008,
    FILEKIND_EXE = 0x010,
    FILEKIND_REG = 0x020,
    FILEKIND_MSI = 0x040,
    FILEKIND_HTML = 0x080,
    FILEKIND_TXT = 0x100,
};

// The entry of a kind bit ("HTM;HTML" for FILEKIND_HTML); "" for 0 and for
// anything that is not one of the nine bits.
LPCSTR ExtensionOfKind(DWORD kind);
// The extension of name equals one of the kind's extensions, case ignored.
bool HasExtensionOfKind(LPCSTR name, DWORD kind);
bool HasQZRExtension(LPCSTR name);
bool HasQZFExtension(LPCSTR name);
// The kind whose whole entry equals extension (case ignored); 0 when none.
DWORD KindOfExtension(LPCSTR extension);

// Keeps name when its extension's kind is in mask, or (without anyName) when
// the file exists as named. Otherwise gives name the extension of the first
// kind of mask (from 0x001 up): with anyName the first kind at once, else
// the first whose file exists. False, name unchanged, when none was taken.
bool AddDefaultExtension(STR& name, DWORD mask, bool anyName);
// False for a name that is no valid file name; else AddDefaultExtension when
// mask is not 0, true when it is.
bool ValidateAndAddExtension(STR& name, DWORD mask, bool anyName);

#endif
