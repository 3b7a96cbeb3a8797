// Value arrays: elements held by copy in a BASEVECTOR. Each concrete class
// says how a value is found (FindIndex); sorted ones search with their compare
// function.
#ifndef FOUNDATION_VALUEARRAYS_H
#define FOUNDATION_VALUEARRAYS_H

#include "foundation/basevector.h"

template <class T>
class MARRAY : public BASEVECTOR<T> {
public:
    explicit MARRAY(int growStep) : BASEVECTOR<T>(growStep) {}

    // Appends a copy of value; false when the array cannot grow.
    bool Add(const T& value) { return this->InsertAt(value, static_cast<unsigned>(this->size())); }

    // The element at index, after the index check (which ends the process
    // for an invalid index).
    const T& GetAt(unsigned index) const
    {
        this->IsValidIndex(index);
        return (*this)[index];
    }
    T& GetAt(unsigned index)
    {
        this->IsValidIndex(index);
        return (*this)[index];
    }

    // Index of value in the array, -1 when absent.
    virtual int FindIndex(const T& value) const = 0;

protected:
    // Not deleted through this class: it has no virtual destructor.
    ~MARRAY() = default;
};

template <class T>
class ARRAY : public MARRAY<T> {
public:
    explicit ARRAY(int growStep = 32) : MARRAY<T>(growStep) {}
};

// A value array whose owner gives the grow step.
template <class T>
class HARRAY : public MARRAY<T> {
public:
    explicit HARRAY(int growStep) : MARRAY<T>(growStep) {}
};

// Sorted value array; the caller inserts at the place Find gives.
template <class T>
class MSARRAY : public MARRAY<T> {
public:
    // Negative, 0 or positive as element is below, equal to or above key.
    typedef int (*COMPAREFUNC)(const T& element, const T& key);

    MSARRAY(int growStep, COMPAREFUNC compare) : MARRAY<T>(growStep), m_compare(compare) {}

    // Index of an element equal to value with *found true, else the place
    // where value would be inserted with *found false.
    unsigned Find(const T& value, bool* found) const
    {
        return BinarySearch(this, &value, &CompareElementAt, static_cast<unsigned>(this->size()), found);
    }

    // Index of an element equal to value, -1 when none.
    int FindIndex(const T& value) const override
    {
        bool found = false;
        unsigned index = Find(value, &found);
        return found ? static_cast<int>(index) : -1;
    }

private:
    static int CompareElementAt(const void* collection, unsigned index, const void* key)
    {
        const MSARRAY* array = static_cast<const MSARRAY*>(collection);
        return array->m_compare(array->GetAt(index), *static_cast<const T*>(key));
    }

    COMPAREFUNC m_compare;
};

template <class T>
class SARRAY : public MSARRAY<T> {
public:
    explicit SARRAY(typename MSARRAY<T>::COMPAREFUNC compare, int growStep = 32)
        : MSARRAY<T>(growStep, compare)
    {
    }
};

// A sorted value array whose owner gives the grow step.
template <class T>
class HSARRAY : public MSARRAY<T> {
public:
    HSARRAY(int growStep, typename MSARRAY<T>::COMPAREFUNC compare) : MSARRAY<T>(growStep, compare) {}
};

#endif
