// The rollback records of an unapply file: before an install changes a file
// on disk, the file's record (and, when asked, its data) is kept in the
// unapply family file, so that the change can be undone. The kept data lie
// in the file's data blocks ("Block_List") like any record's. Records of
// disk files are kept under their disk path ("C:\dir\file.txt" is the
// record "file.txt" in the folders "C:" and "dir"). Each operation that
// takes a null unapply file does nothing and succeeds (an out record is then
// null); one whose file has no record tree fails. Nothing here shows a
// message of its own. The step they share, and the setting of a value in
// the file's registry picture, are IWFILE::FindOrAddRollbackRecord and
// IWFILE::SetRegistryValueData.
#ifndef PACKAGEFILES_ROLLBACKRECS_H
#define PACKAGEFILES_ROLLBACKRECS_H

#include <windows.h>

class BASEYIELDER;
class CMPREC;
class IWFILE;

// The record of path with its current data (mode 0).
bool RecordRollbackFile(HWND owner, IWFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                        BASEYIELDER* yielder);
// The record of a path that the install creates (mode 2), without data.
bool RecordRollbackNewFile(HWND owner, IWFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                           BASEYIELDER* yielder);
// Copies the time, size and attributes of the disk file at path into the
// record's rollback information (made when missing). False when the disk
// file is missing.
bool RefreshRollbackRecord(IWFILE* file, CMPREC& record, LPCSTR path);
// With a record (of any tree): adds or updates a copy of it in file, without
// data, with rollback information {mode 1, path}. Without one: the record of
// path, without data, in mode 1. False when it cannot be made.
bool RecordRollbackEntry(HWND owner, IWFILE* file, const CMPREC* record, LPCSTR path, bool shortcutKind,
                         BASEYIELDER* yielder);
// When the disk file at path is missing, writes the record's content there;
// then removes the record (one of file's) and its data. A failed write
// keeps the record and gives false.
bool RestoreRollbackFile(HWND owner, IWFILE* file, CMPREC& record, BASEYIELDER* yielder, LPCSTR path);
// After an install changed the file at path: a record in mode 2 is
// refreshed; any other record loses its data and becomes a record in mode 1
// outside the deletion set. Without a record (null), one in mode 1 is added
// only when addWhenMissing. False when a step fails.
bool UpdateRollbackRecord(IWFILE* file, CMPREC* record, LPCSTR path, bool addWhenMissing);
// Without a record: true when the disk file at path is absent. With one:
// true when the disk file exists and the record is a shortcut or its time
// and size equal the record's (in mode 2 those of its rollback information).
bool FileMatchesRecord(LPCSTR path, const CMPREC* record, DWORD mode);

#endif
