// String lists (STRARRAY, TOKENLIST, the sorted SSTRARRAY) and the small
// number arrays (INTARRAY, SDWORDARRAY). The string arrays own their strings
// and every operation adds copies.
#ifndef FOUNDATION_STRARRAY_H
#define FOUNDATION_STRARRAY_H

#include "foundation/arrayiter.h"
#include "foundation/str.h"

#include <windows.h>

// The string element: found by StrEqual, ordered by StrLess and StrGreater.
template <> int MIARRAY<STR>::Find(const STR& text) const;
template <> int ISARRAY<STR>::DefaultCompare(const STR* element, const STR* key);

class SSTRARRAY;

// Owning string list, grow step 32.
class STRARRAY : public IARRAY<STR> {
public:
    STRARRAY() : IARRAY<STR>(32) {}

    // Each appends a copy; false when the array cannot grow.
    bool Add(const STR& text);
    bool AddText(LPCSTR text);
    // Appends a copy only when no StrEqual string is there; true when added.
    bool AddUnique(const STR& text);

    // Empties this array and appends copies of the strings of other.
    void Assign(const STRARRAY& other);
    // Sets path to the strings joined with STR::AppendPathPart.
    void JoinPath(STR& path) const;

    // Empties this array, then adds the fields of text between any of the
    // separator characters; runs of separators give no empty field.
    // Multibyte-aware: a trail byte is never taken for a separator.
    void Split(LPCSTR text, LPCSTR separators);
    void SplitAtChar(LPCSTR text, char separator);
    void SplitPath(LPCSTR path);   // at "\"

    // Appends the strings of a NUL-separated list. With length -1 the list
    // ends at its first empty string; otherwise at length bytes, which are
    // never read past: a last string without its NUL is taken up to there.
    void AddMultiSz(LPCSTR list, int length);
    // Writes the strings, each with its NUL, then endChar into buffer when
    // buffer is given and *size holds the needed size (sum of the lengths +
    // one per string + 1); true then. *size always gets the needed size.
    // False, with nothing written beyond *size bytes, otherwise; a null size
    // does nothing.
    bool ToMultiSz(char* buffer, DWORD* size, char endChar) const;

    // Same count and StrEqual strings in the same order.
    bool Equals(const STRARRAY& other) const;
    // Empties sorted and inserts a copy of each string at its sorted place
    // (duplicates kept).
    void CopyToSorted(SSTRARRAY& sorted) const;

private:
    bool AddPart(LPCSTR text, int length);
};

// A STRARRAY split from text at the separators when both are given.
class TOKENLIST : public STRARRAY {
public:
    explicit TOKENLIST(LPCSTR text = nullptr, LPCSTR separators = nullptr);
};

// Owning sorted string list (case-insensitive order), grow step 32.
class SSTRARRAY : public ISARRAY<STR> {
public:
    SSTRARRAY() : ISARRAY<STR>(32) {}

    // Insert a copy at its sorted place, before an equal string the search
    // meets; false when the array cannot grow.
    bool Add(const STR& text);
    bool AddText(LPCSTR text);
    // Insert a copy only when no equal string exists; true when added.
    bool AddUnique(const STR& text);
    bool AddTextUnique(LPCSTR text);

    // Upper-cases every string (multibyte rules).
    void MakeUpper();
    // Empties other and fills it with copies in this order.
    void CopyTo(SSTRARRAY& other) const;
    // Empties other and appends copies in this order.
    void AppendTo(STRARRAY& other) const;
};

class STRARRAYITER : public IARRAYITER<STR> {
public:
    explicit STRARRAYITER(const STRARRAY& array) : IARRAYITER<STR>(array) {}
};

class SSTRARRAYITER : public IARRAYITER<STR> {
public:
    explicit SSTRARRAYITER(const SSTRARRAY& array) : IARRAYITER<STR>(array) {}
};

// int values, grow step 32.
class INTARRAY : public ARRAY<int> {
public:
    INTARRAY() : ARRAY<int>(32) {}

    // Index of the first value equal to value, -1 when none.
    int FindIndex(const int& value) const override;
};

class INTITER : public ARRAYITER<int> {
public:
    explicit INTITER(const INTARRAY& array) : ARRAYITER<int>(array) {}
};

// Sorted 32-bit values (numeric order), grow step 32. Insert at the place Find gives.
class SDWORDARRAY : public SARRAY<DWORD> {
public:
    SDWORDARRAY();
};

#endif
