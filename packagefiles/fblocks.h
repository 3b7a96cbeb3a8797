// FBLOCKS: the block table of a family file. Blocks lie end to end in the
// file's data area in table order, so a block's offset is the data area's
// start plus the capacities of the blocks before it. Entries are never
// removed or reordered while a file is open; only the last entry's capacity
// may shrink, when the data stored in it turned out smaller than the room
// taken for them (IWFILE::StoreRecordData).
#ifndef PACKAGEFILES_FBLOCKS_H
#define PACKAGEFILES_FBLOCKS_H

#include "foundation/arrayiter.h"
#include "foundation/valuearrays.h"
#include "packagefiles/blockmgr.h"

#include <windows.h>

#include <memory>

class CMPREC;
class GMEM;

// The offset GetBlockOffset gives for an index that is not valid.
const DWORD NO_BLOCK_OFFSET = 0xFFFFFFFF;

// One entry: bytes reserved in the data area, and bytes in use (0: free).
struct FBLOCK {
    DWORD capacity;
    DWORD used;
};

class FBLOCKS : public HARRAY<FBLOCK> {
public:
    // An empty table. With a file, the table is that current-format file's
    // and asks it through a NEWBLOCKMGR; without one it has an OLDBLOCKMGR.
    explicit FBLOCKS(BLOCKFILE* file = nullptr);
    FBLOCKS(const FBLOCKS&) = delete;
    FBLOCKS& operator=(const FBLOCKS&) = delete;

    // 0 <= index < count, or index == count with allowEnd. -1 never.
    bool IsValidIndex(LONG index, bool allowEnd) const;
    // The data area's start plus the capacities before index; NO_BLOCK_OFFSET
    // for an index that is not valid or an offset beyond 32 bits.
    DWORD GetBlockOffset(LONG index, bool allowEnd) const;
    // Where the next new block would begin.
    DWORD GetEndOffset() const { return GetBlockOffset(LONG(size()), true); }
    // Frees a valid block and sets index to -1; an invalid index is left alone.
    void Release(LONG& index);
    // Releases the record's block and leaves -1 in the record.
    void ReleaseRecordBlock(CMPREC& record);
    // The index is valid and its capacity holds size bytes.
    bool Fits(LONG index, DWORD size) const;
    // A block of size bytes for the caller's block index (an invalid index
    // counts as none): kept when it still fits, else the first free entry
    // that fits, else a new entry when the manager accepts one. Size 0 frees
    // the block. Returns the index, also stored in index; -1 for size 0 and
    // when the manager refuses.
    LONG Allocate(DWORD size, LONG& index);

    // Index of an entry equal to value, -1 when none.
    int FindIndex(const FBLOCK& value) const override;

    // The "Block_List" layout. Write: false when the stream cannot hold it.
    // Read empties the table first; false at the first short read or a count
    // the stream cannot hold, the entries read so far kept.
    bool Write(GMEM& stream) const;
    bool Read(GMEM& stream);

    BLOCKMGR& GetManager() const { return *m_manager; }

private:
    std::unique_ptr<BLOCKMGR> m_manager;
};

class FBLOCKITER : public HARRAYITER<FBLOCK> {
public:
    explicit FBLOCKITER(const FBLOCKS& table) : HARRAYITER<FBLOCK>(table) {}
};

#endif
