/*
 * Holds the untyped core beneath the typed pointer arrays: the stop for a bad index, the binary
 * search, and the removal of elements. The search sees elements only through a compare callback,
 * and removal destroys them through a deleter given at construction, since a void pointer carries
 * no type. Removals settle through ShouldDeleteElements whether the element dies or is merely
 * dropped.
 */
#include "foundation/basevector.h"

#include "foundation/msgbox.h"

#include <windows.h>

bool StopAtInvalidArrayIndex()
{
    WarningBox(nullptr, "Invalid Array Index");
    // A bad index is a programming error: end at once, before any clean-up can
    // run on the broken state.
    TerminateProcess(GetCurrentProcess(), 1);
    return false;
}

unsigned BinarySearch(const void* collection, const void* key, BINARYSEARCHCOMPARE compare,
                      unsigned count, bool* found)
{
    *found = false;
    if (count == 0)
        return 0;
    int lo = 0;
    int hi = static_cast<int>(count) - 1;
    // With elements 10, 20, 30 and key 25, mid is 1 and 20 is below, so lo becomes 2 and the loop
    // ends; 30 at hi is above the key, so 25 belongs at index 2. A key below the first element
    // drives hi to -1, which must not reach the unsigned index.
    while (hi != -1) {
        int mid = (lo + hi) / 2;
        int order = compare(collection, static_cast<unsigned>(mid), key);
        if (order == 0) {
            *found = true;
            return static_cast<unsigned>(mid);
        }
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
        if (lo >= hi)
            break;
    }
    if (hi == -1) {
        *found = compare(collection, 0, key) == 0;
        return 0;
    }
    // The halving stops next to the place; the element at hi settles it.
    int order = compare(collection, static_cast<unsigned>(hi), key);
    *found = order == 0;
    return static_cast<unsigned>(order < 0 ? hi + 1 : hi);
}

POINTERVECTOR::POINTERVECTOR(int growStep, ELEMENTDELETER deleteElement)
    : BASEVECTOR<void*>(growStep), m_ownsElements(true), m_deleteElement(deleteElement)
{
}

POINTERVECTOR::~POINTERVECTOR()
{
    // The deleter is a stored function pointer, so it still works here, when the derived typed
    // array is already gone.
    RemoveAll(DELETE_IF_OWNED);
}

bool POINTERVECTOR::ShouldDeleteElements(DELETEMODE mode) const
{
    if (mode == DELETE_ELEMENTS)
        return true;
    if (mode == KEEP_ELEMENTS)
        return false;
    return m_ownsElements;
}

void POINTERVECTOR::EraseAt(unsigned index, DELETEMODE mode)
{
    IsValidIndex(index);
    void* element = (*this)[index];
    if (element && ShouldDeleteElements(mode))
        m_deleteElement(element);
    erase(begin() + index);
}

bool POINTERVECTOR::RemoveAt(int index, DELETEMODE mode)
{
    // IndexOf's answer for an absent element can be passed straight in; any other index goes
    // through the index check in EraseAt.
    if (index == -1)
        return false;
    EraseAt(static_cast<unsigned>(index), mode);
    return true;
}

bool POINTERVECTOR::RemoveLast(DELETEMODE mode)
{
    if (empty())
        return false;
    EraseAt(static_cast<unsigned>(size() - 1), mode);
    return true;
}

void POINTERVECTOR::RemoveAll(DELETEMODE mode)
{
    if (ShouldDeleteElements(mode)) {
        for (void* element : *this) {
            if (element)
                m_deleteElement(element);
        }
    }
    clear();
}

int POINTERVECTOR::IndexOf(const void* element) const
{
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i] == element)
            return static_cast<int>(i);
    }
    return -1;
}
