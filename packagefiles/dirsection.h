// The directory of named sections of a family file ("Info_Recs"). The
// layouts use the record encoding of gmem.h; nothing here shows a message.
#ifndef PACKAGEFILES_DIRSECTION_H
#define PACKAGEFILES_DIRSECTION_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"

#include <windows.h>

class FBLOCKS;
class GMEM;

// One entry of the section directory; the item's name is the section name.
class INFOREC : public LEITEM {
public:
    // Empty name, no block, length 0.
    INFOREC() = default;
    INFOREC(LPCSTR name, LONG block, DWORD length) : LEITEM(name), block(block), length(length) {}

    // Name, block and length of other when it is an INFOREC.
    void CopyFrom(const BASEOBJ& other) override;
    // Names, ignoring case.
    int Compare(const BASEOBJ& other) const override;
    // A new empty INFOREC, owned by the caller.
    BASEOBJ* CreateNew() const override;

    //   counted field   extension, written empty
    //   string          name
    //   dword           block (signed)
    //   dword           length
    // False when the stream cannot hold the entry.
    virtual bool Write(GMEM& stream) const;

    // The used length of the entry's block in table; 0 for a block that is
    // not in the table (-1 among them).
    DWORD GetStoredLength(const FBLOCKS& table) const;

    LONG block = -1;      // index in the info block table, -1 for none
    DWORD length = 0;     // the section's data length before compression
};

// One entry as INFOREC::Write lays it out; a new INFOREC owned by the
// caller, or null (the cursor then somewhere inside the entry) when the
// stream ends early.
INFOREC* ReadInfoRec(GMEM& stream);

// The section directory: entries in name order, ignoring case, names unique.
class INFORECS : public HISARRAY<INFOREC> {
public:
    INFORECS();

    //   long count
    //   count entries, in name order (INFOREC::Write)
    // False when the stream cannot hold the directory.
    bool Write(GMEM& stream) const;
    // Empties the directory, then reads it. False at the first short entry
    // or at a name already read (the entries read before it stay).
    bool Read(GMEM& stream);

    // The entry of name (ignoring case), null when none.
    INFOREC* Find(LPCSTR name) const;
    // Its index, -1 when none.
    int IndexOf(LPCSTR name) const;
    // Releases the entry's block in table and deletes the entry; false when
    // there is no entry of name.
    bool Remove(LPCSTR name, FBLOCKS& table);
};

#endif
