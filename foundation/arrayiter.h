// Iterators over pointer arrays and value arrays. A derived iterator's Accept
// decides which elements a loop sees. Every loop has one shape:
//
//     for (ARRAYITER<int> it(array); it.More(); it.Next())
//         Use(it.Current());
//
// The element count is taken at the first step: elements appended during the
// loop are not visited, and removing elements during it is not allowed.
#ifndef FOUNDATION_ARRAYITER_H
#define FOUNDATION_ARRAYITER_H

#include "foundation/arrays.h"
#include "foundation/valuearrays.h"

// The walk shared by both kinds: ARRAYTYPE is the array walked, ELEMENT
// what its GetAt gives (a pointer, or a reference to a value).
template <class ARRAYTYPE, class ELEMENT>
class ARRAYWALK {
public:
    // Walks array, which must outlive the iterator.
    explicit ARRAYWALK(const ARRAYTYPE& array) : m_array(array) {}

    // The filter: true when the loop is to see element. Accepts every element.
    virtual bool Accept(ELEMENT /*element*/) const { return true; }

    // Moves to the first accepted element at or after the index (starting
    // over after a restart); true when one was found.
    bool SkipRejected()
    {
        if (m_restart) {
            m_index = 0;
            m_count = static_cast<unsigned>(m_array.size());
            m_restart = false;
        }
        for (; m_index < m_count; ++m_index) {
            if (Accept(m_array.GetAt(m_index)))
                return true;
        }
        return false;
    }
    bool More() { return SkipRejected(); }
    // The accepted element at the index (the index check applies).
    ELEMENT Current()
    {
        SkipRejected();
        return m_array.GetAt(m_index);
    }
    void Next() { ++m_index; }
    // The next step starts over at index 0 with a fresh count.
    void Restart() { m_restart = true; }

private:
    const ARRAYTYPE& m_array;
    unsigned m_index = 0;
    unsigned m_count = 0;
    bool m_restart = true;
};

template <class T>
class MIARRAYITER : public ARRAYWALK<MIARRAY<T>, T*> {
public:
    explicit MIARRAYITER(const MIARRAY<T>& array) : ARRAYWALK<MIARRAY<T>, T*>(array) {}
};

template <class T>
class IARRAYITER : public MIARRAYITER<T> {
public:
    explicit IARRAYITER(const MIARRAY<T>& array) : MIARRAYITER<T>(array) {}
};

template <class T>
class HISARRAYITER : public MIARRAYITER<T> {
public:
    explicit HISARRAYITER(const HISARRAY<T>& array) : MIARRAYITER<T>(array) {}
};

template <class T>
class MARRAYITER : public ARRAYWALK<MARRAY<T>, const T&> {
public:
    explicit MARRAYITER(const MARRAY<T>& array) : ARRAYWALK<MARRAY<T>, const T&>(array) {}
};

template <class T>
class ARRAYITER : public MARRAYITER<T> {
public:
    explicit ARRAYITER(const ARRAY<T>& array) : MARRAYITER<T>(array) {}
};

template <class T>
class HARRAYITER : public MARRAYITER<T> {
public:
    explicit HARRAYITER(const HARRAY<T>& array) : MARRAYITER<T>(array) {}
};

#endif
