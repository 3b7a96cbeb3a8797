// SHTCT: a shortcut (".lnk") as a picture or package keeps it: the link's
// properties read through the shell's link object, the file's own bytes,
// the serialised form stored as a shortcut record's data, and the link file
// made again from them.
#ifndef INSTALL_SHTCT_H
#define INSTALL_SHTCT_H

#include "foundation/baseobj.h"
#include "foundation/gmem.h"
#include "gui/idl.h"

#include <memory>

class IWFILE;
class CMPREC;
class BASEYIELDER;

// Turns the folder variables of one text into local paths when a link is
// made; context is the caller's.
typedef void (*SHTCTEXPANDER)(STR& text, void* context);

class SHTCT : public BASEOBJ {
public:
    SHTCT() = default;
    SHTCT(const SHTCT&) = delete;
    SHTCT& operator=(const SHTCT&) = delete;

    // BASEOBJ: copies every field (the item list only when there is no
    // target path); compares as CompareShortcut; a new empty SHTCT.
    void CopyFrom(const BASEOBJ& other) override;
    int Compare(const BASEOBJ& other) const override;
    BASEOBJ* CreateNew() const override;

    // The serialised form:
    //   dword 0xFFFFFFFF, word 0, dword n, n bytes of the file's own bytes
    //   string arguments
    //   target: string target path, or (no path, an item list of L bytes)
    //           word L+1, byte 0, the L bytes of the list
    //   strings description, icon location, working folder
    //   word hotkey, dword icon index, dword show command
    // Strings are word n and n bytes. False when the stream cannot take it.
    bool Write(GMEM& stream) const;
    // Reads the form above, or the older one without its first three items
    // (the first dword is not 0xFFFFFFFF). A target word of 0 is an empty
    // target. False, the shortcut partly filled, when the stream ends early
    // or an item list is damaged.
    bool Read(GMEM& stream);

    // Makes the link file at linkPath from a copy of this record whose
    // arguments, description, target path and working folder went through
    // expander (when expandVariables and an expander is given): the file's
    // own bytes are written first (without a network part when they carry
    // one) and loaded, then the properties are set and saved. False when any
    // step fails; a file made here is deleted again. Shows nothing.
    bool CreateLink(LPCSTR linkPath, bool expandVariables, SHTCTEXPANDER expander, void* context) const;

    // The name after the last backslash of the target path, else the path.
    STR GetFileName() const;

    bool HasItemIdList() const { return !m_itemIdList.IsEmpty(); }
    bool HasRawData() const { return m_rawData != nullptr; }
    const GMEM* GetRawData() const { return m_rawData.get(); }
    // Takes a copy of size bytes as the file's own bytes (null or 0: none).
    void SetRawData(const void* bytes, DWORD size);
    // Takes list (an item list from the shell's allocator) as the target.
    void SetItemIdList(IDL&& list) { m_itemIdList = std::move(list); }
    LPCITEMIDLIST GetItemIdList() const { return m_itemIdList.Get(); }

    STR m_arguments;
    STR m_targetPath;   // empty when the item list gives the target
    STR m_description;
    STR m_iconLocation;
    STR m_workingFolder;
    WORD m_hotkey = 0;
    int m_iconIndex = 0;
    int m_showCommand = 1;

private:
    bool WriteTarget(GMEM& stream) const;
    bool ReadTarget(GMEM& stream);

    std::unique_ptr<GMEM> m_rawData;
    IDL m_itemIdList;
};

// Target path, arguments, icon location, working folder (each without
// regard to case), icon index, show command, then without a target path
// the item lists: the first difference decides.
int CompareShortcut(const SHTCT& a, const SHTCT& b);

// CompareShortcut finds no difference and, when full, the descriptions
// (with case) and hotkeys are equal too.
bool ShortcutsEqual(const SHTCT& first, const SHTCT& second, bool full);

// Null lists order first; otherwise the desktop folder's order of the two
// lists, where the shell's "invalid argument" counts as equal.
int CompareItemIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b);

// True when the path's extension is "LNK" in any case.
bool IsShortcutFile(LPCSTR path);

// Reads the link file at path into shortcut: its properties, the target
// path (raw, else short, else as given), without one the item list, and the
// file's own bytes; with toVariables the arguments, description, target
// path and working folder in their folder-variable form. False when the
// file cannot be loaded or any property read fails. Shows nothing.
bool ReadShortcutFile(LPCSTR path, SHTCT& shortcut, bool toVariables);
// A new shortcut read from path as ReadShortcutFile, owned by the caller;
// null when it cannot be read.
std::unique_ptr<SHTCT> LoadShortcutFile(LPCSTR path, bool toVariables);
// True when the link file at linkPath can be read and compares equal to
// shortcut.
bool ShortcutFileEquals(const SHTCT& shortcut, LPCSTR linkPath);

// A shortcut record's stored description read into shortcut; a record that
// is no shortcut gives true without reading. False when its data cannot be
// read or do not hold a shortcut.
bool ReadShortcutRecord(IWFILE& file, HWND owner, const CMPREC& record, SHTCT& shortcut);
// Stores shortcut's serialised form as the record's data (shortcut kind).
bool StoreShortcutRecord(IWFILE& file, HWND owner, CMPREC& record, const SHTCT& shortcut, BASEYIELDER* yielder);

// Lets family files re-create their shortcut records through SHTCT when a
// record is extracted (code 3 when the description cannot be read, 1 when
// the link cannot be made), and keep and compare link files as shortcut
// records when pictures and packages are made. Called by whatever installs,
// extracts or makes packages.
void UseShortcutRecords();

#endif
