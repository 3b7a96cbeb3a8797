// The value store of the registry picture: its records, its bytes and their
// compaction.
#include "packagefiles/reghierkey.h"

#include "foundation/hashindex.h"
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

bool IsInline(const REGHIERVALDATA& record)
{
    return record.length <= INLINE_DATA_LIMIT;
}

// The key of a record of store.
DATAKEY KeyOf(const VALDATAHIERS& store, const REGHIERVALDATA& record)
{
    return DATAKEY{&store, record.type, record.length, store.GetBytes(record)};
}

int CompareKeys(const DATAKEY& a, const DATAKEY& b)
{
    if (a.type != b.type)
        return Order(a.type, b.type);
    if (a.length != b.length)
        return Order(a.length, b.length);
    if (a.length == 0 || a.bytes == b.bytes)
        return 0;
    if (!a.bytes || !b.bytes)
        return a.bytes ? 1 : -1;
    return memcmp(a.bytes, b.bytes, a.length);
}

// Records in the array's order. The bytes are looked up at each comparison,
// as the store moves when it grows.
struct RECORDORDER {
    const VALDATAHIERS* store;
    bool operator()(const REGHIERVALDATA* a, const REGHIERVALDATA* b) const
    {
        return CompareKeys(KeyOf(*store, *a), KeyOf(*store, *b)) < 0;
    }
};

DWORD HashOf(const DATAKEY& key)
{
    const DWORD hash = HashBytes(&key.length, sizeof key.length, HashBytes(&key.type, sizeof key.type));
    return key.bytes ? HashBytes(key.bytes, key.length, hash) : hash;
}

}  // namespace

IMPLEMENT_FIXED_ALLOC(REGHIERVALDATA, 256)

size_t VALDATAHIERS::s_unreferencedRecords = 0;

namespace {

// The hash of a record's data, which lie in store.
struct RECORDHASH {
    const VALDATAHIERS* store;
    DWORD operator()(const REGHIERVALDATA& record) const { return HashOf(KeyOf(*store, record)); }
};

}  // namespace

// New records wait unsorted until the order is asked for; the index finds
// every record, sorted or waiting, by its data.
struct VALDATAHIERS::PENDING {
    explicit PENDING(const VALDATAHIERS* store) : index(RECORDHASH{store}) {}
    std::vector<REGHIERVALDATA*> records;
    HASHINDEX<REGHIERVALDATA, RECORDHASH> index;
};

template <class VISIT>
void VALDATAHIERS::ForEachRecord(VISIT visit) const
{
    for (unsigned i = 0; i < m_records.size(); ++i)
        visit(m_records.GetAt(i));
    for (REGHIERVALDATA* record : m_pending->records)
        visit(record);
}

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

VALDATAHIERS::VALDATAHIERS() : m_records(RECORD_GROW_STEP), m_pending(new PENDING(this)) {}

VALDATAHIERS::~VALDATAHIERS()
{
    // The array frees its own records; the waiting ones are freed here,
    // unsorted.
    for (unsigned i = 0; i < m_records.size(); ++i) {
        if (m_records.GetAt(i)->references == 0)
            --s_unreferencedRecords;
    }
    for (REGHIERVALDATA* record : m_pending->records) {
        if (record->references == 0)
            --s_unreferencedRecords;
        delete record;
    }
}

unsigned VALDATAHIERS::GetCount() const
{
    JoinPending();
    return static_cast<unsigned>(m_records.size());
}

REGHIERVALDATA* VALDATAHIERS::GetAt(unsigned index) const
{
    JoinPending();
    return m_records.GetAt(index);
}

void VALDATAHIERS::JoinPending() const
{
    std::sort(m_pending->records.begin(), m_pending->records.end(), RECORDORDER{this});
    JoinSorted<REGHIERVALDATA>(m_records, m_pending->records, RECORDORDER{this});
}

void VALDATAHIERS::RebuildIndex()
{
    m_pending->index.Clear();
    ForEachRecord([&](REGHIERVALDATA* record) { m_pending->index.Add(record); });
}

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
    if (m_store.SeekTo(nullptr, size, REPORT_DEFAULT))
        m_store.ResizeAtCursor(m_store.GetSize() - size, 0);
}

REGHIERVALDATA* VALDATAHIERS::FindOrAdd(DWORD type, DWORD length, const BYTE* bytes)
{
    if (length > 0 && !bytes)
        return nullptr;
    const DATAKEY key = {this, type, length, bytes};
    const DWORD hash = HashOf(key);
    REGHIERVALDATA* record = m_pending->index.Find(
        hash, [&](const REGHIERVALDATA& candidate) { return CompareKeys(KeyOf(*this, candidate), key) == 0; });
    if (record) {
        AddRef(record);
        return record;
    }
    record = new REGHIERVALDATA{type, length, 1, 0};
    if (length > INLINE_DATA_LIMIT) {
        if (!AppendBytes(bytes, length, record->data)) {
            delete record;
            return nullptr;
        }
    } else if (length > 0) {
        memcpy(&record->data, bytes, length);
    }
    m_pending->records.push_back(record);
    m_pending->index.Add(record, hash);
    return record;
}

// Deletes the records without references, sorted or waiting, giving the
// store range of each (none for inline data, nor for a range outside the
// store) to ranges. The sorted records and the waiting ones close up apart:
// nothing is sorted only to be deleted.
void VALDATAHIERS::RemoveUnused(std::vector<REGHIERVALFREEBLOCK>& ranges)
{
    const auto removeFrom = [&](auto& records) {
        size_t kept = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            REGHIERVALDATA* record = static_cast<REGHIERVALDATA*>(records[i]);
            if (record->references != 0) {
                records[kept++] = record;
                continue;
            }
            if (!IsInline(*record) && GetBytes(*record))
                ranges.push_back(REGHIERVALFREEBLOCK{record->data, record->length});
            delete record;
            --s_unreferencedRecords;
        }
        records.resize(kept);
    };
    removeFrom(m_records);
    removeFrom(m_pending->records);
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
    ForEachRecord([&](REGHIERVALDATA* record) {
        if (IsInline(*record))
            return;
        // Every range that begins at or below the record's offset.
        bool found = false;
        const unsigned below = freeBlocks.Find(REGHIERVALFREEBLOCK{record->data, 0}, &found) + (found ? 1 : 0);
        record->data -= std::min(freedBelow[below], record->data);
    });
    Truncate(size - freedBelow.back());
}

void VALDATAHIERS::Compact()
{
    if (s_unreferencedRecords == 0)
        return;
    std::vector<REGHIERVALFREEBLOCK> ranges;
    RemoveUnused(ranges);
    RebuildIndex();
    // Nothing kept (the trees of a document were released): the store simply
    // empties, and its freed ranges need no order.
    if (m_records.empty() && m_pending->records.empty()) {
        Truncate(0);
        return;
    }
    // The ranges go in by offset, so that each joins or follows the last one
    // instead of being inserted in the middle.
    std::sort(ranges.begin(), ranges.end(),
              [](const REGHIERVALFREEBLOCK& a, const REGHIERVALFREEBLOCK& b) { return a.offset < b.offset; });
    REGHIERVALFREEBLOCKS freeBlocks;
    for (const REGHIERVALFREEBLOCK& range : ranges)
        freeBlocks.AddRange(range.offset, range.length);
    if (freeBlocks.size() > 0)
        CloseGaps(freeBlocks);
}

void CompactRegistryData()
{
    AGGSTRCACHE::Get().Compact();
    VALDATAHIERS::Get().Compact();
}
