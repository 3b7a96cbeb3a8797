// The special folders: the twenty shell folders that folder variables stand
// for, the program and common-files folders and the profile folders. Every
// class computes its text in its constructor and never fails: a registry
// value that is missing gives the default, a folder that does not exist is
// passed over for the next candidate.
#ifndef FOUNDATION_KNOWNFOLDERS_H
#define FOUNDATION_KNOWNFOLDERS_H

#include "foundation/strarray.h"

#include <windows.h>

// The shell folders by index. 0-15 are the user's own; 16-19 are shared by
// all users on Windows NT, and are the user's own counterparts on Windows 9x.
enum : int {
    SPECIALFOLDER_DESKTOP = 3,
    SPECIALFOLDER_PROGRAMS = 10,
    SPECIALFOLDER_START_MENU = 13,
    SPECIALFOLDER_STARTUP = 14,
    SPECIALFOLDER_COMMON_DESKTOP = 16,
    SPECIALFOLDER_COUNT = 20
};

// The folder's name ("AppData", "Start Menu", ...): the name of its variable
// and of its value under the Shell Folders key. Null outside 0-19.
LPCSTR GetSpecialFolderName(int index);

// The named value under root's Software\...\Explorer\Shell Folders key (the
// key is created when missing): the text of a REG_SZ or the expanded text of
// a REG_EXPAND_SZ value, else "". True when path is not empty.
bool ReadShellFolder(HKEY root, int index, STR& path);

// The built-in default of the folder for a Windows NT or a Windows 9x system,
// from the Windows folder, the user's profile folder and the all-users
// profile folder. "" outside 0-19.
STR GetDefaultSpecialFolder(int index, bool isNT);

// The folder's path from the table of REGS, which the first call fills for
// the life of the process. "" outside 0-19.
const STR& GetSpecialFolderPath(int index);

// The path of one shell folder: the registry's value (16-19 read under
// HKEY_LOCAL_MACHINE on NT, as their per-user counterparts under
// HKEY_CURRENT_USER on 9x), else the default. "" outside 0-19.
class MSREG : public STR {
public:
    explicit MSREG(int index);
};

// The twenty shell-folder paths (MSREG) in index order.
class REGS : public STRARRAY {
public:
    REGS();
};

// "C:\Program Files", or the system's ProgramFilesDir when that folder exists.
class PROGRAMDIR : public STR {
public:
    PROGRAMDIR();
};

// "C:\Program Files\Common Files", or the system's CommonFilesDir when that
// folder exists.
class COMMONDIR : public STR {
public:
    COMMONDIR();
};

// The user's profile folder: the first existing one of the system's answer
// (NT: GetUserProfileDirectoryA of the process token; 9x: the user's
// ProfileImagePath), the folder above the user's Desktop, the user's folder
// in the Windows folder's "Profiles"; else the Windows folder.
class USERPROFILEDIR : public STR {
public:
    USERPROFILEDIR();
};

// The folder that holds the profiles: on NT GetProfilesDirectoryA when it
// exists; else the folder above USERPROFILEDIR when it exists and neither is
// the Windows folder; else the Windows folder's "Profiles".
class PROFILESDIR : public STR {
public:
    PROFILESDIR();
};

#endif
