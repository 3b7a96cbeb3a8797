// CMPREC: one picture record, a component of a path in the tree of files,
// folders, shortcuts and registry roots that a picture or package holds.
// CMPRECLIST: a record's sorted, owning list of children.
//
// The top record of a tree is an unnamed container (CMPREC_TOP); its children
// carry the root names of cmproots.h and have no parent pointer. A record
// owns its children and its rollback information.
#ifndef PACKAGEFILES_CMPREC_H
#define PACKAGEFILES_CMPREC_H

#include "foundation/arrays.h"
#include "foundation/str.h"
#include "foundation/version.h"
#include "mfc/afxfixedalloc.h"
#include "packagefiles/rbinfo.h"

#include <windows.h>

#include <memory>
#include <vector>

class BASEYIELDER;
class CMPREC;
class FBLOCKS;
class GMEM;
class IWSFILE;

// Flag bits.
enum : WORD {
    CMPREC_TOP = 0x0001,        // the unnamed top container
    CMPREC_VARIABLE = 0x0002,   // the name is a folder variable's text
    CMPREC_REGISTRY = 0x0004,   // a registry root; its block is the registry picture
    CMPREC_FILE = 0x0008,
    CMPREC_SHORTCUT = 0x0010,
    CMPREC_FOLDER = 0x0020,
    CMPREC_DELETED = 0x0040,    // member of the deletion set ("Deleted Items")
    CMPREC_STORED = 0x0080,     // the record's contents are in its block
    CMPREC_COMPANION = 0x0100,  // read with the install mode by the family file
};
const WORD CMPREC_KINDS = CMPREC_FILE | CMPREC_SHORTCUT | CMPREC_FOLDER;

// The install mode of folders made along a path.
const int INSTALLMODE_ALONG_PATH = 5;

// Trees deeper than this are neither read nor written.
const int MAX_CMPREC_DEPTH = 256;

// Negative, 0 or positive as a's key is below, equal to or above b's: records
// outside the deletion set first, variables first within a set, then the
// names, case-insensitively by the multibyte rules, no name first. The kind
// bits are not part of the key.
int CompareCmpRecs(const CMPREC* a, const CMPREC* b);

class CMPRECLIST : public ISARRAY<CMPREC> {
public:
    CMPRECLIST();
    // The directory scan: the entries of folder that the masks text (one
    // mask, or masks split at commas) and the wants admit, as records under
    // parent (may be null), marked when mark. Each entry first feeds the
    // yielder (may be null), whose no ends the scan with what was found; a
    // folder that cannot be searched gives an empty list.
    CMPRECLIST(LPCSTR folder, LPCSTR masks, bool wantFolders, bool wantFiles, BASEYIELDER* yielder,
               CMPREC* parent, bool mark);
};

class CMPREC {
public:
    // No name, flags 0, block -1, size 0, version unset, time 0.
    CMPREC() = default;
    CMPREC(LPCSTR name, LPCSTR secondName, LONG block, DWORD size, WORD flags, DWORD attributes,
           const FILETIME* time = nullptr);
    // A file or folder record from a find-files entry (local time), named
    // name or else the entry's long name.
    explicit CMPREC(const WIN32_FIND_DATAA& entry, LPCSTR name = nullptr);
    // All values and the parent pointer; not the children.
    CMPREC(const CMPREC& other);
    CMPREC& operator=(const CMPREC&) = delete;
    ~CMPREC();

    // A folder record made now (local time); marked ones join the deletion
    // set with install mode 5. Owned by the caller.
    static CMPREC* MakeFolder(LPCSTR name, bool mark);
    static CMPREC* MakeTopContainer();

    // Every value but parent and children.
    void Assign(const CMPREC& other);
    // Frees the rollback information, the second name and every child.
    void Clear();

    // Names: "" when none.
    const STR& GetName() const { return m_name; }
    void SetName(LPCSTR name) { m_name = name; }
    const STR& GetSecondName() const { return m_secondName; }
    void SetSecondName(LPCSTR name) { m_secondName = name; }
    bool IsFolder() const { return (flags & CMPREC_FOLDER) != 0; }
    bool IsDeleted() const { return (flags & CMPREC_DELETED) != 0; }
    bool IsVariable() const { return (flags & CMPREC_VARIABLE) != 0; }

    // Rollback information: null when none (mode 1). Mode 1 removes it, any
    // other mode makes it when missing.
    const RBINFO* GetRbInfo() const { return m_rbInfo.get(); }
    RBINFO* GetRbInfo() { return m_rbInfo.get(); }
    void SetRbInfo(std::unique_ptr<RBINFO> info) { m_rbInfo = std::move(info); }
    void SetRollbackMode(DWORD mode);
    // Marking joins the deletion set with rollback mode 0; unmarking leaves
    // it and drops the rollback information. A record in a list must be
    // re-inserted after this (its key changes): see CopyInto.
    void SetMark(bool mark);

    // Root type of the top-level ancestor's name (cmproots.h).
    int GetRootType() const;
    // The path from the top. rootAsFolder: a top-level root of types 0-9 as
    // its folder; expandVariables: variable records as their expansion;
    // keepMarker: variable records with the marker before their text.
    STR GetPath(bool rootAsFolder, bool expandVariables, bool keepMarker) const;
    // The path as shown: the root's display text first, "Deleted Items\"
    // before it when deletionPrefix and the record is in the deletion set.
    STR GetDisplayPath(bool deletionPrefix) const;
    // The path in 8.3 names, where one exists; "" otherwise.
    bool HasAlternatePath() const;
    STR GetAlternatePath() const;

    // Records below this one, all depths.
    int CountRecords() const;
    int GetChildCount() const;
    // Null beyond the end.
    CMPREC* GetChild(int index) const;
    CMPREC* GetParent() const { return m_parent; }
    const CMPRECLIST* GetChildren() const { return m_children.get(); }

    // Both folders, or neither and equal size and time.
    bool SameData(const CMPREC& other) const;
    bool SameDataAsFindData(const WIN32_FIND_DATAA& entry) const;
    // Against the entry found at path; false when there is none.
    bool SameDataAsDisk(LPCSTR path) const;

    // The child with key's key: first outside the deletion set (when
    // outside), then inside it (when inside). Null when none.
    CMPREC* FindChild(const CMPREC& key, bool outside, bool inside) const;
    // As FindChild for a folder of name; a name that begins with the
    // variable marker is looked up as a variable without it.
    CMPREC* FindChildByName(LPCSTR name, bool outside, bool inside) const;
    // Down the path's components; null for an empty path or a missing one.
    CMPREC* FindByPath(LPCSTR path, bool outside, bool inside) const;
    // Takes record. When its key is new, inserts it in order and returns it
    // (*created true); else the found record is returned (*created false),
    // after taking record's values when replace, and record is deleted. A
    // found folder that becomes something else loses its children. Null
    // when the list cannot grow (record deleted); when memory runs out,
    // std::bad_alloc with record deleted.
    CMPREC* AddChild(CMPREC* record, bool replace, bool* created = nullptr);
    // Removes record from the children, deleting it and its subtree when
    // deleteRecord. Returns the number of children left.
    int RemoveChild(CMPREC* record, bool deleteRecord);
    // Removes record from its parent, or from top when it has none.
    static void RemoveRecord(CMPREC& top, CMPREC* record, bool deleteRecord);

    // Finds or makes every component of path below this record (folders, a
    // registry root first when the first names one, marked when mark) and
    // returns the last; null for an empty path.
    CMPREC* EnsureFolderPath(LPCSTR path, bool mark);
    // Finds or makes the records of recordPath, which names the place on
    // disk of diskPath, from what the disk holds. Null, nothing left made,
    // when a component is neither found nor on disk; *made (when given)
    // gets the number of records made.
    CMPREC* AddDiskPath(LPCSTR diskPath, LPCSTR recordPath, bool mark, int* made);
    // Copies record (and the folders of its path) into the tree of top, in
    // the deletion set when mark; see the source for the rules. The record
    // found or added, or null.
    static CMPREC* CopyInto(CMPREC& top, const CMPREC& record, bool mark, bool replace, bool pathOnly);
    // The record of the same path in the tree of top, or null.
    static CMPREC* FindCopy(const CMPREC& top, const CMPREC& record, bool mark);

    // Releases the block in table, and those of all records below when recursive.
    void FreeBlocks(FBLOCKS& table, bool recursive);
    // On a file written from this record: sets its time (when not zero),
    // closes it, sets its attributes. False when a step fails.
    bool SetTimeAndAttributes(IWSFILE& file) const;

    // The "Cmp_Recs" section. WriteTree: false when the stream cannot hold
    // it, the tree is too deep, or a record that is no folder has children.
    // ReadTree (on the top record) drops the children first; false at the
    // first short read or value the stream cannot hold, with what was read
    // so far kept.
    bool WriteTree(GMEM& stream) const;
    bool ReadTree(GMEM& stream);
    // The old format's record list. WriteFlatList fails on a tree of more
    // than 65535 records. ReadFlatList as ReadTree, also stopped by the
    // yielder (may be null) whose proxy may disable owner.
    bool WriteFlatList(GMEM& stream) const;
    bool ReadFlatList(HWND owner, GMEM& stream, BASEYIELDER* yielder);

    // The record's name and size name a text or INI file whose lines are
    // captured (IsLineCapturedFile, under the INI rules installed).
    bool IsLineCaptured() const;
    // The text of a column of the record lists: 0 the size in KB, 1 the
    // shell's type name of the record's path on this PC, 2 the time as date
    // and time text; "" for any other column.
    STR GetInfoText(int column) const;

    WORD flags = 0;
    DWORD attributes = 0;
    VERSION version;
    int installMode = 0;
    FILETIME time{};
    LONG block = -1;
    DWORD size = 0;

private:
    friend class CMPRECLIST;
    friend class CMPRECREADER;

    // The records from the top-level one (no parent) down to this one.
    std::vector<const CMPREC*> GetChainFromTop() const;

    STR m_name;
    STR m_secondName;
    CMPREC* m_parent = nullptr;
    std::unique_ptr<CMPRECLIST> m_children;
    std::unique_ptr<RBINFO> m_rbInfo;

    DECLARE_FIXED_ALLOC(CMPREC);
};

class SSTRARRAY;

// True when record lies under a per-user root, its path with the variables
// expanded lies in a per-user root's folder, or it or one of its ancestors is
// a variable record whose variable (its text without the enclosing "%") is
// in userVariables, a sorted list of variable names.
bool IsUserSpecificRecord(const CMPREC& record, const SSTRARRAY& userVariables);

#endif
