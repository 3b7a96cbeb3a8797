// The versions of the programs that wrote a family file ("Ver_Infs"). The
// layouts use the record encoding of gmem.h. Readers return false on a short
// read and keep what they read before it; nothing here shows a message.
#ifndef PACKAGEFILES_VERINFOS_H
#define PACKAGEFILES_VERINFOS_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"

#include <windows.h>

class GMEM;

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

#endif
