// A merged entry: every package's records of one file name (CXENTRY), with
// the three conflict marks the file rules set. PROGENTRY holds a program
// file, SYSFILEENTRY a system file, which also has the folder rule.
#ifndef CHECKER_CXENTRY_H
#define CHECKER_CXENTRY_H

#include "checker/cxentrydata.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"

class CMPREC;
class CXENTITEM;
class CXFILE;
class CXOPTIONS;

// previouslyChecked, wherever it is passed below: some file of the list is a
// previously checked file, so pairs of records that both come from
// previously checked files do not count.
class CXENTRY : public BASEOBJ {
public:
    explicit CXENTRY(LPCSTR name);

    // The names, ignoring case (multibyte rules).
    int Compare(const BASEOBJ& other) const override;
    // The kind's conflicts are not switched off by the options.
    virtual bool IsKindEnabled(const CXOPTIONS& options) const = 0;
    // A new conflict-tree item of the entry's kind, owned by the caller.
    virtual CXENTITEM* CreateTreeItem() const = 0;
    // The folder rule; none here.
    virtual bool HasFolderConflict(bool previouslyChecked, const CXOPTIONS& options) const;

    const STR& GetName() const { return m_name; }
    const CXDATAARR& GetInstalls() const { return m_installs; }
    const CXDELDATAARR& GetDeletions() const { return m_deletions; }

    // Appends the package's record: to the deletions when it is in the
    // deletion set, else to the installs. False when memory runs out.
    bool AddRecord(const CMPREC& record, CXFILE& package);
    // Adds the marks the folder, version and deletion rules find; takes none
    // away. Nothing changes when the kind is switched off.
    void RunRules(bool previouslyChecked, const CXOPTIONS& options);
    bool HasConflict() const { return folderConflict || versionConflict || deletionConflict; }
    void ClearMarks();
    // The rules look at every install again when they next run, as after
    // ClearMarks, but the marks stay: for options that changed.
    void ForgetRuledInstalls() { m_ruledInstalls = 0; }
    // Removes the records of the package at packagePath (program-wide case
    // rule), clears the marks and runs the rules again.
    void RemovePackage(LPCSTR packagePath, bool previouslyChecked, const CXOPTIONS& options);
    bool HasRecords() const { return !m_installs.empty() || !m_deletions.empty(); }
    // The entry has a conflict and a record of the package at packagePath.
    bool HasPackage(LPCSTR packagePath) const;
    // Empties list, then appends the installs and the deletions.
    void GetAllRecords(TMPDATAARR& list) const;

    // Sticky until ClearMarks.
    bool folderConflict = false;
    bool versionConflict = false;
    bool deletionConflict = false;

protected:
    // The record's folder is on the list of folders to ignore.
    static bool IsLeftOut(const CXDATA& record, const CXOPTIONS& options);
    // The record does not count against another of previously checked files.
    static bool IsPreviouslyChecked(const CXDATA& record, bool previouslyChecked);
    // The installs before this index were ruled on when the rules last ran
    // and gave no conflict then: the pair and folder rules look again only
    // at what was added after them. A file shared by many packages is then
    // not compared with all of them again for each package that adds it.
    unsigned GetRuledInstalls() const { return m_ruledInstalls; }

private:
    bool HasVersionConflict(bool previouslyChecked, const CXOPTIONS& options);
    bool HasDeletionConflict(bool previouslyChecked, const CXOPTIONS& options) const;

    STR m_name;
    CXDATAARR m_installs;
    CXDELDATAARR m_deletions;
    unsigned m_ruledInstalls = 0;

    DECLARE_FIXED_ALLOC(CXENTRY);
};

// A program file: no folder rule.
class PROGENTRY : public CXENTRY {
public:
    explicit PROGENTRY(LPCSTR name) : CXENTRY(name) {}

    // Unless "Ignore Program File Conflicts" is set.
    bool IsKindEnabled(const CXOPTIONS& options) const override;
    CXENTITEM* CreateTreeItem() const override;
};

// A system file: the same file put into different folders conflicts.
class SYSFILEENTRY : public CXENTRY {
public:
    explicit SYSFILEENTRY(LPCSTR name) : CXENTRY(name) {}

    // Unless "Ignore System File Conflicts" is set.
    bool IsKindEnabled(const CXOPTIONS& options) const override;
    // Unless "Ignore Folder Conflicts" is set: an install outside the
    // ignored folders lies in another folder than the first install that is
    // neither ignored nor, with previouslyChecked, of a previously checked
    // file.
    bool HasFolderConflict(bool previouslyChecked, const CXOPTIONS& options) const override;
    CXENTITEM* CreateTreeItem() const override;
};

#endif
