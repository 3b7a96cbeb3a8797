// Pointer arrays: thin typed templates over POINTERVECTOR. An array made by its
// constructor owns its elements (deletes them on removal with DELETE_IF_OWNED
// and when it is destroyed) until SetOwnsElements(false). The overloads taking
// std::unique_ptr are for owning arrays: the element is the array's once
// added and deleted when it cannot be.
//
// "Cannot grow" below means the grow step refused (a step of 0). When memory
// runs out, growing throws std::bad_alloc with the array unchanged: an
// element passed as std::unique_ptr is then deleted, a plain pointer stays
// with the caller.
#ifndef FOUNDATION_ARRAYS_H
#define FOUNDATION_ARRAYS_H

#include "foundation/basevector.h"

#include <memory>
#include <utility>

class STR;

template <class T>
class MIARRAY : public POINTERVECTOR {
public:
    explicit MIARRAY(int growStep = 32) : POINTERVECTOR(growStep, &DeleteElementAs) {}

    // Inserts element before index (index == count appends). False when the
    // array cannot grow; the element then stays with the caller.
    bool InsertAt(T* element, unsigned index) { return POINTERVECTOR::InsertAt(element, index); }
    // Inserts element before index; false, element deleted, when the array cannot grow.
    bool InsertAt(std::unique_ptr<T> element, unsigned index)
    {
        if (!InsertAt(element.get(), index))
            return false;
        element.release();
        return true;
    }
    // Appends element; false as InsertAt.
    bool Add(T* element) { return InsertAt(element, static_cast<unsigned>(size())); }
    // Appends element; false, element deleted, when the array cannot grow.
    bool Add(std::unique_ptr<T> element) { return InsertAt(std::move(element), static_cast<unsigned>(size())); }

    // The element at index, after the index check (which ends the process
    // for an invalid index). The array keeps the element.
    T* GetAt(unsigned index) const
    {
        IsValidIndex(index);
        return static_cast<T*>((*this)[index]);
    }
    // The address of the slot at index, after the index check.
    T** ElementAt(unsigned index)
    {
        IsValidIndex(index);
        return reinterpret_cast<T**>(&(*this)[index]);
    }

    // String arrays only: index of the first string StrEqual to text, -1 when none.
    int Find(const STR& text) const;

private:
    static void DeleteElementAs(void* element) { delete static_cast<T*>(element); }
};

template <class T>
class IARRAY : public MIARRAY<T> {
public:
    typedef void (*FOREACHFUNC)(T* element, void* userData);

    explicit IARRAY(int growStep = 32) : MIARRAY<T>(growStep) {}

    // Calls function with each element of the indices from..to-1 and userData.
    // Every index must be valid.
    void ForEach(FOREACHFUNC function, void* userData, unsigned from, unsigned to) const
    {
        for (unsigned i = from; i < to; ++i)
            function(this->GetAt(i), userData);
    }
};

template <class T>
class ISTACK : public IARRAY<T> {
public:
    explicit ISTACK(int growStep = 32) : IARRAY<T>(growStep) {}
};

// How MISARRAY::InsertSorted ended, and who holds the item afterwards.
enum SORTEDINSERT {
    SORTED_INSERTED,           // the array holds the item
    SORTED_DUPLICATE,          // an equal element exists; the caller keeps the item
    SORTED_DUPLICATE_DELETED,  // an equal element exists; the owning array deleted the item
    SORTED_NOT_INSERTED,       // null item or the array cannot grow; the caller keeps it
};

// Sorted pointer array: the elements are kept in the order of the compare
// function, and searches compare each element with the key.
template <class T>
class MISARRAY : public MIARRAY<T> {
public:
    // Negative, 0 or positive as element is below, equal to or above key.
    typedef int (*COMPAREFUNC)(const T* element, const T* key);

    MISARRAY(int growStep, COMPAREFUNC compare) : MIARRAY<T>(growStep), m_compare(compare) {}

    // Index of an element equal to key with *found true, else the place where
    // key would be inserted with *found false.
    unsigned FindInsertPos(const T* key, bool* found) const
    {
        return BinarySearch(this, key, &CompareElementAt, static_cast<unsigned>(this->size()), found);
    }

    // The element equal to key, or null; *index (when given) gets its index, -1 when absent.
    T* FindObject(const T* key, int* index) const
    {
        bool found = false;
        unsigned position = FindInsertPos(key, &found);
        if (index)
            *index = found ? static_cast<int>(position) : -1;
        return found ? this->GetAt(position) : nullptr;
    }

    // Inserts item at its sorted place when no equal element exists. When one
    // exists and the array owns its elements, item is deleted and set to null,
    // so the caller is left with no dangling pointer (SORTED_DUPLICATE_DELETED).
    // Every other result but SORTED_INSERTED leaves item with the caller.
    SORTEDINSERT InsertSorted(T*& item)
    {
        if (!item)
            return SORTED_NOT_INSERTED;
        bool found = false;
        unsigned position = FindInsertPos(item, &found);
        if (!found)
            return this->InsertAt(item, position) ? SORTED_INSERTED : SORTED_NOT_INSERTED;
        // The very element the array holds is never deleted: the array still needs it.
        if (!this->OwnsElements() || this->GetAt(position) == item)
            return SORTED_DUPLICATE;
        delete item;
        item = nullptr;
        return SORTED_DUPLICATE_DELETED;
    }
    // As above for an item no one else holds: every result but
    // SORTED_INSERTED leaves it deleted.
    SORTEDINSERT InsertSorted(std::unique_ptr<T> item)
    {
        T* raw = item.get();
        const SORTEDINSERT result = InsertSorted(raw);
        if (result == SORTED_INSERTED || result == SORTED_DUPLICATE_DELETED)
            item.release();
        return result;
    }

    // Appends without searching, for items known to come in order; false as MIARRAY::Add.
    bool Append(T* item) { return this->Add(item); }
    bool Append(std::unique_ptr<T> item) { return this->Add(std::move(item)); }
    // As MIARRAY::RemoveAt.
    bool RemoveAtChecked(int index, DELETEMODE mode) { return this->RemoveAt(index, mode); }

private:
    static int CompareElementAt(const void* collection, unsigned index, const void* key)
    {
        const MISARRAY* array = static_cast<const MISARRAY*>(collection);
        return array->m_compare(array->GetAt(index), static_cast<const T*>(key));
    }

    COMPAREFUNC m_compare;
};

// Sorted pointer array with the element type's own order (DefaultCompare).
template <class T>
class ISARRAY : public MISARRAY<T> {
public:
    explicit ISARRAY(int growStep = 32, typename MISARRAY<T>::COMPAREFUNC compare = &DefaultCompare)
        : MISARRAY<T>(growStep, compare)
    {
    }

    // -1 when element IsLess than key, 1 when IsGreater, else 0 (the BASEOBJ
    // family). Element types without those members specialise it (STR does).
    static int DefaultCompare(const T* element, const T* key)
    {
        if (element->IsLess(*key))
            return -1;
        return element->IsGreater(*key) ? 1 : 0;
    }
};

// Sorted pointer array whose owner gives the grow step and the order.
template <class T>
class HISARRAY : public MISARRAY<T> {
public:
    HISARRAY(int growStep, typename MISARRAY<T>::COMPAREFUNC compare) : MISARRAY<T>(growStep, compare) {}
};

#endif
