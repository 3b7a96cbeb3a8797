// The value store of the registry picture: its records, its bytes and their
// compaction.
#include "packagefiles/reghierkey.h"

#include "packagefiles/strcache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const int RECORD_GROW_STEP = 512;
const int FREE_BLOCK_GROW_STEP = 32;

int CompareFreeBlocks(const REGHIERVALFREEBLOCK& element, const REGHIERVALFREEBLOCK& key)
{
    if (element.offset != key.offset)
        return element.offset < key.offset ? -1 : 1;
    return 0;
}

DWORD EndOf(const REGHIERVALFREEBLOCK& block)
{
    return block.offset + block.length;
}

// What FindOrAdd looks for, and the store its records' bytes are in.
struct DATAKEY {
    const VALDATAHIERS* store;
    DWORD type;
    DWORD length;
    const BYTE* bytes;
};

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareRecordAt(const void* collection, unsigned index, const void* key)
{
    const MIARRAY<REGHIERVALDATA>& records = *static_cast<const MIARRAY<REGHIERVALDATA>*>(collection);
    const DATAKEY& wanted = *static_cast<const DATAKEY*>(key);
    const REGHIERVALDATA& record = *records.GetAt(index);
    if (record.type != wanted.type)
        return Order(record.type, wanted.type);
    if (record.length != wanted.length)
        return Order(record.length, wanted.length);
    if (wanted.length == 0)
        return 0;
    // A record whose range left the store can never equal real data.
    const BYTE* bytes = wanted.store->GetBytes(record);
    return bytes ? memcmp(bytes, wanted.bytes, wanted.length) : -1;
}

bool IsInline(const REGHIERVALDATA& record)
{
    return record.length <= INLINE_DATA_LIMIT;
}

}  // namespace

REGHIERVALFREEBLOCKS::REGHIERVALFREEBLOCKS() : HSARRAY<REGHIERVALFREEBLOCK>(FREE_BLOCK_GROW_STEP, &CompareFreeBlocks)
{
}

bool REGHIERVALFREEBLOCKS::AddRange(DWORD offset, DWORD length)
{
    if (length == 0 || offset > 0xFFFFFFFF - length)
        return false;
    bool found = false;
    const unsigned next = Find(REGHIERVALFREEBLOCK{offset, length}, &found);
    const bool hasPrevious = next > 0;
    const bool hasNext = next < size();
    if (found || (hasPrevious && EndOf(GetAt(next - 1)) > offset) ||
        (hasNext && offset + length > GetAt(next).offset))
        return false;
    const bool joinsPrevious = hasPrevious && EndOf(GetAt(next - 1)) == offset;
    const bool joinsNext = hasNext && offset + length == GetAt(next).offset;
    if (joinsPrevious && joinsNext) {
        GetAt(next - 1).length += length + GetAt(next).length;
        erase(begin() + next);
    } else if (joinsPrevious) {
        GetAt(next - 1).length += length;
    } else if (joinsNext) {
        GetAt(next).offset = offset;
        GetAt(next).length += length;
    } else {
        return InsertAt(REGHIERVALFREEBLOCK{offset, length}, next);
    }
    return true;
}

VALDATAHIERS::VALDATAHIERS() : m_records(RECORD_GROW_STEP) {}

VALDATAHIERS::~VALDATAHIERS() = default;

VALDATAHIERS& VALDATAHIERS::Get()
{
    static VALDATAHIERS store;
    return store;
}

const BYTE* VALDATAHIERS::GetBytes(const REGHIERVALDATA& record) const
{
    if (IsInline(record))
        return reinterpret_cast<const BYTE*>(&record.data);
    const DWORD size = m_store.GetSize();
    if (record.data > size || record.length > size - record.data)
        return nullptr;
    return m_store.DataAt(record.data);
}

unsigned VALDATAHIERS::FindPosition(DWORD type, DWORD length, const BYTE* bytes, bool* found) const
{
    const DATAKEY key = {this, type, length, bytes};
    return BinarySearch(&m_records, &key, &CompareRecordAt, GetCount(), found);
}

bool VALDATAHIERS::AppendBytes(const BYTE* bytes, DWORD length, DWORD& offset)
{
    offset = m_store.GetSize();
    if (length > 0xFFFFFFFF - offset)
        return false;
    // Growing moves the store: bytes taken from it are found again by offset.
    const BYTE* base = m_store.DataAt(0);
    const bool fromStore = base && !std::less<const BYTE*>()(bytes, base) &&
                           std::less<const BYTE*>()(bytes, base + offset);
    const DWORD sourceOffset = fromStore ? static_cast<DWORD>(bytes - base) : 0;
    if (m_store.Reserve(offset + length) < offset + length)
        return false;
    const BYTE* source = fromStore ? m_store.DataAt(sourceOffset) : bytes;
    memmove(m_store.DataAt(offset), source, length);
    return true;
}

void VALDATAHIERS::Truncate(DWORD size)
{
    if (m_store.SeekTo(nullptr, size, 0))
        m_store.ResizeAtCursor(m_store.GetSize() - size, 0);
}

REGHIERVALDATA* VALDATAHIERS::FindOrAdd(DWORD type, DWORD length, const BYTE* bytes)
{
    if (length > 0 && !bytes)
        return nullptr;
    bool found = false;
    const unsigned position = FindPosition(type, length, bytes, &found);
    if (found) {
        REGHIERVALDATA* record = GetAt(position);
        ++record->references;
        return record;
    }
    REGHIERVALDATA* record = new REGHIERVALDATA{type, length, 1, 0};
    if (length > INLINE_DATA_LIMIT) {
        if (!AppendBytes(bytes, length, record->data)) {
            delete record;
            return nullptr;
        }
    } else if (length > 0) {
        memcpy(&record->data, bytes, length);
    }
    if (!m_records.InsertAt(record, position)) {
        if (!IsInline(*record))
            Truncate(record->data);
        delete record;
        return nullptr;
    }
    return record;
}

void VALDATAHIERS::AddRef(REGHIERVALDATA* record)
{
    if (record)
        ++record->references;
}

void VALDATAHIERS::Release(REGHIERVALDATA* record)
{
    if (record && record->references > 0)
        --record->references;
}

// Deletes the records without references, giving the store range of each
// (none for inline data, nor for a range outside the store) to freeBlocks.
void VALDATAHIERS::RemoveUnused(REGHIERVALFREEBLOCKS& freeBlocks)
{
    for (unsigned i = GetCount(); i-- > 0;) {
        REGHIERVALDATA* record = GetAt(i);
        if (record->references != 0)
            continue;
        if (!IsInline(*record) && GetBytes(*record))
            freeBlocks.AddRange(record->data, record->length);
        delete record;
        m_records[i] = nullptr;
    }
    m_records.erase(std::remove(m_records.begin(), m_records.end(), nullptr), m_records.end());
}

// Closes the free ranges of the store: each stretch of kept bytes moves down
// by the length freed below it, and so does the offset of every record in it.
// Inline records hold bytes, not offsets, and are never touched.
void VALDATAHIERS::CloseGaps(const REGHIERVALFREEBLOCKS& freeBlocks)
{
    const DWORD size = m_store.GetSize();
    // freedBelow[i]: the bytes freed by the first i ranges.
    std::vector<DWORD> freedBelow(1, 0);
    for (unsigned i = 0; i < freeBlocks.size(); ++i) {
        const REGHIERVALFREEBLOCK& block = freeBlocks.GetAt(i);
        freedBelow.push_back(freedBelow.back() + block.length);
        const DWORD keptStart = EndOf(block);
        const DWORD keptEnd = i + 1 < freeBlocks.size() ? freeBlocks.GetAt(i + 1).offset : size;
        m_store.MoveDown(keptStart, keptStart - freedBelow.back(), keptEnd - keptStart);
    }
    for (unsigned i = 0; i < GetCount(); ++i) {
        REGHIERVALDATA* record = GetAt(i);
        if (IsInline(*record))
            continue;
        // Every range that begins at or below the record's offset.
        bool found = false;
        const unsigned below = freeBlocks.Find(REGHIERVALFREEBLOCK{record->data, 0}, &found) + (found ? 1 : 0);
        record->data -= std::min(freedBelow[below], record->data);
    }
    Truncate(size - freedBelow.back());
}

void VALDATAHIERS::Compact()
{
    REGHIERVALFREEBLOCKS freeBlocks;
    RemoveUnused(freeBlocks);
    if (freeBlocks.size() > 0)
        CloseGaps(freeBlocks);
}

void CompactRegistryData()
{
    AGGSTRCACHE::Get().Compact();
    VALDATAHIERS::Get().Compact();
}
