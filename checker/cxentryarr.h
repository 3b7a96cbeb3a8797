// The merged entries of one kind of file, sorted by name (CXENTARR):
// EXECENTARR holds the system files, PROGENTARR the program files.
// TMPENTARR borrows entries, in the same order. AddFileRecord picks the
// array of a record.
//
// Entries are found by a hash of their names. New entries wait unsorted and
// join the sorted array in one pass before anything reads the array, so
// merging many packages costs n log n, not the n squared of inserting each
// new name into the array.
#ifndef CHECKER_CXENTRYARR_H
#define CHECKER_CXENTRYARR_H

#include "checker/cxentry.h"
#include "foundation/arrays.h"

#include <windows.h>

#include <memory>
#include <vector>

class BASEYIELDER;
class CMPREC;
class CXFILE;
class CXOPTIONS;
class STRARRAY;

// Borrowed entries sorted by name.
class TMPENTARR : public HISARRAY<CXENTRY> {
public:
    TMPENTARR();
};

class CXENTARR {
public:
    CXENTARR();
    CXENTARR(const CXENTARR&) = delete;
    CXENTARR& operator=(const CXENTARR&) = delete;
    virtual ~CXENTARR();

    // A new entry of this array's kind, owned by the caller.
    virtual CXENTRY* CreateEntry(LPCSTR name) const = 0;

    // Appends the package's record to the entry of the record's name (made
    // when there is none; "" for a record without name). False when memory
    // runs out.
    bool AddRecord(const CMPREC& record, CXFILE& package);
    // Runs the rules of every entry in name order, asking the yielder (may
    // be null) after each; false when it says stop.
    bool RunRules(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder);
    // As RunRules, over the entries AddRecord touched since the last run:
    // after one package was added the others cannot have changed.
    bool RunRulesOnAdded(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder);
    // Takes the records of the package at packagePath out of every entry and
    // runs its rules again; appends to names each entry that had a conflict
    // and has none now. Entries left without records are deleted.
    void RemovePackage(LPCSTR packagePath, bool previouslyChecked, const CXOPTIONS& options, STRARRAY& names);
    void ClearMarks();
    // Every entry's rules look at all its installs when they next run; the
    // marks stay.
    void ForgetRuledInstalls();
    // Entries with a conflict.
    unsigned CountConflicts() const;
    // An entry with a conflict, with a record of the package at packagePath
    // when it is not null.
    bool AnyConflict(LPCSTR packagePath) const;
    // Empties target and fills it with those entries.
    void CollectConflicts(TMPENTARR& target, LPCSTR packagePath) const;
    // Deletes every entry.
    void RemoveAll();

    unsigned GetCount() const;
    // The entry at index in name order (checked as array indexes are).
    CXENTRY* GetAt(unsigned index) const;
    // The entry of name (ignoring case), or null.
    CXENTRY* Find(LPCSTR name) const;

private:
    struct PENDING;

    CXENTRY* FindOrMake(LPCSTR name);
    bool RunRulesOf(const std::vector<CXENTRY*>& entries, bool previouslyChecked, const CXOPTIONS& options,
                    BASEYIELDER* yielder);
    // Sorts the pending entries and merges them into the array in one pass.
    void JoinPending() const;
    // Indexes the entries of the array anew, after some were deleted.
    void RebuildIndex();

    mutable HISARRAY<CXENTRY> m_entries;
    std::unique_ptr<PENDING> m_pending;
    std::vector<CXENTRY*> m_added;
};

// System-file entries.
class EXECENTARR : public CXENTARR {
public:
    CXENTRY* CreateEntry(LPCSTR name) const override;
};

// Program-file entries.
class PROGENTARR : public CXENTARR {
public:
    CXENTRY* CreateEntry(LPCSTR name) const override;
};

// Merges a file or shortcut record of the package by its name's extension:
// a program file when the program extensions list it, else a system file
// when the system extensions do; any other record is left out (true). False
// when memory runs out.
bool AddFileRecord(const CMPREC& record, CXFILE& package, const CXOPTIONS& options, EXECENTARR& systemFiles,
                   PROGENTARR& programFiles);

#endif
