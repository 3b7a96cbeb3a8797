#include "packagefiles/strcache.h"

#include <cstdlib>
#include <cstring>

namespace {

const int CACHE_GROW_STEP = 512;
const size_t COUNT_BYTES = sizeof(LONG);

LONG& CountOf(LPCSTR text)
{
    return *reinterpret_cast<LONG*>(const_cast<char*>(text) - COUNT_BYTES);
}

LPCSTR TextOf(const char* entry)
{
    return entry + COUNT_BYTES;
}

int CompareEntryAt(const void* collection, unsigned index, const void* key)
{
    const BASEVECTOR<char*>& entries = *static_cast<const BASEVECTOR<char*>*>(collection);
    return strcmp(TextOf(entries[index]), static_cast<LPCSTR>(key));
}

} // namespace

AGGSTRCACHE::AGGSTRCACHE() : m_entries(CACHE_GROW_STEP) {}

AGGSTRCACHE::~AGGSTRCACHE()
{
    for (char* entry : m_entries)
        free(entry);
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

LPCSTR AGGSTRCACHE::Intern(LPCSTR text)
{
    if (!text || !*text)
        return nullptr;
    bool found = false;
    const unsigned position = FindInsertPos(text, &found);
    if (found) {
        LPCSTR shared = TextOf(m_entries[position]);
        ++CountOf(shared);
        return shared;
    }
    const size_t length = strlen(text);
    char* entry = static_cast<char*>(malloc(COUNT_BYTES + length + 1));
    if (!entry)
        return nullptr;
    const LONG one = 1;
    memcpy(entry, &one, COUNT_BYTES);
    memcpy(entry + COUNT_BYTES, text, length + 1);
    if (!m_entries.InsertAt(entry, position)) {
        free(entry);
        return nullptr;
    }
    return TextOf(entry);
}

void AGGSTRCACHE::Release(LPCSTR text)
{
    // Never below 0: a count of 0 already marks the entry for Compact.
    if (text && CountOf(text) > 0)
        --CountOf(text);
}

void AGGSTRCACHE::AddRef(LPCSTR text)
{
    if (text)
        ++CountOf(text);
}

void AGGSTRCACHE::Compact()
{
    // Runs of unreferenced entries, found from the end, are erased at once.
    size_t end = m_entries.size();
    while (end > 0) {
        if (CountOf(TextOf(m_entries[end - 1])) != 0) {
            --end;
            continue;
        }
        size_t start = end - 1;
        while (start > 0 && CountOf(TextOf(m_entries[start - 1])) == 0)
            --start;
        for (size_t i = start; i < end; ++i)
            free(m_entries[i]);
        m_entries.erase(m_entries.begin() + start, m_entries.begin() + end);
        end = start;
    }
}

int AGGSTRCACHE::FindIndex(LPCSTR text) const
{
    if (!text)
        return -1;
    bool found = false;
    const unsigned position = FindInsertPos(text, &found);
    return found ? int(position) : -1;
}

LONG AGGSTRCACHE::GetRefCount(LPCSTR text)
{
    return CountOf(text);
}
