/*
 * Hands out space in the data area by first fit and converts the table to and from its stored
 * form. Allocate keeps, reuses or appends an entry, and Release frees one by clearing its used
 * count while its capacity stays. Offsets are sums of the capacities before an entry, so a freed
 * entry must stay in place or the blocks after it would shift. The manager supplies the data start
 * and decides whether the table may grow.
 */
#include "packagefiles/fblocks.h"

#include "foundation/gmem.h"
#include "packagefiles/cmprec.h"

namespace {

const int BLOCK_GROW_STEP = 512;
// An entry takes at least its empty field (2), capacity (4) and used (4).
const DWORD MIN_ENTRY_BYTES = 10;

std::unique_ptr<BLOCKMGR> MakeManager(BLOCKFILE* file)
{
    if (file)
        return std::unique_ptr<BLOCKMGR>(new NEWBLOCKMGR(*file));
    return std::unique_ptr<BLOCKMGR>(new OLDBLOCKMGR);
}

} // namespace

FBLOCKS::FBLOCKS(BLOCKFILE* file) : HARRAY<FBLOCK>(BLOCK_GROW_STEP), m_manager(MakeManager(file))
{
    m_manager->Register(*this);
}

bool FBLOCKS::IsValidIndex(LONG index, bool allowEnd) const
{
    if (index < 0)
        return false;
    return DWORD(index) < size() || (allowEnd && DWORD(index) == size());
}

DWORD FBLOCKS::GetBlockOffset(LONG index, bool allowEnd) const
{
    if (!IsValidIndex(index, allowEnd))
        return NO_BLOCK_OFFSET;
    // The sum is 64-bit so that it cannot wrap: with a data start of 1000 and capacities 100 and
    // 50, index 2 gives 1150.
    ULONGLONG offset = m_manager->GetDataStart();
    for (LONG i = 0; i < index; ++i)
        offset += (*this)[i].capacity;
    return offset < NO_BLOCK_OFFSET ? DWORD(offset) : NO_BLOCK_OFFSET;
}

void FBLOCKS::Release(LONG& index)
{
    if (!IsValidIndex(index, false))
        return;
    (*this)[index].used = 0;
    index = -1;
}

void FBLOCKS::ReleaseRecordBlock(CMPREC& record)
{
    Release(record.block);
    // Release leaves an invalid index alone, so any other stale value is cleared here.
    record.block = -1;
}

bool FBLOCKS::Fits(LONG index, DWORD size) const
{
    return IsValidIndex(index, false) && (*this)[index].capacity >= size;
}

LONG FBLOCKS::Allocate(DWORD size, LONG& index)
{
    if (!IsValidIndex(index, false))
        index = -1;
    if (size == 0) {
        Release(index);
        return -1;
    }
    if (Fits(index, size)) {
        (*this)[index].used = size;
        return index;
    }
    // The block just released is a candidate of the first-fit search too.
    Release(index);
    // A reused entry keeps its whole capacity: a request for 40 takes a free entry of 50 and sets
    // used to 40.
    for (DWORD i = 0; i < this->size() && index < 0; ++i) {
        if ((*this)[i].used == 0 && (*this)[i].capacity >= size)
            index = LONG(i);
    }
    // The old block is already free here, so a refusal leaves the caller with no block.
    if (index < 0 && m_manager->AcceptNewBlock(size) && Add(FBLOCK{size, size}))
        index = LONG(this->size() - 1);
    if (index >= 0)
        (*this)[index].used = size;
    return index;
}

int FBLOCKS::FindIndex(const FBLOCK& value) const
{
    for (DWORD i = 0; i < size(); ++i) {
        if ((*this)[i].capacity == value.capacity && (*this)[i].used == value.used)
            return int(i);
    }
    return -1;
}

// long count (4 bytes; 6 above 65535 entries)
// per entry: word 0 (empty counted field) | dword capacity | dword used
bool FBLOCKS::Write(GMEM& stream) const
{
    if (!stream.WriteLongCount(0, DWORD(size())))
        return false;
    for (const FBLOCK& entry : *this) {
        if (!stream.WriteWord(0) || !stream.WriteDword(entry.capacity) || !stream.WriteDword(entry.used))
            return false;
    }
    return true;
}

bool FBLOCKS::Read(GMEM& stream)
{
    clear();
    DWORD count = 0;
    // The bound keeps a damaged count from driving a huge growth: with 25 bytes left, at most 2
    // entries are accepted.
    if (!stream.ReadLongCount(count) || count > (stream.GetSize() - stream.GetPosition()) / MIN_ENTRY_BYTES)
        return false;
    GrowTo(count + 1);
    for (DWORD i = 0; i < count; ++i) {
        FBLOCK entry{};
        if (!stream.SkipCounted() || !stream.ReadDword(entry.capacity) || !stream.ReadDword(entry.used)
            || !Add(entry))
            return false;
    }
    return true;
}
