// Support files of self-installing files: a copy of the running program kept
// in a known folder, its path and version recorded in the settings group
// "Self-Installing Files".
#ifndef PACKAGEFILES_LOCALSUPPORT_H
#define PACKAGEFILES_LOCALSUPPORT_H

#include "foundation/str.h"

#include <windows.h>

// One support file: the settings that hold its path and its version, its
// file name and base name, optionally a second description whose file, when
// it exists, names a folder to try first, and whether it must lie where only
// administrators can change it.
class LOCALSUPPORT {
public:
    LOCALSUPPORT(LPCSTR pathSetting, LPCSTR versionSetting, LPCSTR fileName, LPCSTR baseName,
                 const LOCALSUPPORT* second = nullptr)
        : pathSetting(pathSetting), versionSetting(versionSetting), fileName(fileName), baseName(baseName),
          second(second)
    {
    }

    LPCSTR pathSetting;
    LPCSTR versionSetting;
    LPCSTR fileName;
    LPCSTR baseName;
    const LOCALSUPPORT* second;
    bool administratorsOnly = false;
};

// The pending-files program. Every user's logon starts it, so it is kept
// only where ordinary users cannot replace it or put files beside it.
class LOCALPENDINGEXE : public LOCALSUPPORT {
public:
    LOCALPENDINGEXE() : LOCALSUPPORT("Pending Path", "Last Pending Version", "IWPNDFLS.EXE", "IWPNDFLS")
    {
        administratorsOnly = true;
    }
};

// The support file's path and name part: the registered copy when it exists
// and is not older than the running application, else a fresh copy of the
// running program placed in the first folder that takes it (and registered).
// For a support file for administrators only, a copy (registered or new) is
// used only when it and its folder are changed by administrators alone, and
// never in a drive's root. False, with message 577 owned by owner (578 for
// a support file for administrators only), when no folder took it.
bool FindSupportFile(const LOCALSUPPORT& support, HWND owner, STR& path, STR& fileName);

#endif
