// AGGSTRCACHE: the process-wide cache of registry names. Each distinct text
// is kept once, with a reference count, and callers hold a pointer to its
// characters, which stays valid until Compact frees the entry after its
// count fell to 0. No lock is taken: only the thread that works on registry
// pictures uses the cache.
#ifndef PACKAGEFILES_STRCACHE_H
#define PACKAGEFILES_STRCACHE_H

#include "foundation/basevector.h"

#include <windows.h>

#include <memory>
#include <vector>

class AGGSTRCACHE {
public:
    AGGSTRCACHE();
    AGGSTRCACHE(const AGGSTRCACHE&) = delete;
    AGGSTRCACHE& operator=(const AGGSTRCACHE&) = delete;
    // Frees every entry, held or not.
    ~AGGSTRCACHE();

    // The cache of the process.
    static AGGSTRCACHE& Get();

    // The shared copy of text with its count raised, or a new entry with
    // count 1. Null for a null or empty text and when memory runs out.
    LPCSTR Intern(LPCSTR text);
    // The same for the length characters at chars (no NUL among them).
    LPCSTR Intern(const char* chars, size_t length);
    // Lower or raise the count of a text Intern gave; null is ignored. The
    // count is in front of the text, so no cache is needed; inline, as every
    // registry node takes and lets go of its name.
    static void Release(LPCSTR text)
    {
        // Never below 0: a count of 0 already marks the entry for Compact.
        if (text && CountOf(text) > 0 && --CountOf(text) == 0)
            ++s_unreferenced;
    }
    static void AddRef(LPCSTR text)
    {
        if (text && CountOf(text)++ == 0)
            --s_unreferenced;
    }
    // Frees the entries whose count is 0.
    void Compact();
    // Index of the entry equal to text (byte compare) in byte order, -1
    // when none.
    int FindIndex(LPCSTR text) const;

    int GetCount() const { return int(m_entries.size() + m_pending.size()); }
    // The count of a text Intern gave.
    static LONG GetRefCount(LPCSTR text);

private:
    struct INDEX;

    static LONG& CountOf(LPCSTR text) { return *reinterpret_cast<LONG*>(const_cast<char*>(text) - sizeof(LONG)); }

    // Entries of every cache whose count is 0: while there are none, Compact
    // has nothing to free and returns at once instead of walking the cache.
    static size_t s_unreferenced;

    unsigned FindInsertPos(LPCSTR text, bool* found) const;
    // Moves the new entries into the sorted array in one merging pass.
    void JoinPending() const;

    // Each entry: LONG count, then the text and its NUL. Sorted by bytes;
    // new entries wait unsorted in m_pending until the order is asked for,
    // and the index finds an entry of either by its text, so that interning
    // many names costs no move of the array per name.
    mutable BASEVECTOR<char*> m_entries;
    mutable std::vector<char*> m_pending;
    std::unique_ptr<INDEX> m_index;
};

#endif
