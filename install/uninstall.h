// The reversal of one unapply file: everything an install changed put back
// from the records it kept, the registry first, then shortcuts, files and
// folders in eight passes. The same reversal undoes a failed install.
//
// The records it reads (the install writes them so):
// - outside the deletion set, rollback mode 1 (or none): the install
//   created the item; no data. A file or shortcut goes while it still has
//   the time and size the install left; a folder goes when empty.
// - outside the deletion set, rollback mode 2: the install wrote over the
//   item; its previous copy is the record's data and the rollback
//   information holds the installed copy's time and size. The previous copy
//   comes back only while the installed one is unchanged.
// - in the deletion set (mode 0): the install deleted the item; a file
//   comes back when it is missing, a folder is made again.
// Records are kept under their disk path ("C:\dir\file.txt"): one whose path
// below its drive leads elsewhere is left alone and logged.
#ifndef INSTALL_UNINSTALL_H
#define INSTALL_UNINSTALL_H

#include "install/unapplyfile.h"
#include "packagefiles/rbinfo.h"

#include <windows.h>

class BASEYIELDER;
class CMPCNT;
class CMPREC;
class IWFILE;
class REBOOTREQUEST;

// The rollback modes of an unapply file's records, named by what the
// install did to the item.
enum : DWORD {
    UNDO_DELETED = RBMODE_KEEP_DATA,
    UNDO_CREATED = RBMODE_NOTHING_KEPT,
    UNDO_REPLACED = RBMODE_CREATED,
};

// Reverses the unapply file: its registry, then the file passes. 0, or
// APPLY_INSTALL_ERROR at the first failure (what was undone before stays
// undone). reboot (may be null) takes the file's reboot settings, without
// a question when quiet. The unapply file itself is not changed.
int UnapplyPackageFile(IWFILE& unapplyFile, HWND owner, REBOOTREQUEST* reboot, CMPCNT* counters,
                       BASEYIELDER* yielder, bool quiet);

// The registry part: the rollback trees of the four roots, undone kind by
// kind (keys to make, then added, changed and deleted values, then keys to
// delete), each kind over every root. A value or key that no longer holds
// what the install wrote stays. False when the yielder says stop.
bool UnapplyRegistry(IWFILE& unapplyFile, HWND owner, CMPCNT* counters, BASEYIELDER* yielder);

// One file pass: the records of rollback mode mode and of kind (WALK_FILES,
// WALK_SHORTCUTS or WALK_FOLDERS), children before parents. False at the
// first record that fails (a message shown) or when the yielder says stop.
bool UnapplyFileRecords(IWFILE& unapplyFile, HWND owner, DWORD mode, DWORD kind, CMPCNT* counters,
                        BASEYIELDER* yielder);

// Writes the record's stored content to diskPath (a shortcut is made
// again): into a new file beside it that then takes its place, at the next
// start when the file is in use; a protected read-only file is left as it
// is. False, diskPath as it was, when it cannot; 505 is shown then.
bool RestoreRecord(IWFILE& file, HWND owner, const CMPREC& record, LPCSTR diskPath, BASEYIELDER* yielder);

// The reversal an unapply file runs when its install fails: the whole file,
// with a restart request of its own that is dropped.
class UNAPPLYREVERSER : public UNAPPLYREVERSAL {
public:
    bool Reverse(HWND owner, IWFILE& unapplyFile, BASEYIELDER& yielder) override;
};

#endif
