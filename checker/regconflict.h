// Registry conflicts: the value names under one key that packages give
// different data (REGCONFLICT), and the list of them sorted by key path
// (REGCONFLICTS).
#ifndef CHECKER_REGCONFLICT_H
#define CHECKER_REGCONFLICT_H

#include "foundation/arrays.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

// The key path ("\" + root name + "\" + subkey path) and the sorted names
// of its conflicting values.
class REGCONFLICT : public STR {
public:
    explicit REGCONFLICT(LPCSTR keyPath) : STR(keyPath) {}

    const SSTRARRAY& GetNames() const { return m_names; }
    SSTRARRAY& GetNames() { return m_names; }
    // Whether valueName is one of the names (program-wide case rule).
    bool HasName(LPCSTR valueName) const;

private:
    SSTRARRAY m_names;
};

// Owning, sorted by key path (program-wide case rule), grow step 32.
class REGCONFLICTS : public HISARRAY<REGCONFLICT> {
public:
    REGCONFLICTS();

    // Adds valueName to the key's element (made when the key is new) unless
    // it is there; false when memory runs out.
    bool Add(LPCSTR keyPath, LPCSTR valueName);
    bool Has(LPCSTR keyPath, LPCSTR valueName) const;
    // The key's element, or null.
    REGCONFLICT* FindKey(LPCSTR keyPath) const;
    // The number of conflicting values: all names of all keys.
    unsigned Count() const;
    // Empties this list and copies every key and name of other.
    void CopyFrom(const REGCONFLICTS& other);
    // Removes every name that other holds too, then every key left without names.
    void RemoveAllOf(const REGCONFLICTS& other);
};

#endif
