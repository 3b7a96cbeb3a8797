// CMPDESC: one picture description ("picture option"): a root, a sub-path
// whose last part holds the file masks, how deep to go and for which Windows
// systems it holds. CMPDESCS: the sorted, owning list a picture is taken by,
// stored as the "Descs" section and read from a custom picture-options file.
// CMPDESC_DEF: the built-in descriptions. CMPCNT: the progress counters the
// picture and install code update per item.
#ifndef PACKAGEFILES_CMPDESC_H
#define PACKAGEFILES_CMPDESC_H

#include "foundation/baseobj.h"
#include "foundation/str.h"

#include <windows.h>

class CMPREC;
class GMEM;

// Every system and both upgrade marks (foundation/osinfo.h bits).
const DWORD CMPDESC_ALL_SYSTEMS = 0x300005F;

// The root name (LEITEM name) is a root name of cmproots.h, optionally
// followed by a backslash and more folders, or for root type 14 a drive path
// such as "C:\".
class CMPDESC : public LEITEM {
public:
    // Root "Windows", empty path, contents set, every other flag clear,
    // systems CMPDESC_ALL_SYSTEMS.
    CMPDESC();
    CMPDESC(LPCSTR rootName, LPCSTR path, bool subFolders, bool folderRecords, DWORD systems,
            bool foldersOnly, bool contents);

    // All fields of other when it is a CMPDESC, else only the name.
    void CopyFrom(const BASEOBJ& other) override;
    // The LEITEM order (kind, display text, name), then the path ignoring
    // case with "" as "*.*", the four flags and the systems.
    int Compare(const BASEOBJ& other) const override;
    // A new default description, owned by the caller.
    BASEOBJ* CreateNew() const override;
    int GetKind() const override;
    // The built-in entry's name when it equals one; else the root's text and
    // path (cut to 30 characters), the sub-folder text and the systems.
    void GetDisplayText(STR& text) const override;

    // The type of the root name's first component (cmproots.h).
    int GetRootType() const;
    // 1, 2, 4, 8 for registry roots (types 10-13), else 0.
    DWORD GetRegistryRootBit() const;
    // For types 0-9 the root's folder on this PC with the rest of the root
    // name appended; every other root name as it is.
    void ResolveRootFolder(STR& folder) const;

    // Whether a path in root-name form lies within this description. folder
    // is the path's folder part and firstPart its first component; with
    // folderAlone the masks are not asked. system (0: any) must be in the
    // systems mask. On a match foldersOnlyOut gets this description's
    // folders-only flag; it is untouched otherwise.
    bool Matches(LPCSTR path, LPCSTR folder, LPCSTR firstPart, bool folderAlone, bool& foldersOnlyOut,
                 DWORD system) const;

    STR path;   // "Folder\Sub\*.ini,*.txt"; "" means "*.*"
    bool subFolders = false;
    bool folderRecords = false;
    bool contents = true;
    bool foldersOnly = false;   // implies sub-folders and folder records
    DWORD systems = CMPDESC_ALL_SYSTEMS;
};

// folder: base joined with the description's path before its last backslash;
// masks: the part after it, or "*.*" when that is empty. A path without a
// backslash is all masks.
void SplitOptionPath(const CMPDESC& description, LPCSTR base, STR& folder, STR& masks);

// Among root types 0-9, the root whose folder is the longest leading part of
// diskPath (whole components, ignoring case); out gets that root's name plus
// the rest of the path. False, out unchanged, when no root folder leads it.
bool MakeRootRelativePath(LPCSTR diskPath, STR& out);

class CMPDESCS : public LEARRAY {
public:
    // The description at index (checked as LEARRAY::GetAt); the list keeps it.
    CMPDESC* GetDescription(unsigned index) const;

    // Tries every description in order; true when any matched. foldersOnlyOut
    // is true when no description or only folders-only ones matched. With
    // folderAlone, path is a folder and is matched as one.
    bool MatchPath(LPCSTR path, bool folderAlone, bool& foldersOnlyOut, DWORD system) const;

    // The "Descs" section. Write: false when the stream cannot hold it (more
    // than 65535 descriptions, a text above 65535 bytes, out of memory).
    // Read empties the list first; false at the first short read, keeping
    // the descriptions read so far.
    bool Write(GMEM& stream) const;
    bool Read(GMEM& stream);

    // Replaces the list by the custom picture-options file at path. False
    // when the file cannot be opened or closed or is malformed; the list is
    // then unchanged. With report, failures are shown (541 for a malformed
    // file), owned by owner.
    bool ReadFile(HWND owner, LPCSTR path, bool report);
};

// The built-in descriptions.
struct CMPDESC_DEF {
    int rootType;
    LPCSTR masks;       // null: every file
    char driveLetter;   // root type 14 only
    bool subFolders;
    bool folderRecords;
    DWORD systems;
    bool foldersOnly;
    bool contents;

    static const int COUNT = 17;
    // The entries in their fixed order; entry 16 has no display name.
    static const CMPDESC_DEF ENTRIES[COUNT];
    // The entry's display name, null for entry 16 and outside the table.
    static LPCSTR GetDisplayName(int entry);

    // Fills description from the entry; false, description unchanged, for
    // an entry outside the table.
    static bool Build(int entry, CMPDESC& description);
    // A whole drive: kind 1 takes its contents, kind 2 its folders only,
    // kind 0 names neither. False, description unchanged, for any other kind.
    static bool InitDrive(CMPDESC& description, char driveLetter, int kind);
    // Whether description equals the entry as the display text sees it: the
    // Windows 95 and NT bits, the four flags, the root and the path.
    static bool Matches(int entry, const CMPDESC& description);
};

// Progress counters of taking a picture or installing. Progress classes
// elsewhere override the virtual operations.
class CMPCNT {
public:
    static const int MAX_ITEM_TEXT = 260;

    CMPCNT() = default;
    CMPCNT(const CMPCNT&) = delete;
    CMPCNT& operator=(const CMPCNT&) = delete;
    virtual ~CMPCNT() = default;

    // Does nothing here.
    virtual void Notify();
    // The expected byte total; 0 here.
    virtual double GetExpectedTotal() const;
    // Does nothing here.
    virtual void ShowProgress(DWORD items, double bytes, LPCSTR text, bool isFolder);

    // The first length bytes of text (length -1: up to its NUL), cut to
    // MAX_ITEM_TEXT characters.
    void SetCurrentItem(LPCSTR text, int length, bool isFolder);
    // The record's plain path and its folder flag.
    void SetCurrentRecord(const CMPREC& record);
    // One more finished item of size bytes.
    void AddDone(DWORD size);

    DWORD doneItems = 0;
    double doneBytes = 0;
    STR currentItem;
    bool currentIsFolder = false;
};

#endif
