// The storage under every array of the system: a std::vector that grows by a
// whole grow step at a time, its buffer a small block while it is one, the
// index check, and the untyped body of the pointer arrays (a vector of void*
// that knows how to delete its elements).
#ifndef FOUNDATION_BASEVECTOR_H
#define FOUNDATION_BASEVECTOR_H

#include "mfc/afxfixedalloc.h"

#include <cstddef>
#include <vector>

// Shows the warning "Invalid Array Index" without owner and ends the process
// at once with exit code 1, without clean-up.
bool StopAtInvalidArrayIndex();

// True when index is below count. Any other index is a programming error:
// StopAtInvalidArrayIndex. So this never returns false. Inline, as every
// element access checks its index.
inline bool IsValidArrayIndex(unsigned index, size_t count)
{
    return index < count || StopAtInvalidArrayIndex();
}

// Compares the element at index of collection with key: negative when the
// element is below the key, 0 when equal, positive when above.
typedef int (*BINARYSEARCHCOMPARE)(const void* collection, unsigned index, const void* key);

// Searches count sorted elements of collection for key. Returns the index of an
// element equal to the key (the one the halving meets first) with *found true,
// else the insertion place (elements below the key) with *found false.
unsigned BinarySearch(const void* collection, const void* key, BINARYSEARCHCOMPARE compare,
                      unsigned count, bool* found);

// The delete mode of the removing operations of pointer arrays.
enum DELETEMODE {
    KEEP_ELEMENTS = 0,    // the caller keeps the elements
    DELETE_ELEMENTS = 1,  // the elements are deleted
    DELETE_IF_OWNED = 2,  // deleted when the array owns its elements
};

// A vector with a grow step (elements). A step of 0 (or below) never grows, so
// every insert into it fails. Most arrays hold a few elements (the records of
// one merged name, the subkeys of one key), so their buffers are small blocks.
template <class T>
class BASEVECTOR : public std::vector<T, SMALLBLOCKALLOCATOR<T>> {
public:
    explicit BASEVECTOR(int growStep) : m_growStep(growStep) {}

    // Raises the capacity to at least n by whole grow steps. False when the
    // capacity already holds n or the step is 0.
    bool GrowTo(size_t n)
    {
        size_t capacity = this->capacity();
        if (capacity >= n || m_growStep <= 0)
            return false;
        size_t step = static_cast<size_t>(m_growStep);
        this->reserve(capacity + (n - capacity + step - 1) / step * step);
        return true;
    }

    // Keeps the one free slot for the next insert, as InsertAt does, but
    // grows by half the capacity at least (in whole steps): for the arrays a
    // reader fills with as many elements as a file holds, which growing one
    // step at a time would copy whole again and again. False when the array
    // cannot grow.
    bool KeepRoomForOneMore()
    {
        const size_t capacity = this->capacity();
        return this->size() + 1 < capacity || GrowTo(capacity + (capacity / 2 > 0 ? capacity / 2 : 1));
    }

    // The index check (see IsValidArrayIndex): returns only for a valid index.
    bool IsValidIndex(unsigned index) const { return IsValidArrayIndex(index, this->size()); }

    // Inserts a copy of element before index; index == count appends, any
    // other index must be valid. False when the array cannot grow (then
    // nothing changed and the element stays with the caller); when memory
    // runs out it throws std::bad_alloc, nothing changed either.
    bool InsertAt(const T& element, unsigned index)
    {
        if (index != this->size())
            IsValidIndex(index);
        // One slot is always kept free: the step is added when count + 1 reaches it.
        if (this->size() + 1 >= this->capacity() && !GrowTo(this->capacity() + 1))
            return false;
        this->insert(this->begin() + index, element);
        return true;
    }

private:
    int m_growStep;
};

// The one body of every pointer array: pointers with an owns-elements flag,
// and the typed delete its template gave it. Not copyable (it may own).
class POINTERVECTOR : public BASEVECTOR<void*> {
public:
    typedef void (*ELEMENTDELETER)(void* element);

    // Owns its elements from the start; deleteElement deletes one as its type.
    POINTERVECTOR(int growStep, ELEMENTDELETER deleteElement);
    POINTERVECTOR(const POINTERVECTOR&) = delete;
    POINTERVECTOR& operator=(const POINTERVECTOR&) = delete;
    // Removes every element with DELETE_IF_OWNED.
    virtual ~POINTERVECTOR();

    bool OwnsElements() const { return m_ownsElements; }
    void SetOwnsElements(bool owns) { m_ownsElements = owns; }
    // DELETE_ELEMENTS yes, KEEP_ELEMENTS no, otherwise the owns flag.
    bool ShouldDeleteElements(DELETEMODE mode) const;

    // Deletes the element at a valid index when mode says so (a null one is
    // skipped), then closes the gap.
    void EraseAt(unsigned index, DELETEMODE mode);
    // False for index -1; else EraseAt (after the index check) and true.
    bool RemoveAt(int index, DELETEMODE mode);
    // EraseAt of the last element; false for an empty array.
    bool RemoveLast(DELETEMODE mode);
    // Deletes every element, front to back, when mode says so; then empties.
    void RemoveAll(DELETEMODE mode);
    // Index of that very pointer, -1 when absent.
    int IndexOf(const void* element) const;

private:
    bool m_ownsElements;
    ELEMENTDELETER m_deleteElement;
};

// Merges the sorted elements of waiting (a container of T*, emptied) into
// the sorted pointer array in one pass; before(a, b) orders two elements.
// Each element of the array moves once, not once per insert.
template <class T, class WAITING, class BEFORE>
void JoinSorted(POINTERVECTOR& sorted, WAITING& waiting, BEFORE before)
{
    if (waiting.empty())
        return;
    BASEVECTOR<void*> joined(0);
    joined.reserve(sorted.size() + waiting.size());
    auto next = waiting.begin();
    for (void* element : sorted) {
        for (; next != waiting.end() && before(*next, static_cast<const T*>(element)); ++next)
            joined.push_back(*next);
        joined.push_back(element);
    }
    joined.insert(joined.end(), next, waiting.end());
    sorted.swap(joined);
    waiting.clear();
}

#endif
