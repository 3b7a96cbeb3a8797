// HASHINDEX: finds elements kept elsewhere (a sorted array, say) by a 32-bit
// hash of their key, which HASHER gives from an element, so that a lookup
// costs one or two compares instead of a binary search of compares. Open
// addressing with linear probing, at most three quarters full. A slot holds
// the element's pointer and its hash: a probe passes over other elements by
// their hashes, without reading them, and growing places the elements again
// without hashing them. The index owns nothing. Removing an element moves
// the later ones of its run back, so that no lookup stops short of them.
// Growing throws std::bad_alloc when memory runs out.
// HashBytes and HashTextNoCase give the hashes.
#ifndef FOUNDATION_HASHINDEX_H
#define FOUNDATION_HASHINDEX_H

#include <windows.h>
#include <mbctype.h>

#include <cstddef>
#include <cstring>
#include <vector>

const DWORD HASH_SEED = 2166136261u;

// The hash of count bytes, continuing from hash: four bytes at a time, each
// word multiplied in, the rest byte by byte, and the result mixed so that
// its low bits (which pick an index's slot) depend on every byte.
inline DWORD HashBytes(const void* bytes, size_t count, DWORD hash = HASH_SEED)
{
    const BYTE* byte = static_cast<const BYTE*>(bytes);
    for (; count >= sizeof(DWORD); count -= sizeof(DWORD), byte += sizeof(DWORD)) {
        DWORD word;
        memcpy(&word, byte, sizeof word);
        hash = (hash ^ word) * 0x9E3779B1u;
        hash ^= hash >> 15;
    }
    for (; count > 0; --count, ++byte)
        hash = (hash ^ *byte) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    return hash ^ (hash >> 13);
}

// A hash that texts equal when case is ignored (CompareTextNoCase) share:
// ASCII letters count in lower case; any other character counts only as
// being a single byte or a double-byte one (multibyte rules of the C
// run-time), as case never turns one kind into the other.
inline DWORD HashTextNoCase(LPCSTR text)
{
    const BYTE SINGLE_BYTE_MARK = 0x80;
    const BYTE DOUBLE_BYTE_MARK = 0x81;
    DWORD hash = HASH_SEED;
    for (const BYTE* byte = reinterpret_cast<const BYTE*>(text); byte && *byte; ++byte) {
        BYTE counted = *byte >= 'A' && *byte <= 'Z' ? BYTE(*byte + ('a' - 'A')) : *byte;
        if (*byte >= 0x80) {
            // A trail byte may look like ASCII: it goes with its lead byte.
            const bool doubleByte = _ismbblead(*byte) && byte[1];
            counted = doubleByte ? DOUBLE_BYTE_MARK : SINGLE_BYTE_MARK;
            byte += doubleByte ? 1 : 0;
        }
        hash = (hash ^ counted) * 16777619u;
    }
    return hash;
}

template <class T, class HASHER>
class HASHINDEX {
public:
    explicit HASHINDEX(HASHER hasher = HASHER()) : m_hasher(hasher) {}

    // The element of hash that equal(element) accepts, or null.
    template <class EQUAL>
    T* Find(DWORD hash, EQUAL equal) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const SLOT& slot = m_slots[i];
            if (!slot.element || (slot.hash == hash && equal(*slot.element)))
                return slot.element;
        }
    }

    // Adds an element that is not there yet, of the hash HASHER gives it.
    void Add(T* element) { Add(element, m_hasher(*element)); }

    // The same, for a caller that has just looked the element's hash up.
    void Add(T* element, DWORD hash)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        Place(SLOT{element, hash});
        ++m_count;
    }

    // Takes out element (this very pointer), which must still hash as it
    // did when added; false when it is not there.
    bool Remove(const T* element)
    {
        if (m_slots.empty())
            return false;
        const size_t mask = m_slots.size() - 1;
        size_t hole = m_hasher(*element) & mask;
        for (; m_slots[hole].element != element; hole = (hole + 1) & mask) {
            if (!m_slots[hole].element)
                return false;
        }
        // An element after the hole moves into it unless its own slot lies
        // between the hole and where it is (cyclically): a lookup of it
        // would then start past the hole.
        for (size_t next = (hole + 1) & mask; m_slots[next].element; next = (next + 1) & mask) {
            const size_t home = m_slots[next].hash & mask;
            const bool homeAfterHole =
                hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!homeAfterHole) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = SLOT{};
        --m_count;
        return true;
    }

    void Clear()
    {
        std::vector<SLOT>().swap(m_slots);
        m_count = 0;
    }

    size_t size() const { return m_count; }

private:
    struct SLOT {
        T* element = nullptr;
        DWORD hash = 0;
    };

    void Place(const SLOT& slot)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = slot.hash & mask;
        while (m_slots[i].element)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }

    void Grow()
    {
        std::vector<SLOT> old(m_slots.empty() ? 64 : m_slots.size() * 2);
        old.swap(m_slots);
        for (const SLOT& slot : old) {
            if (slot.element)
                Place(slot);
        }
    }

    HASHER m_hasher;
    std::vector<SLOT> m_slots;
    size_t m_count = 0;
};

#endif
