// Support files of self-installing files: a copy of the running program kept
// in a known folder, its path and version recorded in the settings group
// "Self-Installing Files".
#ifndef PACKAGEFILES_LOCALSUPPORT_H
#define PACKAGEFILES_LOCALSUPPORT_H

#include "foundation/str.h"

#include <windows.h>

// One support file: the settings that hold its path and its version, its
// file name and base name, and optionally a second description whose file,
// when it exists, names a folder to try first.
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
};

// The pending-files program.
class LOCALPENDINGEXE : public LOCALSUPPORT {
public:
    LOCALPENDINGEXE() : LOCALSUPPORT("Pending Path", "Last Pending Version", "IWPNDFLS.EXE", "IWPNDFLS") {}
};

// The support file's path and name part: the registered copy when it exists
// and is not older than the running application, else a fresh copy of the
// running program placed in the first folder that takes it (and registered).
// False, with message 577 owned by owner, when no folder took it.
bool FindSupportFile(const LOCALSUPPORT& support, HWND owner, STR& path, STR& fileName);

#endif
