// HASHINDEX: finds elements kept elsewhere (a sorted array, say) by a 32-bit
// hash of their key, which HASHER gives from an element, so that a lookup
// costs one or two compares instead of a binary search of compares. Open
// addressing with linear probing, at most three quarters full; a slot is
// just the element's pointer (four bytes), as indexes of millions of
// elements count, and growing hashes the elements again. The index owns
// nothing. Removing an element moves the later ones of its run back, so
// that no lookup stops short of them. Growing throws std::bad_alloc when
// memory runs out.
// HashBytes and HashTextNoCase give the hashes (FNV-1a).
#ifndef FOUNDATION_HASHINDEX_H
#define FOUNDATION_HASHINDEX_H

#include <windows.h>
#include <mbctype.h>

#include <cstddef>
#include <vector>

const DWORD HASH_SEED = 2166136261u;

// The hash of count bytes, continuing from hash.
inline DWORD HashBytes(const void* bytes, size_t count, DWORD hash = HASH_SEED)
{
    const BYTE* byte = static_cast<const BYTE*>(bytes);
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ byte[i]) * 16777619u;
    return hash;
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
            T* element = m_slots[i];
            if (!element || equal(*element))
                return element;
        }
    }

    // Adds an element that is not there yet.
    void Add(T* element)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        Place(element);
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
        for (; m_slots[hole] != element; hole = (hole + 1) & mask) {
            if (!m_slots[hole])
                return false;
        }
        // An element after the hole moves into it unless its own slot lies
        // between the hole and where it is (cyclically): a lookup of it
        // would then start past the hole.
        for (size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
            const size_t home = m_hasher(*m_slots[next]) & mask;
            const bool homeAfterHole =
                hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!homeAfterHole) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = nullptr;
        --m_count;
        return true;
    }

    void Clear()
    {
        std::vector<T*>().swap(m_slots);
        m_count = 0;
    }

    size_t size() const { return m_count; }

private:
    void Place(T* element)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = m_hasher(*element) & mask;
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = element;
    }

    void Grow()
    {
        std::vector<T*> old(m_slots.empty() ? 64 : m_slots.size() * 2, nullptr);
        old.swap(m_slots);
        for (T* element : old) {
            if (element)
                Place(element);
        }
    }

    HASHER m_hasher;
    std::vector<T*> m_slots;
    size_t m_count = 0;
};

#endif
