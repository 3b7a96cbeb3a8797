// Key nodes of the registry picture: building, searching and walking trees.
#include "packagefiles/reghierkey.h"

#include "packagefiles/strcache.h"


#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The node layouts that keep whole-registry pictures small (in a 32-bit
// program, the deliverables' kind).
const bool POINTERS_OF_32_BITS = sizeof(void*) == 4;
static_assert(!POINTERS_OF_32_BITS || sizeof(REGHIERKEY) == 16, "key nodes are 16 bytes");
static_assert(!POINTERS_OF_32_BITS || sizeof(REGHIERVAL) == 14, "value nodes are 14 bytes");
static_assert(sizeof(REGHIERVALDATA) == 16, "data records are 16 bytes");

namespace {

// Names ignoring case (multibyte rules); a missing name comes first. Nodes
// of one name mostly share the cache's handle of it.
int CompareNames(LPCSTR a, LPCSTR b)
{
    if (a == b)
        return 0;
    if (!a || !*a)
        return (b && *b) ? -1 : 0;
    if (!b || !*b)
        return 1;
    return CompareTextNoCase(a, b);
}

template <class NODE>
int CompareNodeAt(const void* collection, unsigned index, const void* key)
{
    const REGHIERNODES<NODE>& nodes = *static_cast<const REGHIERNODES<NODE>*>(collection);
    return CompareNames(nodes[index].GetNameHandle(), static_cast<LPCSTR>(key));
}

template <class NODE>
NODE* FindNode(REGHIERNODES<NODE>* nodes, LPCSTR name, int* index)
{
    bool found = false;
    const unsigned position = nodes ? nodes->FindName(name, &found) : 0;
    if (index)
        *index = found ? static_cast<int>(position) : -1;
    return found ? &(*nodes)[position] : nullptr;
}

// Moves node into the array (made when missing) at its place or at index.
template <class NODES, class NODE>
NODE* InsertNode(std::unique_ptr<NODES>& nodes, NODE&& node, int index)
{
    const unsigned count = nodes ? static_cast<unsigned>(nodes->size()) : 0;
    if (index < -1 || (index >= 0 && static_cast<unsigned>(index) > count))
        return nullptr;
    if (!nodes)
        nodes.reset(new NODES);
    bool found = false;
    const unsigned position = index == -1 ? nodes->FindName(node.GetNameHandle(), &found) : index;
    NODE* inserted = nodes->InsertNode(std::move(node), position);
    if (!inserted && nodes->empty())
        nodes.reset();
    return inserted;
}

// Erases the node at index; the array goes when it is left empty.
template <class NODES>
bool EraseNode(std::unique_ptr<NODES>& nodes, int index)
{
    if (!nodes || index < 0 || static_cast<unsigned>(index) >= nodes->size())
        return false;
    nodes->erase(nodes->begin() + index);
    if (nodes->empty())
        nodes.reset();
    return true;
}

// The first place at or after from whose node's name is not below name.
template <class NODE>
unsigned PlaceOfName(const REGHIERNODES<NODE>& nodes, unsigned from, LPCSTR name)
{
    const auto place = std::lower_bound(nodes.begin() + from, nodes.end(), name, [](const NODE& node, LPCSTR key) {
        return CompareNames(node.GetNameHandle(), key) < 0;
    });
    return static_cast<unsigned>(place - nodes.begin());
}

// The first place at or after from whose node's name is above name.
template <class NODE>
unsigned PlaceAfterName(const REGHIERNODES<NODE>& nodes, unsigned from, LPCSTR name)
{
    const auto place = std::upper_bound(nodes.begin() + from, nodes.end(), name, [](LPCSTR key, const NODE& node) {
        return CompareNames(key, node.GetNameHandle()) < 0;
    });
    return static_cast<unsigned>(place - nodes.begin());
}

// Appends count empty nodes, the capacity growing by half at least, so that
// a key merged again and again is not copied whole each time; false, nothing
// changed, when the array cannot grow.
template <class NODES>
bool MakeRoom(NODES& nodes, unsigned count)
{
    if (!count)
        return true;
    const size_t needed = nodes.size() + count + 1;
    if (nodes.capacity() < needed && !nodes.GrowTo(std::max(needed, nodes.capacity() + nodes.capacity() / 2)))
        return false;
    nodes.resize(nodes.size() + count);
    return true;
}

// Where a node of the other tree goes in a merge: its index there and its
// place among the nodes here before any was added.
struct MERGEPLACE {
    unsigned source;
    unsigned place;
};

// The places of one key's merge, kept in one buffer that every merge shares:
// a merge appends its places after those of the merges it runs within and
// drops them when done, so a whole tree is merged without a heap call per
// key (trees are merged one thread at a time).
class MERGEPLACES {
public:
    MERGEPLACES() : m_places(Shared()), m_base(m_places.size()) {}
    MERGEPLACES(const MERGEPLACES&) = delete;
    MERGEPLACES& operator=(const MERGEPLACES&) = delete;
    ~MERGEPLACES() { m_places.resize(m_base); }

    void Add(unsigned source, unsigned place) { m_places.push_back(MERGEPLACE{source, place}); }
    unsigned size() const { return static_cast<unsigned>(m_places.size() - m_base); }
    // A copy: the buffer moves when a merge within this one adds places.
    MERGEPLACE operator[](unsigned index) const { return m_places[m_base + index]; }

private:
    static std::vector<MERGEPLACE>& Shared()
    {
        static std::vector<MERGEPLACE> places;
        return places;
    }

    std::vector<MERGEPLACE>& m_places;
    const size_t m_base;
};

// The array's last count nodes are empty ones just appended; moves the
// nodes before them apart so that place i of places (ascending, each a place
// among the nodes before the empty ones) becomes free at places[i] + i.
template <class NODES>
void MoveApart(NODES& nodes, const MERGEPLACES& places, unsigned count)
{
    unsigned to = static_cast<unsigned>(nodes.size());
    unsigned from = to - count;
    for (unsigned i = count; i-- > 0;) {
        const unsigned place = places[i].place;
        while (from > place)
            nodes[--to] = std::move(nodes[--from]);
        --to;
    }
}

}  // namespace

template <class NODE>
unsigned REGHIERNODES<NODE>::FindName(LPCSTR name, bool* found) const
{
    return BinarySearch(this, name, &CompareNodeAt<NODE>, static_cast<unsigned>(this->size()), found);
}

template <class NODE>
NODE* REGHIERNODES<NODE>::InsertNode(NODE&& node, unsigned index)
{
    if (index > this->size())
        return nullptr;
    // One slot is always kept free, as in every array of the system; a
    // picture read from a file may put many thousands of values under one key.
    if (!this->KeepRoomForOneMore())
        return nullptr;
    return &*this->insert(this->begin() + index, std::move(node));
}

template class REGHIERNODES<REGHIERKEY>;
template class REGHIERNODES<REGHIERVAL>;

IMPLEMENT_FIXED_ALLOC(REGHIERKEYS, 256)
IMPLEMENT_FIXED_ALLOC(REGHIERVALS, 256)

REGHIERNODE::REGHIERNODE(LPCSTR name, BYTE kind, BYTE flags)
    : m_name(AGGSTRCACHE::Get().Intern(name)), m_kind(kind), m_flags(flags)
{
}

REGHIERNODE::REGHIERNODE(const REGHIERNODE& other) : m_name(other.m_name), m_kind(other.m_kind), m_flags(other.m_flags)
{
    AGGSTRCACHE::AddRef(m_name);
}

void REGHIERNODE::ShareNameHandle(LPCSTR handle)
{
    AGGSTRCACHE::AddRef(handle);
    AGGSTRCACHE::Release(m_name);
    m_name = handle;
}

void REGHIERNODE::SetKindAndFlags(WORD kindAndFlags)
{
    m_kind = LOBYTE(kindAndFlags);
    m_flags = static_cast<BYTE>(HIBYTE(kindAndFlags) | (m_flags & REGFLAG_MERGED));
}

REGHIERKEY::REGHIERKEY(LPCSTR name, BYTE kind, BYTE flags) : REGHIERNODE(name, kind, flags) {}

REGHIERKEY::REGHIERKEY(REGHIERKEY&& other) noexcept
{
    TakeFrom(other);
}

REGHIERKEY::~REGHIERKEY() { Clear(); }

REGHIERKEY& REGHIERKEY::operator=(REGHIERKEY&& other) noexcept
{
    if (this != &other) {
        Clear();
        TakeFrom(other);
    }
    return *this;
}

void REGHIERKEY::TakeFrom(REGHIERKEY& other)
{
    TakeNodeFrom(other);
    m_subKeys = std::move(other.m_subKeys);
    m_values = std::move(other.m_values);
}

REGHIERKEY* REGHIERKEY::FindSubKey(LPCSTR name, int* index, bool create)
{
    return FindOrMakeSubKey(name, REGKIND_KEY_PRESENT, 0, index, create);
}

REGHIERKEY* REGHIERKEY::FindSubKey(const REGHIERKEY& node, int* index, bool create)
{
    return FindOrMakeSubKey(node.m_name, node.m_kind, node.m_flags, index, create);
}

REGHIERKEY* REGHIERKEY::FindOrMakeSubKey(LPCSTR name, BYTE kind, BYTE flags, int* index, bool create)
{
    REGHIERKEY* found = FindNode<REGHIERKEY>(m_subKeys.get(), name, index);
    if (found || !create)
        return found;
    bool exists = false;
    const unsigned position = m_subKeys ? m_subKeys->FindName(name, &exists) : 0;
    REGHIERKEY* made = InsertSubKey(REGHIERKEY(name, kind, flags), static_cast<int>(position));
    if (made && index)
        *index = static_cast<int>(position);
    return made;
}

REGHIERKEY* REGHIERKEY::FindKeyByPath(LPCSTR path, bool create)
{
    STRARRAY parts;
    parts.SplitPath(path);
    return FindKeyByParts(parts, create);
}

REGHIERKEY* REGHIERKEY::FindKeyByParts(const STRARRAY& parts, bool create)
{
    if (parts.size() > unsigned(MAX_REGTREE_DEPTH))
        return nullptr;
    REGHIERKEY* key = this;
    for (STRARRAYITER it(parts); key && it.More(); it.Next())
        key = key->FindSubKey(*it.Current(), nullptr, create);
    return key;
}

REGHIERVAL* REGHIERKEY::FindValue(const REGHIERVAL& value, int* index) const
{
    return FindNode<REGHIERVAL>(m_values.get(), value.GetNameHandle(), index);
}

REGHIERVAL* REGHIERKEY::FindValueByName(LPCSTR name, int* index) const
{
    return FindNode<REGHIERVAL>(m_values.get(), name, index);
}

REGHIERKEY* REGHIERKEY::InsertSubKey(REGHIERKEY&& node, int index)
{
    return InsertNode(m_subKeys, std::move(node), index);
}

REGHIERVAL* REGHIERKEY::InsertValue(REGHIERVAL&& value, int index)
{
    return InsertNode(m_values, std::move(value), index);
}

REGHIERVAL* REGHIERKEY::AddValueData(LPCSTR name, DWORD type, DWORD length, const BYTE* bytes)
{
    REGHIERVAL value(name, REGKIND_VALUE_ADDED, REGMARK_DEFAULT);
    if (!value.SetData(type, length, bytes))
        return nullptr;
    return InsertValue(std::move(value), -1);
}

REGHIERVAL* REGHIERKEY::ReplaceValue(REGHIERVAL&& value)
{
    int index = -1;
    if (FindValue(value, &index))
        RemoveValueAt(index);
    return InsertValue(std::move(value), -1);
}

bool REGHIERKEY::RemoveSubKey(const REGHIERKEY* node, REGHIERKEY* keep)
{
    if (!m_subKeys || !node || node < m_subKeys->data() || node >= m_subKeys->data() + m_subKeys->size())
        return false;
    return RemoveSubKeyAt(static_cast<int>(node - m_subKeys->data()), keep);
}

bool REGHIERKEY::RemoveSubKeyAt(int index, REGHIERKEY* keep)
{
    REGHIERKEY* node = index >= 0 ? GetSubKey(static_cast<unsigned>(index)) : nullptr;
    if (!node)
        return false;
    if (keep)
        *keep = std::move(*node);
    return EraseNode(m_subKeys, index);
}

bool REGHIERKEY::RemoveValueAt(int index)
{
    return EraseNode(m_values, index);
}

void REGHIERKEY::Clear()
{
    m_subKeys.reset();
    m_values.reset();
    ReleaseName();
}

void REGHIERKEY::MergeTree(const REGHIERKEY& other)
{
    if (&other == this)
        return;
    for (unsigned i = 0; i < other.GetValueCount(); ++i)
        ReplaceValue(REGHIERVAL(*other.GetValue(i)));
    for (unsigned i = 0; i < other.GetSubKeyCount(); ++i) {
        const REGHIERKEY& otherSubKey = *other.GetSubKey(i);
        REGHIERKEY* subKey = FindSubKey(otherSubKey, nullptr, true);
        if (subKey)
            subKey->MergeTree(otherSubKey);
    }
}

bool REGHIERKEY::MergeTreeKeepingAll(const REGHIERKEY& other)
{
    if (&other == this)
        return false;
    const bool valuesMerged = MergeValuesKeepingAll(other);
    return MergeSubKeysKeepingAll(other) && valuesMerged;
}

// A value of other goes in after the values of its name here, which keeps
// the values of one name in the order their trees were merged. The array
// grows in place and only the values after the first place move: a key that
// many packages share (SharedDLLs) is not copied whole for each package.
bool REGHIERKEY::MergeValuesKeepingAll(const REGHIERKEY& other)
{
    const unsigned added = other.GetValueCount();
    if (!added)
        return true;
    if (!m_values)
        m_values.reset(new REGHIERVALS);
    REGHIERVALS& values = *m_values;
    MERGEPLACES places;
    unsigned place = 0;
    for (unsigned i = 0; i < added; ++i) {
        place = PlaceAfterName(values, place, other.GetValue(i)->GetNameHandle());
        places.Add(i, place);
    }
    if (!MakeRoom(values, added)) {
        if (values.empty())
            m_values.reset();
        return false;
    }
    MoveApart(values, places, added);
    for (unsigned i = 0; i < added; ++i)
        values[places[i].place + i] = REGHIERVAL(*other.GetValue(i));
    return true;
}

// A subkey of other that is missing here is made with its name, kind and
// flags, in place as for the values; each is then merged with its own.
bool REGHIERKEY::MergeSubKeysKeepingAll(const REGHIERKEY& other)
{
    const unsigned added = other.GetSubKeyCount();
    if (!added)
        return true;
    if (!m_subKeys)
        m_subKeys.reset(new REGHIERKEYS);
    REGHIERKEYS& subKeys = *m_subKeys;
    bool complete = true;
    MERGEPLACES missing;
    unsigned place = 0;
    for (unsigned i = 0; i < added; ++i) {
        const REGHIERKEY& source = *other.GetSubKey(i);
        place = PlaceOfName(subKeys, place, source.m_name);
        if (place < subKeys.size() && CompareNames(subKeys[place].m_name, source.m_name) == 0) {
            complete = subKeys[place].MergeTreeKeepingAll(source) && complete;
            continue;
        }
        missing.Add(i, place);
    }
    const unsigned count = missing.size();
    if (!MakeRoom(subKeys, count)) {
        if (subKeys.empty())
            m_subKeys.reset();
        return false;
    }
    MoveApart(subKeys, missing, count);
    for (unsigned i = 0; i < count; ++i) {
        const MERGEPLACE where = missing[i];
        const REGHIERKEY& source = *other.GetSubKey(where.source);
        REGHIERKEY& made = subKeys[where.place + i];
        made = REGHIERKEY(nullptr, source.m_kind, source.m_flags);
        made.ShareNameHandle(source.m_name);
        complete = made.MergeTreeKeepingAll(source) && complete;
    }
    if (subKeys.empty())
        m_subKeys.reset();
    return complete;
}

unsigned REGHIERKEY::RemoveMarkedValues(WORD mask, WORD mark)
{
    unsigned removed = 0;
    if (m_values) {
        const auto kept = std::remove_if(m_values->begin(), m_values->end(), [&](const REGHIERVAL& value) {
            return (value.GetKindAndFlags() & mask) == mark;
        });
        removed += static_cast<unsigned>(m_values->end() - kept);
        m_values->erase(kept, m_values->end());
    }
    if (m_subKeys) {
        for (REGHIERKEY& subKey : *m_subKeys)
            removed += subKey.RemoveMarkedValues(mask, mark);
        const auto kept = std::remove_if(m_subKeys->begin(), m_subKeys->end(),
                                         [](const REGHIERKEY& subKey) { return subKey.IsEmpty(); });
        m_subKeys->erase(kept, m_subKeys->end());
    }
    // Arrays left empty are freed, as everywhere in the tree.
    if (m_values && m_values->empty())
        m_values.reset();
    if (m_subKeys && m_subKeys->empty())
        m_subKeys.reset();
    return removed;
}

void REGHIERKEY::SetMarkRecursive(WORD kindAndFlags)
{
    SetKindAndFlags(kindAndFlags);
    for (unsigned i = 0; i < GetValueCount(); ++i)
        GetValue(i)->SetKindAndFlags(kindAndFlags);
    for (unsigned i = 0; i < GetSubKeyCount(); ++i)
        GetSubKey(i)->SetMarkRecursive(kindAndFlags);
}

DWORD REGHIERKEY::EstimateSize() const
{
    DWORD size = 16 + static_cast<DWORD>(GetName().GetLength()) + 1;
    for (unsigned i = 0; i < GetValueCount(); ++i)
        size += 14 + GetValue(i)->GetDataLength();
    for (unsigned i = 0; i < GetSubKeyCount(); ++i)
        size += GetSubKey(i)->EstimateSize();
    return size;
}
