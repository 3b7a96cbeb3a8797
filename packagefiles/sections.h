// The records of four sections of a family file: the directory of named
// sections ("Info_Recs"), the versions of the programs that wrote the file
// ("Ver_Infs"), the uninstall record ("Add_Remove") and the rollback
// registry header ("RB_Regs"). Every layout uses the record encoding of
// gmem.h. Readers return false on a short read or a bad record and keep
// what they read before it; nothing here shows a message.
#ifndef PACKAGEFILES_SECTIONS_H
#define PACKAGEFILES_SECTIONS_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"

#include <windows.h>

class FBLOCKS;
class GMEM;
class REGHIERKEY;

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

// Who wrote a file, as the writing program describes itself.
struct VERINFOWRITER {
    STR texts[3];              // identification texts of the installation
    WORD programVersion = 0;   // major version in the high byte, minor in the low
    WORD productCode = 0;
};

// The program version word of an application version (major.minor).
WORD MakeProgramVersion(WORD major, WORD minor);

const WORD VERINFO_FORMAT = 768;

// One program that wrote the file.
class VERINFO : public BASEOBJ {
public:
    VERINFO() = default;

    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override;

    // Now (local time), the running system's major and minor version and
    // kind bit, format 768, and the writer's texts, version and product code.
    void FillCurrent(const VERINFOWRITER& writer);

    //   counted field   length 4: dword time, high part
    //   string          first text
    //   string          second text
    //   string          third text
    //   dword           time, low part
    //   word            format version (768)
    //   word            program version
    //   word            product code
    //   dword           system major version
    //   dword           system minor version
    //   dword           system kind bit
    // False when the stream cannot hold the record.
    bool Write(GMEM& stream) const;
    // A leading field shorter than 4 bytes marks an older record whose low
    // part is a count of seconds since 1 January 1901 00:00; a longer one is
    // skipped past its first 4 bytes. False, the record unchanged, on a
    // short read.
    bool Read(GMEM& stream);

    STR texts[3];
    FILETIME time{};           // local time
    WORD format = VERINFO_FORMAT;
    WORD programVersion = 0;
    WORD productCode = 0;
    DWORD systemMajor = 0;
    DWORD systemMinor = 0;
    DWORD systemKind = 0;
};

// The writers of the file in the order of writing; the first one always
// stays, at most VERINFOS_KEPT are kept.
class VERINFOS : public IARRAY<VERINFO> {
public:
    static const unsigned VERINFOS_KEPT = 10;

    VERINFOS() : IARRAY<VERINFO>(32) {}

    //   counted field   written empty
    //   word            count
    //   count records (VERINFO::Write)
    // False when the stream cannot hold the records or there are more than
    // 65535.
    bool Write(GMEM& stream) const;
    // Empties the list, then reads it. False at the first record that cannot
    // be read, which is dropped (the records before it stay).
    bool Read(GMEM& stream);
    // Appends a record of the writer (VERINFO::FillCurrent), then, while
    // more than VERINFOS_KEPT are kept, drops one of the two neighbours
    // closest in time (see the source). False, nothing changed, when the list
    // cannot grow.
    bool AddCurrent(const VERINFOWRITER& writer);
    // The thinning step alone, for records already in the list.
    void DropClosest();
};

// The "Add_Remove" record: a text and a flag byte, kept and copied unchanged.
class ADDREMOVE : public STR {
public:
    ADDREMOVE() = default;

    //   counted field   length 1, holding 0
    //   byte            flag
    //   string          text
    // False when the stream cannot hold the record.
    bool Write(GMEM& stream) const;
    // The counted field is skipped by its length (0 allowed). False, the
    // record unchanged, on a short read.
    bool Read(GMEM& stream);

    BYTE flag = 0;
};

// What the rollback registry header is read into: the file's rollback
// registry trees, one per registry root type (10..13).
class RBREGTREES {
public:
    virtual ~RBREGTREES() = default;
    // The top node of the rollback tree of rootType, made when missing; null
    // when it cannot be had.
    virtual REGHIERKEY* GetRollbackRegistryTree(int rootType) = 0;
};

// The "RB_Regs" header. Its records are not kept here: reading applies them
// to the file's rollback registry trees. The family file takes the two
// format bytes as its default rollback marks of keys and of values.
class RBREGSHDR {
public:
    RBREGSHDR() = default;

    //   counted field   written empty
    //   byte            format byte one
    //   byte            format byte two
    //   long count      0 (records are never written)
    // False when the stream cannot hold the header.
    bool Write(GMEM& stream) const;
    //   counted field   length 2: format byte one, format byte two
    //   word            0 (records are never written)
    bool WriteOld(GMEM& stream) const;
    // The header, then each record in the current (Read) or old (ReadOld)
    // layout, applied to trees as it comes (see the source). False at the
    // first short read or bad record; the records before it stay applied.
    bool Read(GMEM& stream, RBREGTREES& trees);
    bool ReadOld(GMEM& stream, RBREGTREES& trees);

    BYTE format1 = 2;
    BYTE format2 = 2;
};

#endif
