#include "packagefiles/strcache.h"

#include "foundation/hashindex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const int CACHE_GROW_STEP = 512;
const size_t COUNT_BYTES = sizeof(LONG);

LPCSTR TextOf(const char* entry)
{
    return entry + COUNT_BYTES;
}

int CompareEntryAt(const void* collection, unsigned index, const void* key)
{
    const BASEVECTOR<char*>& entries = *static_cast<const BASEVECTOR<char*>*>(collection);
    return strcmp(TextOf(entries[index]), static_cast<LPCSTR>(key));
}

bool EntryBefore(const char* a, const char* b)
{
    return strcmp(TextOf(a), TextOf(b)) < 0;
}

// The index holds the texts of the entries (a text is its first char).
struct TEXTHASH {
    DWORD operator()(const char& text) const { return HashBytes(&text, strlen(&text)); }
};

} // namespace

size_t AGGSTRCACHE::s_unreferenced = 0;

// The texts of every entry, sorted or waiting: an open-addressing index of
// pointers, where a node-based set took a heap call per name.
struct AGGSTRCACHE::INDEX {
    HASHINDEX<const char, TEXTHASH> texts;
};

AGGSTRCACHE::AGGSTRCACHE() : m_entries(CACHE_GROW_STEP), m_index(new INDEX) {}

AGGSTRCACHE::~AGGSTRCACHE()
{
    JoinPending();
    for (char* entry : m_entries) {
        if (CountOf(TextOf(entry)) == 0)
            --s_unreferenced;
        free(entry);
    }
}

AGGSTRCACHE& AGGSTRCACHE::Get()
{
    // Made on first use, so that static initialisers elsewhere may intern too.
    static AGGSTRCACHE cache;
    return cache;
}

unsigned AGGSTRCACHE::FindInsertPos(LPCSTR text, bool* found) const
{
    return BinarySearch(&m_entries, text, &CompareEntryAt, unsigned(m_entries.size()), found);
}

void AGGSTRCACHE::JoinPending() const
{
    if (m_pending.empty())
        return;
    std::sort(m_pending.begin(), m_pending.end(), &EntryBefore);
    const size_t middle = m_entries.size();
    m_entries.GrowTo(middle + m_pending.size() + 1);
    m_entries.insert(m_entries.end(), m_pending.begin(), m_pending.end());
    std::inplace_merge(m_entries.begin(), m_entries.begin() + middle, m_entries.end(), &EntryBefore);
    m_pending.clear();
}

LPCSTR AGGSTRCACHE::Intern(LPCSTR text)
{
    return text ? Intern(text, strlen(text)) : nullptr;
}

LPCSTR AGGSTRCACHE::Intern(const char* text, size_t length)
{
    if (!text || length == 0)
        return nullptr;
    const DWORD hash = HashBytes(text, length);
    LPCSTR known = m_index->texts.Find(
        hash, [&](const char& entry) { return strncmp(&entry, text, length) == 0 && (&entry)[length] == '\0'; });
    if (known) {
        AddRef(known);
        return known;
    }
    char* entry = static_cast<char*>(malloc(COUNT_BYTES + length + 1));
    if (!entry)
        return nullptr;
    const LONG one = 1;
    memcpy(entry, &one, COUNT_BYTES);
    memcpy(entry + COUNT_BYTES, text, length);
    entry[COUNT_BYTES + length] = '\0';
    m_pending.push_back(entry);
    m_index->texts.Add(TextOf(entry), hash);
    return TextOf(entry);
}

void AGGSTRCACHE::Compact()
{
    if (s_unreferenced == 0)
        return;
    // One pass over the sorted entries and one over the waiting ones: the
    // kept entries close up in order, and nothing is sorted only to be freed.
    const auto removeFrom = [this](auto& entries) {
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            char* entry = entries[i];
            if (CountOf(TextOf(entry)) != 0) {
                entries[kept++] = entry;
                continue;
            }
            m_index->texts.Remove(TextOf(entry));
            free(entry);
            --s_unreferenced;
        }
        entries.resize(kept);
    };
    removeFrom(m_entries);
    removeFrom(m_pending);
}

int AGGSTRCACHE::FindIndex(LPCSTR text) const
{
    if (!text)
        return -1;
    JoinPending();
    bool found = false;
    const unsigned position = FindInsertPos(text, &found);
    return found ? int(position) : -1;
}

LONG AGGSTRCACHE::GetRefCount(LPCSTR text)
{
    return CountOf(text);
}
