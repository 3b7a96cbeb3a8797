// The rollback registry header of a family file ("RB_Regs"), in the record
// encoding of gmem.h. Readers return false on a short read or a bad record
// and keep what they applied before it; nothing here shows a message.
#ifndef PACKAGEFILES_RBREGS_H
#define PACKAGEFILES_RBREGS_H

#include <windows.h>

class GMEM;
class REGHIERKEY;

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
