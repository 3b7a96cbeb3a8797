// Files in use: what cannot be replaced or deleted now is handed to Windows
// to finish at the next start, on Windows NT through MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT, on Windows 9x through the section "Rename" of
// WININIT.INI in the Windows folder ("target=source" in short names, "NUL"
// as the target of a deletion).
#ifndef INSTALL_FILESINUSE_H
#define INSTALL_FILESINUSE_H

#include "foundation/iwsfile.h"

#include <memory>

// The probe file created and deleted to test that a folder takes new files.
extern const char PROBE_FILE_NAME[];   // "~IMGWRIT.TMP"

// Schedules source to replace target (null: source to be deleted) at the
// next start. On Windows 9x only with allowWininit. False when it could
// not be scheduled or the system is neither. Shows nothing.
bool ScheduleRenameAtRestart(HWND owner, LPCSTR source, LPCSTR target, bool allowWininit);

// Takes back a rename (or deletion, target null) scheduled in WININIT.INI
// on Windows 9x: its "Rename" line goes. True on other systems, whose
// renames at the next start are not taken back. False when WININIT.INI
// cannot be read or written. Shows nothing.
bool CancelRenameAtRestart(LPCSTR source, LPCSTR target);

// Deletes the file now; when it stays, a protected read-only file is left
// alone (isProtected set, true), otherwise, with allowRestart and a folder
// that takes new files, its deletion is scheduled for the next start. A
// failure shows 517 with showError.
bool RemoveFileNowOrAtRestart(HWND owner, LPCSTR path, bool& isProtected, bool showError, bool allowRestart);
// Removes the folder now, else schedules its removal when its parent takes
// new files; otherwise, with report, shows the removal error (518).
bool RemoveFolderNowOrAtRestart(HWND owner, LPCSTR folder, bool report);

// A new writable file at path, owned by the caller; null when it cannot be
// made. A file in use is replaced through the restart (inUse set): on NT the
// old file moves to a numbered name deleted at the next start, on 9x the new
// one is made under a numbered name renamed at the next start. existed: the
// caller knows the file exists (it is deleted first). isProtected: a
// protected read-only file, never touched (with checkProtection). denied:
// the file is in use and neither a probe file nor a numbered name can be made.
// A file in use shows no message here (the caller reports denied); a file
// that cannot be made otherwise shows its error.
std::unique_ptr<IWSFILE> CreateFileReplacingInUse(HWND owner, LPCSTR path, bool& inUse, bool& isProtected,
                                                  bool& denied, bool checkProtection, bool existed);

// True when the file has the read-only, hidden or system attribute and its
// name is in the rules' protected read-only list.
bool IsProtectedReadOnlyOnDisk(HWND owner, LPCSTR path);
// True when the probe file can be created (and is deleted again) in the
// folder of path, or in path itself with pathIsFolder.
bool CanCreateFileInFolder(LPCSTR path, bool pathIsFolder);
// The first of path with its extension replaced by "000" to "999" that does
// not exist; false when all of them do.
bool MakeNumberedFileName(LPCSTR path, STR& name);
// A new empty file at path, open for writing; null on failure (shown with
// reportErrors).
std::unique_ptr<IWSFILE> CreateIWSFile(HWND owner, LPCSTR path, bool reportErrors);

#endif
