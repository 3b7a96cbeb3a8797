// The checker's package files: CXFILE (one package on the list), the ids that
// mark which package a merged registry value came from (CXFIDS), and the
// sorted file lists (the owning CXFILES and the borrowing TMPFILES).
#ifndef CHECKER_CXFILE_H
#define CHECKER_CXFILE_H

#include "foundation/arrayiter.h"
#include "foundation/arrays.h"
#include "foundation/str.h"
#include "packagefiles/fcheck.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;
class CMPREC;
class CXOPTIONS;
class REGHIERKEY;
struct CXCHECKRUN;
class CXREGSTATE;
class EXECENTARR;
class PROGENTARR;
class STRARRAY;
class TMPFILES;

// Where a package stands in the check.
enum CXFILESTATE : DWORD {
    CXFILE_NEVER_CHECKED = 0,   // also after a reset
    CXFILE_CHECKED = 1,
    CXFILE_CHECKING = 2,
    CXFILE_FAILED = 3,
    CXFILE_CANCELLED = 4,
};

// One package file of the checker's list; the text is the package's path,
// opened only while it is read. Takes the smallest free file id when made
// and gives it back when destroyed.
class CXFILE : public FCHECK {
public:
    explicit CXFILE(LPCSTR path);
    ~CXFILE() override;
    CXFILE(const CXFILE&) = delete;
    CXFILE& operator=(const CXFILE&) = delete;

    const STR& GetPath() const { return *this; }
    // The path's name part without folder and extension.
    STR GetDisplayName() const;
    // The path without its name part.
    STR GetFolder() const;
    // The name part's extension without the dot, "" when none.
    STR GetExtension() const;

    CXFILESTATE GetState() const { return m_state; }
    void SetState(CXFILESTATE state) { m_state = state; }
    // Zero until a check succeeds.
    const FILETIME& GetLastWriteTime() const { return m_lastWriteTime; }
    void SetLastWriteTime(const FILETIME& time) { m_lastWriteTime = time; }
    bool IsPreviouslyChecked() const { return m_previouslyChecked; }
    void SetPreviouslyChecked(bool previouslyChecked) { m_previouslyChecked = previouslyChecked; }
    // 1 to 0x7FFF; 0 only when every id was taken.
    WORD GetFileId() const { return m_fileId; }

    // The package file's last-write time on disk now; false, time unchanged,
    // when it cannot be read. Shows nothing.
    bool ReadLastWriteTime(FILETIME& time) const;
    // Only for CXFILE_CHECKED: the time on disk differs from the recorded one or
    // cannot be read.
    bool TimeChanged() const;
    // CXFILE_NEVER_CHECKED or CXFILE_FAILED, or TimeChanged.
    bool NeedsCheck() const;

    // Takes out of the entries and the merged registry everything this
    // package added and runs the rules of what it touched again. Nothing
    // for a file in CXFILE_NEVER_CHECKED, which added nothing.
    void RemoveRecords(bool previouslyChecked, const CXOPTIONS& options, EXECENTARR& systemEntries,
                       PROGENTARR& programEntries, CXREGSTATE& registry) const;

    // Reads the package: merges its file records into the entries and its
    // registry pictures into the merged registry, then runs the rules of
    // what it touched. Success: CXFILE_CHECKED with the file's last-write
    // time. Stopped: CXFILE_CANCELLED. A merge redone meanwhile:
    // CXFILE_NEVER_CHECKED, to be read again. Otherwise CXFILE_FAILED, with
    // the message of what failed shown owned by the run's owner. Whatever did
    // not end in CXFILE_CHECKED left nothing behind in
    // the entries and the registry. The package is closed afterwards.
    bool Check(CXCHECKRUN& run);
    // The run's yielder's answer (go on without one); a stop turns the file
    // to CXFILE_CANCELLED. Also false, without a state change, when the
    // merged data were redone since the read began.
    bool AskContinue(CXCHECKRUN& run);

    // Extracts the stored copy of the record at pathInPackage (its deletion
    // record when deleted) into target, opening the package for that when it
    // is closed; true when the copy was written. Messages are shown owned by
    // owner, none when it is null.
    virtual bool ExtractFile(HWND owner, LPCSTR pathInPackage, LPCSTR target, bool deleted);

    // The folder part of the record's path (root names and variable
    // markers kept), one text per folder that all packages share, kept as
    // long as this file.
    const STR& FolderOfRecord(const CMPREC& record);

private:
    struct FOLDERTEXTS;

    bool ReadRecords(CXCHECKRUN& run);
    // While the record tree is walked, FolderOfRecord keeps the folder of
    // the last parent; the tree may go once the walk ends.
    void SetWalking(bool walking);
    bool MergeRegistry(CXCHECKRUN& run, bool& present);
    bool RunRules(CXCHECKRUN& run, bool registryPresent);
    // The package's picture of root index 0-3, null when it has none; false
    // (shown) when it has one that cannot be read.
    bool GetRegistryTree(HWND owner, int index, REGHIERKEY*& tree);
    // True while nothing read from the package was found damaged; otherwise
    // false, with the package's message for a corrupt file shown.
    bool ReadWasSound(HWND owner);
    bool EndCheck(CXCHECKRUN& run, bool read, unsigned redoCount);
    void TakeOutRecords(bool previouslyChecked, const CXOPTIONS& options, EXECENTARR& systemEntries,
                        PROGENTARR& programEntries, CXREGSTATE& registry) const;
    void StepProgress(const CXCHECKRUN& run) const;

    unsigned m_redoCount = 0;
    CXFILESTATE m_state = CXFILE_NEVER_CHECKED;
    FILETIME m_lastWriteTime = {0, 0};
    bool m_previouslyChecked = false;
    WORD m_fileId = 0;
    std::unique_ptr<FOLDERTEXTS> m_folders;
};

// One existing package file and its id.
struct CXFID {
    CXFILE* file;
    WORD id;
};

// The ids of all existing package files, sorted by id. Ids fit the 15 bits
// a merged registry value has for them.
class CXFIDS {
public:
    static const WORD MAXID = 0x7FFF;

    // Registers file under the smallest id from 1 that no file holds; 0 when
    // all are taken or memory runs out (the file is then not registered).
    static WORD Take(CXFILE* file);
    // Forgets the id; an id of 0 or one not held does nothing.
    static void Release(WORD id);
    // The file holding id, or null.
    static CXFILE* FindFile(WORD id);
    static unsigned Count();
};

// Owning list of package files sorted by display name (case-insensitive,
// multibyte-aware), grow step 32; no two files with equal paths.
class CXFILES : public HISARRAY<CXFILE> {
public:
    CXFILES();

    // Index of the first file whose path equals path (program-wide case rule), -1 when none.
    int Find(LPCSTR path) const;
    // Empties added; makes a file of each name not listed yet and inserts it in
    // sorted place here and into added (which does not own it). Sets the
    // list-changed flag for each new file. False when memory runs out (the
    // names up to there are added).
    bool AddNew(const STRARRAY& names, TMPFILES& added);
    // As AddNew for one path; the new file, or null when the path is listed
    // already or memory runs out.
    CXFILE* AddPath(LPCSTR path);
    // Removes and deletes the file at index; sets the list-changed flag when
    // something was removed.
    void RemoveAt(int index);
    // Removes and deletes every file.
    void RemoveAll();
    // Moves every file of other, a sorted list, to the end of this one
    // (empty); sets the list-changed flag.
    void TakeAllFrom(CXFILES& other);

    void SetAllPreviouslyChecked(bool previouslyChecked);
    // Every state back to CXFILE_NEVER_CHECKED.
    void ResetStates();

    bool AnyPreviouslyChecked() const;
    // Files in CXFILE_CHECKED.
    unsigned CountChecked() const;
    // The list is not empty and every file is in CXFILE_FAILED.
    bool AllFailed() const;
    // Every file is in CXFILE_NEVER_CHECKED (true for an empty list).
    bool AllNeverChecked() const;
    // Some file needs a check (CXFILE::NeedsCheck).
    bool AnyNeedsCheck() const;

    // Checks every file of list that needs it, showing "Checking file i of
    // n" with i and n counted from base. Starts over from the first file
    // when the list, the options or the merged data changed under it. True
    // when every file was done, false when the check was stopped; the
    // status text then says which.
    static bool CheckFiles(const HISARRAY<CXFILE>& list, unsigned base, CXCHECKRUN& run);

    // Empties names and appends each path in list order.
    void CopyNames(STRARRAY& names) const;

    // The list-changed flag: set when a file enters or leaves the list or
    // moves between the two view lists; the check loop clears it.
    static bool ListChanged();
    static void SetListChanged(bool changed);

    // The list order: display names case-insensitive, then whole paths.
    static int CompareFiles(const CXFILE* element, const CXFILE* key);

private:
    // Makes and inserts a file of path, known not to be listed.
    CXFILE* InsertNew(LPCSTR path);
};

// The same sorted list borrowing its files.
class TMPFILES : public HISARRAY<CXFILE> {
public:
    TMPFILES();

    // Inserts file in sorted place; false when memory runs out.
    bool Insert(CXFILE* file);
    // Empties the list and inserts every file of source, or only those whose
    // path is also in filter when filter is given.
    void CopyFrom(const HISARRAY<CXFILE>& source, const HISARRAY<CXFILE>* filter);
    // Index of file (the same object), -1 when absent.
    int IndexOf(const CXFILE* file) const;
};

// Walks either list with no filter.
class CXFILEITER : public HISARRAYITER<CXFILE> {
public:
    explicit CXFILEITER(const HISARRAY<CXFILE>& files) : HISARRAYITER<CXFILE>(files) {}
};

#endif
