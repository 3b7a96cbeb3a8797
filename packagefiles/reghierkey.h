// The registry picture: trees of key nodes (REGHIERKEY) holding value nodes
// (REGHIERVAL), whose names live in the process-wide name cache (AGGSTRCACHE)
// and whose data live, deduplicated and reference-counted, in the one value
// store (VALDATAHIERS). The same tree type holds a full picture, a difference
// and a rollback. Everything here is process-wide and unlocked: one thread at
// a time builds, reads and drops trees. Nothing shows a message except the
// value store's memory stream when it cannot grow.
#ifndef PACKAGEFILES_REGHIERKEY_H
#define PACKAGEFILES_REGHIERKEY_H

#include "foundation/arrays.h"
#include "foundation/basevector.h"
#include "foundation/gmem.h"
#include "foundation/strarray.h"
#include "foundation/valuearrays.h"
#include "foundation/yielder.h"
#include "mfc/afxfixedalloc.h"
#include "packagefiles/regval.h"
#include "packagefiles/strcache.h"

#include <windows.h>

#include <memory>
#include <vector>

// One distinct piece of value data, shared by every value node that has it.
//   dword type
//   dword length
//   dword references   value nodes pointing here
//   dword data         the bytes themselves when length <= 4, else their
//                      offset in the value store
// A picture holds thousands of distinct data, so the records come from a
// fixed-size allocator rather than one heap call each.
struct REGHIERVALDATA {
    DWORD type;
    DWORD length;
    DWORD references;
    DWORD data;

    DECLARE_FIXED_ALLOC(REGHIERVALDATA);
};

// Keys nest at most this many levels below a tree's top node, as in the
// registry itself. Every reader, builder and writer of a tree keeps to it,
// so nothing that walks a tree recurses deeper: a stored tree or a path that
// goes deeper is refused, and a tree is never written deeper.
const int MAX_REGTREE_DEPTH = 512;

// Data of at most this many bytes (every REG_DWORD) live inside their record.
const DWORD INLINE_DATA_LIMIT = 4;

// A free range of the value store, while compacting.
struct REGHIERVALFREEBLOCK {
    DWORD offset;
    DWORD length;
};

// The free ranges ordered by offset, neighbours merged as they come.
class REGHIERVALFREEBLOCKS : public HSARRAY<REGHIERVALFREEBLOCK> {
public:
    REGHIERVALFREEBLOCKS();

    // Adds the range, joining it to a range that ends where it starts and to
    // one that starts where it ends. False, nothing added, for an empty range
    // or one that overlaps a range already there.
    bool AddRange(DWORD offset, DWORD length);
};

// The value store: every data record ordered by type, then length, then bytes
// (unsigned compare), so equal data are one record; the bytes of records
// longer than 4 bytes are appended to one memory stream. Records are freed
// only by Compact.
class VALDATAHIERS {
public:
    VALDATAHIERS();
    VALDATAHIERS(const VALDATAHIERS&) = delete;
    VALDATAHIERS& operator=(const VALDATAHIERS&) = delete;
    ~VALDATAHIERS();

    // The store of the process, shared by every tree.
    static VALDATAHIERS& Get();

    // The record of (type, length, bytes) with one more reference; a new
    // record with 1 when there is none. bytes may point into this store.
    // Null, nothing added, when length is not 0 and bytes is null, or when
    // the store cannot grow.
    REGHIERVALDATA* FindOrAdd(DWORD type, DWORD length, const BYTE* bytes);
    // One reference more or less; null is ignored and a count never goes
    // below 0. Nothing is freed here. Inline, as every value node takes and
    // lets go of its records.
    static void AddRef(REGHIERVALDATA* record)
    {
        if (record && record->references++ == 0)
            --s_unreferencedRecords;
    }
    static void Release(REGHIERVALDATA* record)
    {
        if (record && record->references > 0 && --record->references == 0)
            ++s_unreferencedRecords;
    }
    // Frees the records without references and closes the gaps their bytes
    // leave in the store, moving later bytes (and their offsets) down.
    void Compact();

    // The record's bytes: its own data field for inline data, else its range
    // of the store; valid until the store grows or is compacted. Null when
    // the range does not lie inside the store.
    const BYTE* GetBytes(const REGHIERVALDATA& record) const;

    // The records in order of type, length and bytes.
    unsigned GetCount() const;
    REGHIERVALDATA* GetAt(unsigned index) const;
    DWORD GetStoreSize() const { return m_store.GetSize(); }

private:
    struct PENDING;

    // Records of every store without references: while there are none,
    // Compact has nothing to free and returns at once instead of walking
    // the store.
    static size_t s_unreferencedRecords;

    // Sorts the new records and merges them into the array in one pass.
    void JoinPending() const;
    // Indexes the records of the array anew, after some were freed.
    void RebuildIndex();
    bool AppendBytes(const BYTE* bytes, DWORD length, DWORD& offset);
    void Truncate(DWORD size);
    void RemoveUnused(std::vector<REGHIERVALFREEBLOCK>& ranges);
    void CloseGaps(const REGHIERVALFREEBLOCKS& freeBlocks);
    // Calls visit with every record, sorted or waiting, in no order.
    template <class VISIT>
    void ForEachRecord(VISIT visit) const;

    // New records wait unsorted until something reads the array: inserting
    // each into the array would cost a move of every later record, quadratic
    // over a whole picture. A hash index finds every record by its data.
    mutable MIARRAY<REGHIERVALDATA> m_records;
    std::unique_ptr<PENDING> m_pending;
    GMEM m_store;
};

// Compacts the name cache, then the value store (after trees were dropped).
void CompactRegistryData();

class CMPCNT;
class REGHIERKEYS;
class REGHIERVALS;
struct REGAPPLYRUN;

#pragma pack(push, 2)
// What key and value nodes share: a counted reference to the name in the
// name cache, the node's kind and its flags (mark and merged bit). Six
// bytes, so that the nodes keep their sizes.
class REGHIERNODE {
public:
    // The name, "" when there is none; the cache's handle of it (or null).
    STR GetName() const { return STR(m_name ? m_name : ""); }
    LPCSTR GetNameHandle() const { return m_name; }
    // Takes a handle the name cache gave (one more reference on it, null:
    // no name), letting go of the name held: a reader that interned a name
    // once gives it to every node of that name.
    void ShareNameHandle(LPCSTR handle);
    BYTE GetKind() const { return m_kind; }
    void SetKind(BYTE kind) { m_kind = kind; }
    BYTE GetFlags() const { return m_flags; }
    void SetFlags(BYTE flags) { m_flags = flags; }
    // Kind in the low byte, flags in the high byte.
    WORD GetKindAndFlags() const { return MAKEWORD(m_kind, m_flags); }
    // Sets both, keeping a merged bit that was set.
    void SetKindAndFlags(WORD kindAndFlags);
    int GetEffectiveMark(int keyDefault, int valueDefault) const
    {
        return ResolveMark(m_kind, m_flags, keyDefault, valueDefault);
    }

protected:
    // No name, kind 0, no flags: the start of a node that takes another's.
    REGHIERNODE() : m_name(nullptr), m_kind(0), m_flags(0) {}
    // Interns name (null: none).
    REGHIERNODE(LPCSTR name, BYTE kind, BYTE flags);
    // Shares other's name (one more reference).
    REGHIERNODE(const REGHIERNODE& other);
    REGHIERNODE& operator=(const REGHIERNODE&) = delete;
    // The nodes let go of the name themselves (ReleaseName).
    ~REGHIERNODE() = default;

    // Takes over other's name, kind and flags; other keeps no name.
    void TakeNodeFrom(REGHIERNODE& other)
    {
        m_name = other.m_name;
        m_kind = other.m_kind;
        m_flags = other.m_flags;
        other.m_name = nullptr;
    }
    void ReleaseName()
    {
        AGGSTRCACHE::Release(m_name);
        m_name = nullptr;
    }

    LPCSTR m_name;
    BYTE m_kind;
    BYTE m_flags;
};
#pragma pack(pop)

// A value node: a counted reference to its name and to its data records.
// Copies take references of their own. Laid out in 14 bytes, as the value
// arrays of whole-registry pictures are large.
#pragma pack(push, 2)
class REGHIERVAL : public REGHIERNODE {
public:
    // No data yet; name may be null or "" (the default value).
    explicit REGHIERVAL(LPCSTR name = nullptr, BYTE kind = REGKIND_VALUE_ADDED,
                        BYTE flags = REGMARK_DEFAULT);
    REGHIERVAL(const REGHIERVAL& other);
    REGHIERVAL& operator=(const REGHIERVAL& other);
    // Inline: a merge moves many nodes, mostly into empty ones, which have
    // nothing to let go of.
    REGHIERVAL(REGHIERVAL&& other) noexcept { TakeFrom(other); }
    REGHIERVAL& operator=(REGHIERVAL&& other) noexcept
    {
        if (this != &other) {
            if (m_name || m_data || m_oldData)
                Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~REGHIERVAL() { Release(); }


    REGHIERVALDATA* GetDataRecord() const { return m_data; }
    REGHIERVALDATA* GetOldDataRecord() const { return m_oldData; }
    // Those of the data record, else of the old data record; a node with
    // neither reads as an empty REG_SZ of length 1. GetData is null when the
    // record's range is not inside the store; the bytes stay valid until the
    // store grows or is compacted.
    const BYTE* GetData() const;
    DWORD GetDataLength() const;
    DWORD GetDataType() const;

    // The record of the data is found or added before the one held is let go.
    // False, the node unchanged, when the store cannot take the data.
    bool SetData(DWORD type, DWORD length, const BYTE* bytes);
    bool SetOldData(DWORD type, DWORD length, const BYTE* bytes);
    // Shares record (one more reference), letting go of the one held.
    void SetDataRecord(REGHIERVALDATA* record);
    void SetOldDataRecord(REGHIERVALDATA* record);

    // A new REGVAL (owned by the caller) of the node's name, a copy of its
    // data (or old data), its mark, merged bit and kind, of the node's own
    // type or of type. Null when the data are not inside the store.
    REGVAL* MakeREGVAL() const;
    REGVAL* MakeREGVAL(DWORD type) const;

    // Lets go of both data records and of the name.
    void Release()
    {
        VALDATAHIERS::Release(m_data);
        VALDATAHIERS::Release(m_oldData);
        ReleaseName();
        m_data = nullptr;
        m_oldData = nullptr;
    }

private:
    const REGHIERVALDATA* ShownRecord() const { return m_data ? m_data : m_oldData; }
    void TakeFrom(REGHIERVAL& other)
    {
        TakeNodeFrom(other);
        m_data = other.m_data;
        m_oldData = other.m_oldData;
        other.m_data = nullptr;
        other.m_oldData = nullptr;
    }

    REGHIERVALDATA* m_data = nullptr;
    REGHIERVALDATA* m_oldData = nullptr;
};
#pragma pack(pop)

// A key node: its name and the arrays of its subkeys and values, which it
// owns (none while empty). Moved, never copied; destroying it clears it.
// Pointers to nodes held in an array stay valid until that array changes.
// When memory runs out, making or growing a node array throws
// std::bad_alloc; "cannot grow" below means its grow step refused.
class REGHIERKEY : public REGHIERNODE {
public:
    // Kind 1, mark 0, no subkeys or values; name may be null (a top node).
    explicit REGHIERKEY(LPCSTR name = nullptr, BYTE kind = REGKIND_KEY_PRESENT, BYTE flags = 0);
    REGHIERKEY(const REGHIERKEY&) = delete;
    REGHIERKEY& operator=(const REGHIERKEY&) = delete;
    REGHIERKEY(REGHIERKEY&& other) noexcept;
    REGHIERKEY& operator=(REGHIERKEY&& other) noexcept;
    ~REGHIERKEY();


    unsigned GetSubKeyCount() const;
    unsigned GetValueCount() const;
    // Null beyond the end.
    REGHIERKEY* GetSubKey(unsigned index) const;
    REGHIERVAL* GetValue(unsigned index) const;
    bool IsEmpty() const { return !m_subKeys && !m_values; }

    // The subkey of that name (ignoring case); when missing and create is
    // set, a new one (of node's name, kind and flags) inserted in order.
    // index gets its index, -1 when there is none. Null when missing.
    REGHIERKEY* FindSubKey(LPCSTR name, int* index, bool create);
    REGHIERKEY* FindSubKey(const REGHIERKEY& node, int* index, bool create);
    // Down the backslash-separated names (an empty path is this node); null
    // when a part is missing and create is clear, and for a path of more
    // than MAX_REGTREE_DEPTH names.
    REGHIERKEY* FindKeyByPath(LPCSTR path, bool create);
    REGHIERKEY* FindKeyByParts(const STRARRAY& parts, bool create);
    // The value of that name (ignoring case; null or "" for the default
    // value); index gets its index, -1 when there is none.
    REGHIERVAL* FindValue(const REGHIERVAL& value, int* index) const;
    REGHIERVAL* FindValueByName(LPCSTR name, int* index) const;

    // Moves node in at its place (index -1) or at index (a tree read back in
    // stored order). Null, node left as it was, for an index past the end.
    REGHIERKEY* InsertSubKey(REGHIERKEY&& node, int index);
    REGHIERVAL* InsertValue(REGHIERVAL&& value, int index);
    // A value of kind 4, mark 3 with data found or added in the store,
    // inserted in order. Null when the store cannot take the data.
    REGHIERVAL* AddValueData(LPCSTR name, DWORD type, DWORD length, const BYTE* bytes);
    // Removes the value of the same name, if any, then inserts value.
    REGHIERVAL* ReplaceValue(REGHIERVAL&& value);

    // Removes a subkey (cleared, or moved into keep when given) or a value;
    // an array left empty is freed. False for a node or index not here.
    bool RemoveSubKey(const REGHIERKEY* node, REGHIERKEY* keep);
    bool RemoveSubKeyAt(int index, REGHIERKEY* keep);
    bool RemoveValueAt(int index);

    // Clears every subkey and value, frees both arrays, lets go of the name.
    void Clear();

    // Copies each value of other over the value of its name here, and merges
    // each subkey of other into the subkey of its name (made when missing).
    void MergeTree(const REGHIERKEY& other);
    // As MergeTree, but a value of other goes in beside the values of its
    // name here (after them) instead of over them, so a key may hold several
    // values of one name. Each key is merged in one pass over both sorted
    // arrays. False when an array cannot grow (the tree then holds part).
    bool MergeTreeKeepingAll(const REGHIERKEY& other);
    // Sets kind and flags of this node, its values and every node below,
    // keeping each merged bit that was set.
    void SetMarkRecursive(WORD kindAndFlags);
    // Removes, here and below, every value whose kind-and-flags word masked
    // by mask equals mark, then every subkey left with neither values nor
    // subkeys. The number of values removed.
    unsigned RemoveMarkedValues(WORD mask, WORD mark);
    // 16 bytes per key plus its name and NUL; 14 per value plus its data.
    DWORD EstimateSize() const;

    // Changes, each at a backslash path below this node (keys made as needed).
    // A value of kind 4 with the value's data, flags and name.
    REGHIERVAL* AddValue(LPCSTR path, const REGVAL& value);
    // A value of kind 2 with the value's data as old data.
    REGHIERVAL* AddDeletedValue(LPCSTR path, const REGVAL& value);
    // A value of kind 3: value as data (its flags kept), old as old data.
    REGHIERVAL* AddChangedValue(LPCSTR path, const REGVAL& value, const REGVAL& old);
    // The key of the path, with kind 1 (AddKeyPath) or 0 and mark 3.
    REGHIERKEY* AddKeyPath(LPCSTR path);
    REGHIERKEY* AddRemovedKeyPath(LPCSTR path);

    // Applying and undoing (regapply.h). Apply writes this tree, the
    // difference tree of the root of run.rootBit as its top node, into the
    // live registry: each change logged, each failure reported, each change
    // recorded in the rollback tree before it is made. False when a key
    // failed, which stops the keys after it below the same parent.
    bool Apply(REGAPPLYRUN& run);
    // One pass of this rollback tree, whose node is the key root\path (path
    // "" for the top node): undoes every node of kind, subkeys first, unless
    // its mark is 0; values and keys that no longer hold what the apply
    // wrote stay, unless unconditional. False when the yielder (may be null)
    // says stop or a subkey fails. Reports nothing.
    bool Remove(HKEY root, const STR& path, BYTE kind, CMPCNT* counters, BASEYIELDER* yielder,
                bool unconditional);

private:
    void TakeFrom(REGHIERKEY& other);
    REGHIERKEY* FindOrMakeSubKey(LPCSTR name, BYTE kind, BYTE flags, int* index, bool create);
    REGHIERVAL* AddChange(LPCSTR path, REGHIERVAL&& change);
    REGHIERKEY* MarkKeyPath(LPCSTR path, BYTE kind);
    bool MergeValuesKeepingAll(const REGHIERKEY& other);
    bool MergeSubKeysKeepingAll(const REGHIERKEY& other);

    std::unique_ptr<REGHIERKEYS> m_subKeys;
    std::unique_ptr<REGHIERVALS> m_values;
};

// Nodes held by value, ordered by name ignoring case (multibyte rules), a
// missing name first; grow step 32.
template <class NODE>
class REGHIERNODES : public BASEVECTOR<NODE> {
public:
    REGHIERNODES() : BASEVECTOR<NODE>(32) {}

    // Index of a node named name with *found true, else the place for one.
    unsigned FindName(LPCSTR name, bool* found) const;
    // Moves node in before index (index == count appends); null when the
    // array cannot grow.
    NODE* InsertNode(NODE&& node, unsigned index);
};

// Every key with subkeys or values has its arrays: they come from
// fixed-size allocators rather than one heap call each.
class REGHIERKEYS : public REGHIERNODES<REGHIERKEY> {
    DECLARE_FIXED_ALLOC(REGHIERKEYS);
};
class REGHIERVALS : public REGHIERNODES<REGHIERVAL> {
    DECLARE_FIXED_ALLOC(REGHIERVALS);
};

// Inline, as the rules and the merge walk keys node by node.
inline unsigned REGHIERKEY::GetSubKeyCount() const
{
    return m_subKeys ? static_cast<unsigned>(m_subKeys->size()) : 0;
}

inline unsigned REGHIERKEY::GetValueCount() const
{
    return m_values ? static_cast<unsigned>(m_values->size()) : 0;
}

inline REGHIERKEY* REGHIERKEY::GetSubKey(unsigned index) const
{
    return m_subKeys && index < m_subKeys->size() ? &(*m_subKeys)[index] : nullptr;
}

inline REGHIERVAL* REGHIERKEY::GetValue(unsigned index) const
{
    return m_values && index < m_values->size() ? &(*m_values)[index] : nullptr;
}

#endif
