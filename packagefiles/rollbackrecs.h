// The rollback records of an unapply file: before an install changes a file
// on disk, the file's record (and, when asked, its data) is kept in the
// unapply file, so that the change can be undone. Records of disk files are
// kept under their disk path ("C:\dir\file.txt" is the record "file.txt" in
// the folders "C:" and "dir"). Each operation that takes a null unapply
// file does nothing and succeeds (an out record is then null). Nothing here
// shows a message of its own.
#ifndef PACKAGEFILES_ROLLBACKRECS_H
#define PACKAGEFILES_ROLLBACKRECS_H

#include <windows.h>

class BASEYIELDER;
class CMPREC;
class FBLOCKS;
class REGHIERKEY;
class REGVAL;

// What the operations need of the unapply family file.
class ROLLBACKFILE {
public:
    virtual ~ROLLBACKFILE() = default;

    // The top record of the file's tree.
    virtual CMPREC& GetRecordTree() = 0;
    // The file's info block table, which holds the records' data.
    virtual FBLOCKS& GetBlockTable() = 0;
    // Stores the disk file at path for record: its data when storeData, else
    // its description only. False when that fails.
    virtual bool AddDiskRecord(HWND owner, CMPREC& record, LPCSTR path, bool storeData,
                               BASEYIELDER* yielder) = 0;
    // Writes the record's content to the disk path; false when that fails.
    virtual bool ExtractRecord(HWND owner, const CMPREC& record, LPCSTR path, BASEYIELDER* yielder) = 0;
    // The top node of the registry tree of a root type (10..13) for the root
    // record outside the deletion set; null when there is none.
    virtual REGHIERKEY* GetRegistryTree(int rootType) = 0;
};

// The record of path in file, found or made (see the source for the steps),
// with rollback mode mode. In mode 0 the record is in the deletion set and
// keeps the file's data when storeData. With shortcutKind, a made record
// whose data were not stored becomes a shortcut record. With fillSize, a
// file the disk lists with size 0 is opened for its size. False with record
// null when the path's record is neither found nor on disk, or cannot be
// stored.
bool FindOrAddRollbackRecord(ROLLBACKFILE& file, HWND owner, LPCSTR path, DWORD mode, bool storeData,
                             bool shortcutKind, CMPREC*& record, BASEYIELDER* yielder, bool fillSize);

// The record of path with its current data (mode 0).
bool RecordRollbackFile(HWND owner, ROLLBACKFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                        BASEYIELDER* yielder);
// The record of a path that the install creates (mode 2), without data.
bool RecordRollbackNewFile(HWND owner, ROLLBACKFILE* file, LPCSTR path, bool shortcutKind, CMPREC*& record,
                           BASEYIELDER* yielder);
// Copies the time, size and attributes of the disk file at path into the
// record's rollback information (made when missing). False when the disk
// file is missing.
bool RefreshRollbackRecord(ROLLBACKFILE* file, CMPREC& record, LPCSTR path);
// With a record (of any tree): adds or updates a copy of it in file, without
// data, with rollback information {mode 1, path}. Without one: the record of
// path, without data, in mode 1. False when it cannot be made.
bool RecordRollbackEntry(HWND owner, ROLLBACKFILE* file, const CMPREC* record, LPCSTR path, bool shortcutKind,
                         BASEYIELDER* yielder);
// When the disk file at path is missing, writes the record's content there;
// then removes the record (one of file's) and its data. A failed write
// keeps the record and gives false.
bool RestoreRollbackFile(HWND owner, ROLLBACKFILE* file, CMPREC& record, BASEYIELDER* yielder, LPCSTR path);
// After an install changed the file at path: a record in mode 2 is
// refreshed; any other record loses its data and becomes a record in mode 1
// outside the deletion set. Without a record (null), one in mode 1 is added
// only when addWhenMissing. False when a step fails.
bool UpdateRollbackRecord(ROLLBACKFILE* file, CMPREC* record, LPCSTR path, bool addWhenMissing);
// Without a record: true when the disk file at path is absent. With one:
// true when the disk file exists and the record is a shortcut or its time
// and size equal the record's (in mode 2 those of its rollback information).
bool FileMatchesRecord(LPCSTR path, const CMPREC* record, DWORD mode);

// "HKEY_LOCAL_MACHINE\Software\Tool": the first component names the root;
// the key of the others in file's registry tree of that root gets the
// value's type and data in its value of valueName (null or "" the default
// value). False when the root, the key or the value is missing, or the
// store cannot take the data.
bool SetRegistryValueData(ROLLBACKFILE& file, LPCSTR valuePath, LPCSTR valueName, const REGVAL& value);

#endif
